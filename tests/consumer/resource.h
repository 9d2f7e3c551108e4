// Resource numbers of the consumer program, apart from the chooser's.
#pragma once

// Strings
#define IDS_CONSUMER_PROMPT 200

// Numbers that the chooser uses, for the builds that must fail
#define IDS_CONSUMER_CLASHING 5
#define IDD_CONSUMER_CLASHING 129
#define IDB_CONSUMER_CLASHING 130
// Beside AFX_IDP_PARSE_INT (0xF110), in its string-table block.
#define IDS_CONSUMER_CLASHING_PROMPT 0xF118
// One of the ready-made chooser's row icon strips
#define IDB_CONSUMER_CLASHING_ROW_ICON 133
// The ready-made chooser's template
#define IDD_CONSUMER_CLASHING_CHOOSER 135
