// The declarations through which the component reaches certificate stores,
// certificate contexts (crypt32) and the system certificate viewer (cryptui).
#pragma once

#include <windows.h>
#include <wincrypt.h>
#include <cryptuiapi.h>
