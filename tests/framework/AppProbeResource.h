// Resource numbers of the probe, as a wizard writes a program's resource.h.
#pragma once

#define IDD_APP_PROBE 102
#define IDS_APP_PROBE_KEY 103
#define IDC_APP_PROBE_NOTE 1000
