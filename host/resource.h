// Resource numbers of the host application.
#pragma once

// Icons
#define IDR_MAINFRAME 128

// Dialog templates
#define IDD_HOST_MAIN 102

// Controls of IDD_HOST_MAIN
#define IDC_SHOW_PICKER 1000
