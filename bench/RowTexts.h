// What making one row's cell texts costs the dialog, against the floor's
// making of the same texts, with no list to put them in: the component's own
// part of the fill, apart from the messages.
#pragma once

#include <windows.h>
#include <wincrypt.h>

namespace pellavin::bench
{

// Seconds per row, the medians of several passes over a store.
struct RowTextCosts
{
    double floor = 0;    // every text as the floor makes it
    double dialog = 0;   // every text as the dialog makes it
    double names = 0;    // of it: subject and issuer
    double purposes = 0; //   the purposes cell
    double friendly = 0; //   the friendly name
    double date = 0;     //   the expiry date
};

RowTextCosts MeasureRowTexts(HCERTSTORE hStore, int rows, int passes);

} // namespace pellavin::bench
