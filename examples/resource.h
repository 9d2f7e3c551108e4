// Resource numbers of the client certificate example. The component's own
// resources (strings 1 to 50, dialog 129, bitmap 130, controls 1001 to 1004)
// are linked into the same program, so these keep clear of them.
#pragma once

// Strings
#define IDS_CHOOSER_TITLE 200
#define IDS_CHOOSER_PROMPT 201
#define IDS_RESULT_CAPTION 202
#define IDS_RESULT_CHOSEN 203
#define IDS_RESULT_NONE 204
#define IDS_RESULT_NO_STORE 205
