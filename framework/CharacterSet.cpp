// The character set the class library is built in, as a symbol that every
// file compiled with its headers refers to (afx.h): a file of the other
// character set finds no definition, and the link names what to set.
#include "afx.h"

#ifdef UNICODE
extern "C" const int PELLAVIN_UNICODE_ON_is_needed_for_code_compiled_with_UNICODE = 1;
#else
extern "C" const int PELLAVIN_UNICODE_OFF_is_needed_for_code_compiled_without_UNICODE = 1;
#endif
