// The start of a program that writes no WinMain (wWinMain when wide) of its
// own: as with the platform's class library, it calls AfxWinMain. Alone in
// its file, so that the linker takes it from the library only for a program
// that has none (the library's link options ask for it; see CMakeLists.txt).
#include "afxwin.h"

extern "C" int WINAPI _tWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine,
                                int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
