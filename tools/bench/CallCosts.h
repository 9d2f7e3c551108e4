// Costs of single calls that the dialog makes per row and the floor does not,
// or makes differently: each timed in batches, the median of the batches.
#pragma once

#include <windows.h>
#include <wincrypt.h>

namespace pellavin::bench
{

// Seconds per call.
struct CallCosts
{
    double loadStringPlatform = 0;  // LoadString into a buffer of 256
    double loadStringFramework = 0; // CString::LoadString of the same entry
    double findResourceHandle = 0;  // AfxFindResourceHandle for its string block
    double findResource = 0;        // FindResource of that block
    double stringAllocation = 0;    // a CString of 24 characters made and destroyed
    double heapAllocation = 0;      // malloc(32) and free
    double wideToNarrow = 0;        // CString from a CStringW of 14 characters
    double nameSize = 0;            // CertGetNameString, the size query
    double nameText = 0;            // CertGetNameString into a buffer of that size
    double imageListLoad = 0;       // ImageList_LoadImage of bitmap 130, destroyed again
    double imageListCreate = 0;     // CImageList::Create of bitmap 130 and DeleteImageList
    double imageListCopy = 0;       // ImageList_Duplicate of such a list, destroyed again
    double purposeKnown = 0;        // GetPurposeStringId of the table's last identifier
    double purposeUnknown = 0;      // ... of one it does not have
    double templateLookup = 0; // AfxFindResourceHandle, FindResource, LoadResource, LockResource
};

// pCertificate: one of the bench's, for the name queries.
CallCosts MeasureCallCosts(int batches, PCCERT_CONTEXT pCertificate);

} // namespace pellavin::bench
