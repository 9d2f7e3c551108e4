// Resource numbers of the certificate selection dialog.
#pragma once

// Dialog templates
#define IDD_PICK_CERTIFICATE 129
// The ready-made chooser's own: template 129's controls and a search row
#define IDD_CHOOSE_CERTIFICATE 135

// Controls of IDD_PICK_CERTIFICATE
#define IDC_CERT_LIST 1001
#define IDC_PROMPT 1003
#define IDC_VIEW_CERTIFICATE 1004

// Controls of IDD_CHOOSE_CERTIFICATE besides those of IDD_PICK_CERTIFICATE
#define IDC_SEARCH_LABEL 1005
#define IDC_SEARCH 1006

// Controls that resizable dialogs add at run time
#define IDC_SIZE_GRIP 1007

// Controls of IDD_CHOOSE_CERTIFICATE under the list: what the filters leave
// out, and the button that lists it too
#define IDC_HIDDEN_LINE 1008
#define IDC_SHOW_ALL 1009

// Bitmaps
#define IDB_CERTIFICATE 130
// The ready-made chooser's row icons, one strip per size: valid, expired, not
// yet valid, expiring soon
#define IDB_ROW_ICONS_16 131
#define IDB_ROW_ICONS_20 132
#define IDB_ROW_ICONS_24 133
#define IDB_ROW_ICONS_32 134

// Strings: column titles (there is no string 5)
#define IDS_COLUMN_ISSUED_TO 1
#define IDS_COLUMN_ISSUED_BY 2
#define IDS_COLUMN_PURPOSES 3
#define IDS_COLUMN_FRIENDLY_NAME 4
#define IDS_COLUMN_EXPIRATION 6

// Strings: the purposes cell of a certificate that names no purpose
#define IDS_PURPOSE_ALL 7

// Strings: purpose names (8 to 50, there is no string 46)
#define IDS_PURPOSE_SERVER_AUTH 8
#define IDS_PURPOSE_CLIENT_AUTH 9
#define IDS_PURPOSE_CODE_SIGNING 10
#define IDS_PURPOSE_SECURE_EMAIL 11
#define IDS_PURPOSE_TIME_STAMPING 12
#define IDS_PURPOSE_IPSEC_END_SYSTEM 13
#define IDS_PURPOSE_IPSEC_TUNNEL 14
#define IDS_PURPOSE_IPSEC_USER 15
#define IDS_PURPOSE_EFS 16
#define IDS_PURPOSE_DRIVER_VERIFICATION 17
#define IDS_PURPOSE_COMPONENT_VERIFICATION 18
#define IDS_PURPOSE_OEM_COMPONENT_VERIFICATION 19
#define IDS_PURPOSE_EMBEDDED_COMPONENT_VERIFICATION 20
#define IDS_PURPOSE_LICENSES 21
#define IDS_PURPOSE_LICENSE_SERVER 22
#define IDS_PURPOSE_SMARTCARD_LOGON 23
#define IDS_PURPOSE_DRM 24
#define IDS_PURPOSE_QUALIFIED_SUBORDINATION 25
#define IDS_PURPOSE_KEY_RECOVERY 26
#define IDS_PURPOSE_DOCUMENT_SIGNING 27
#define IDS_PURPOSE_IPSEC_IKE_INTERMEDIATE 28
#define IDS_PURPOSE_EFS_RECOVERY 29
#define IDS_PURPOSE_ROOT_LIST_SIGNER 30
#define IDS_PURPOSE_ANY_APPLICATION_POLICY 31
#define IDS_PURPOSE_DS_EMAIL_REPLICATION 32
#define IDS_PURPOSE_MS_TIME_STAMPING 33
#define IDS_PURPOSE_KEY_RECOVERY_AGENT 34
#define IDS_PURPOSE_LIFETIME_SIGNING 35
#define IDS_PURPOSE_CA_ENCRYPTION 36
#define IDS_PURPOSE_MS_TRUST_LIST_SIGNING 37
#define IDS_PURPOSE_CERTIFICATE_REQUEST_AGENT 38
#define IDS_PURPOSE_OCSP_SIGNING 39
#define IDS_PURPOSE_OCSP_NOCHECK 40
#define IDS_PURPOSE_OCSP_NONCE 41
#define IDS_PURPOSE_MS_CTL_SIGNING 42
#define IDS_PURPOSE_MS_SERVER_GATED_CRYPTO 43
#define IDS_PURPOSE_NS_SERVER_GATED_CRYPTO 44
#define IDS_PURPOSE_MOBILE_DEVICE_SOFTWARE 45
#define IDS_PURPOSE_SMART_DISPLAY 47
#define IDS_PURPOSE_CSP_SIGNATURE 48
#define IDS_PURPOSE_MS_DRM_EKU 49
#define IDS_PURPOSE_KERNEL_MODE_CODE_SIGNING 50

// Strings of the ready-made chooser (51 up)
// The search box's cue text while it is empty
#define IDS_SEARCH_CUE 51
// What the list shows in place of rows when the search matches none
#define IDS_NO_MATCHES 52

// Strings of the ready-made chooser that say what it hides and how rows differ:
// 53 to 63, then 0xEF00 up, so that 64 to 0xEEFF stay the program's. A text
// with several forms holds them separated by '|', in the
// order of the plural rule its table names.
// The plural rule of this table's language ("en", "fr", "pl", "ru", "ar"...)
#define IDS_PLURAL_RULE 53
// The hidden line: the count, then the reasons joined by the list separator
#define IDS_HIDDEN_LINE 54
// One reason with its count, for the hidden line and the empty list
#define IDS_HIDDEN_EXPIRED 55
#define IDS_HIDDEN_NOT_YET_VALID 56
#define IDS_HIDDEN_NO_PRIVATE_KEY 57
#define IDS_HIDDEN_WRONG_PURPOSE 58
#define IDS_HIDDEN_CA 59
// What the list shows when the filters leave every certificate out
#define IDS_NONE_LISTED 60
// The button under the list, both ways
#define IDS_SHOW_ALL 61
#define IDS_SHOW_USABLE 62
// One reason without a count, after the name of a row listed by "Show all"
#define IDS_REASON_EXPIRED 63
#define IDS_REASON_NOT_YET_VALID 0xEF00
#define IDS_REASON_NO_PRIVATE_KEY 0xEF01
#define IDS_REASON_WRONG_PURPOSE 0xEF02
#define IDS_REASON_CA 0xEF03
// A name with what follows it in its cell: "%s (%s)"
#define IDS_NAME_WITH_DETAIL 0xEF04
// What tells look-alikes apart by their expiry: the date
#define IDS_DETAIL_EXPIRES 0xEF05
// The row's tip, one line each
#define IDS_TIP_ISSUED_TO 0xEF06
#define IDS_TIP_ISSUED_BY 0xEF07
#define IDS_TIP_EXPIRED 0xEF08
#define IDS_TIP_NOT_YET_VALID 0xEF09
#define IDS_TIP_EXPIRES_IN 0xEF0A
#define IDS_TIP_EXPIRES_TODAY 0xEF0B
#define IDS_TIP_VALID_UNTIL 0xEF0C
#define IDS_TIP_PURPOSES 0xEF0D
#define IDS_TIP_KEY 0xEF0E
#define IDS_TIP_PRIVATE_KEY 0xEF0F
#define IDS_TIP_NO_PRIVATE_KEY 0xEF10
#define IDS_TIP_NOT_CHOOSABLE 0xEF11
// After the expiry date of a row that expires soon (the other states reuse
// IDS_REASON_EXPIRED and IDS_REASON_NOT_YET_VALID)
#define IDS_STATE_EXPIRES_SOON 0xEF12
