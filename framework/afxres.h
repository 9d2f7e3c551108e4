// Numbers the class library reserves for itself: the standard commands and
// the string-table entries of its own prompts. Included by afxwin.h, and by
// a program's resource script (a wizard-made .rc includes "afxres.h"), so it
// holds nothing the resource compiler cannot read.
#pragma once

#ifdef RC_INVOKED
#include <winresrc.h>
#endif

// A control whose id nothing reads.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The help commands, with the platform's class library's numbers. A dialog
// with an ID_HELP button sends ID_HELP; CWinApp::OnHelp is its handler.
#define ID_HELP_INDEX 0xE142
#define ID_HELP_FINDER 0xE143
#define ID_HELP_USING 0xE144
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#define ID_DEFAULT_HELP 0xE147

// The application's title in the program's string table, when it has one.
#define AFX_IDS_APP_TITLE 0xE000

// The class library's prompts, from 0xF000 on, where the platform's class
// library keeps its own: a program's strings must leave these numbers alone
// (the resource check stops a build that does not). The validation messages
// of DDX_ and DDV_ (DataExchange.cpp, Framework.rc).
#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_REAL 0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_REAL_RANGE 0xF113
#define AFX_IDP_PARSE_STRING_SIZE 0xF114
#define AFX_IDP_PARSE_BYTE 0xF116
#define AFX_IDP_PARSE_UINT 0xF117
