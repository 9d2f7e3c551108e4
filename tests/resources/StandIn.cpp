// A program that carries exactly the resources of the host, until the host
// itself is built here; the resource tests read it as a data file.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return 0;
}
