// The enhanced-key-usage identifiers that have a readable name, and their lookup.
#pragma once

#include <cstddef>

namespace pellavin
{

struct PurposeRow
{
    const char* oid;   // dotted decimal, as a certificate lists it
    unsigned stringId; // string-table entry of the purpose's name
};

// The purpose table in lookup order, for code that walks every row.
struct PurposeTable
{
    const PurposeRow* rows;
    std::size_t count;

    const PurposeRow* begin() const { return rows; }
    const PurposeRow* end() const { return rows + count; }
};

PurposeTable GetPurposeTable();

} // namespace pellavin

// The string-table entry naming oid, or 0 when the identifier has no name. Only an
// identical text matches: no trimming, no numeric comparison. oid must not be null.
// The platform's usage record holds narrow identifiers; the wide form serves
// identifiers that a wide program keeps in its own strings.
unsigned GetPurposeStringId(const char* oid);
unsigned GetPurposeStringId(const wchar_t* oid);
