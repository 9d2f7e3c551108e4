// Messages of the framework's own.
#pragma once

#include "afxwin.h"

// Sent by the modal loop to the dialog each time the queue has run empty:
// wParam MSGF_DIALOGBOX, lParam the number of times before since the last
// message. Answer non-zero for another call, 0 to rest until the next message.
#define WM_KICKIDLE 0x036A
