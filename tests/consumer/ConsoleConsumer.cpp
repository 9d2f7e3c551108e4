// A console program of a caller's that uses the chooser's class without
// AfxWinMain: nothing else in it would notice a character set that differs
// from the class library's.
#include <stdio.h>

#include "PellavinDlg.h"

int main()
{
    CPellavinDlg dlg(NULL);
    printf("rows: %d\n", dlg.GetCertificateCount());
    return 0;
}
