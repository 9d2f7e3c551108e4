// The class library's extensions, as a program of the platform's class
// library includes them (a wizard's dialog program has #include <afxext.h>
// beside afxwin.h). A dialog program needs nothing here beyond afxwin.h and
// the standard ids of afxres.h: the toolbars, status bars and splitters the
// platform's header adds are not part of this library.
#pragma once

#include "afxwin.h"
#include "afxres.h"
