// Lets GoogleTest show our strings as text in its failure messages.
#pragma once

#include <afx.h>

#include <ostream>

inline void PrintTo(const CStringA& str, std::ostream* os)
{
    *os << '"' << str.GetString() << '"';
}

inline void PrintTo(const CStringW& str, std::ostream* os)
{
    *os << "L\"" << CStringA(str).GetString() << '"';
}
