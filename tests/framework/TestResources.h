// Resource numbers of the framework tests.
#pragma once

// Dialog templates
#define IDD_TEST_BUTTONS 100
#define IDD_TEST_VISIBLE 101
#define IDD_TEST_BROKEN 102
#define IDD_TEST_FORM 103
#define IDD_TEST_CONTROLS 104
#define IDD_TEST_MISSING 199 // not in the resources

// Controls of IDD_TEST_BUTTONS and IDD_TEST_VISIBLE
#define IDC_TEST_TEXT 1010
#define IDC_TEST_LIST 1011
#define IDC_TEST_CHECK 1012
#define IDC_TEST_UNHANDLED 1013
#define IDC_TEST_COMMAND 1014
#define IDC_TEST_UPDATED 1015

// Controls of IDD_TEST_FORM, in tab order
#define IDC_FORM_NAME 1030
#define IDC_FORM_INT 1031
#define IDC_FORM_UINT 1032
#define IDC_FORM_LONG 1033
#define IDC_FORM_DWORD 1034
#define IDC_FORM_DOUBLE 1035
#define IDC_FORM_CHECK 1036
#define IDC_FORM_RADIO_FIRST 1037 // three radio buttons
#define IDC_FORM_RADIO_SECOND 1038
#define IDC_FORM_RADIO_THIRD 1039
#define IDC_FORM_COMBO 1040
#define IDC_FORM_LIST 1041
#define IDC_FORM_BUTTON 1042
#define IDC_FORM_ICON 1043

// Controls of IDD_TEST_CONTROLS
#define IDC_CONTROLS_EDIT 1050
#define IDC_CONTROLS_COMBO 1051      // a drop-down combo box: an edit control and a list
#define IDC_CONTROLS_COMBO_LIST 1052 // a drop-down list: no edit control
#define IDC_CONTROLS_LIST 1053
#define IDC_CONTROLS_PROGRESS 1054
#define IDC_CONTROLS_SPIN_BUDDY 1055
#define IDC_CONTROLS_SPIN 1056 // its buddy is the edit control before it
#define IDC_CONTROLS_SLIDER 1057
#define IDC_CONTROLS_TIPPED 1058 // a button with a tooltip

// Bitmaps
#define IDB_TEST_STRIP 200
#define IDB_TEST_MISSING 299 // not in the resources

// Icons
#define IDI_TEST_APP 300
#define IDI_TEST_MISSING 399 // not in the resources

// Strings
#define IDS_TEST_SHORT 400
#define IDS_TEST_LONG 401
#define IDS_TEST_MISSING_IN_BLOCK 402 // its block of sixteen exists
#define IDS_TEST_FORMAT 403
#define IDS_TEST_254 404 // 254 to 256 characters: around the first buffer's end
#define IDS_TEST_255 405
#define IDS_TEST_256 406
#define IDS_TEST_INSERTS 407        // %1 and %2 of AfxFormatString2
#define IDS_TEST_MESSAGE 408        // inserts of FormatMessage
#define IDS_TEST_MISSING_BLOCK 4000 // no block at all

// Commands of the window tests
#define ID_TEST_BASE_COMMAND 500
#define ID_TEST_SHARED_COMMAND 501
#define ID_TEST_UNKNOWN_COMMAND 502
