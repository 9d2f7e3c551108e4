// Resource numbers of the client certificate example. The component's own
// resources (strings 1 to 50, dialog 129, bitmap 130, controls 1001 to 1004)
// are linked into the same program, so these keep clear of them.
#pragma once

// Dialogs
#define IDD_CLIENT_CERT_MAIN 200

// Controls of IDD_CLIENT_CERT_MAIN
#define IDC_SUBJECT 1100
#define IDC_VALID_NOW 1101
#define IDC_CHOOSE 1102
#define IDC_RESULT 1103

// Strings
#define IDS_CHOOSER_TITLE 200
#define IDS_CHOOSER_PROMPT 201
#define IDS_RESULT_CHOSEN 203
#define IDS_RESULT_NONE 204
#define IDS_RESULT_NO_STORE 205
#define IDS_RESULT_CANCELLED 206
