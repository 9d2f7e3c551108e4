/*
 * Checks the lookup from an identifier's text to a string ID, for narrow and wide text alike, and
 * the table behind it. The first two tests feed GetPurposeStringId fixed inputs, where 0 means
 * that no row matches. The other three walk GetPurposeTable itself, so a new row comes under them
 * without a new case: its ID must be used once, and its identifier must be unique, well formed and
 * lead back to the same ID. The tests share only constant data, so their order does not matter.
 */
#include "PurposeTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

namespace
{

struct LookupCase
{
    const char* what;
    const char* oid;
    unsigned expected;
};

const LookupCase kLookupCases[] = {
    {"first row", "1.3.6.1.5.5.7.3.1", 8},
    {"a name whose identifier begins a longer one", "1.3.6.1.4.1.311.10.3.4", 16},
    {"the longer one, listed after its prefix", "1.3.6.1.4.1.311.10.3.4.1", 29},
    {"prefix of 10.3.10 to 10.3.16", "1.3.6.1.4.1.311.10.3.1", 42},
    {"two-digit last number after its one-digit prefix", "1.3.6.1.4.1.311.10.3.10", 25},
    {"last row", "1.3.6.1.4.1.311.10.3.16", 48},
    {"time stamping of the public arc", "1.3.6.1.5.5.7.3.8", 12},
    {"time stamping of the vendor arc, a separate entry", "1.3.6.1.4.1.311.10.3.2", 33},
    {"the one identifier outside 1.3.6.1", "2.16.840.1.113730.4.1", 44},
    {"empty text", "", 0},
    {"first row without its last number", "1.3.6.1.5.5.7.3", 0},
    {"first row with a digit appended", "1.3.6.1.5.5.7.3.10", 0},
    {"first row with a trailing dot", "1.3.6.1.5.5.7.3.1.", 0},
    {"leading zero in the last number", "1.3.6.1.5.5.7.3.01", 0},
    {"leading zero in the first number", "01.3.6.1.5.5.7.3.1", 0},
    {"blank before", " 1.3.6.1.5.5.7.3.1", 0},
    {"blank after", "1.3.6.1.5.5.7.3.1 ", 0},
    {"trailing dot on a prefix of another row", "1.3.6.1.4.1.311.10.3.4.", 0},
    {"the arc shared by many rows, itself unnamed", "1.3.6.1.4.1.311.10.3", 0},
    {"one past the last of a run", "1.3.6.1.4.1.311.10.3.17", 0},
    {"a real usage the table does not name", "2.5.29.37.0", 0},
};

TEST(PurposeTable, LooksUpWholeIdentifiersOnly)
{
    for (const LookupCase& c : kLookupCases)
    {
        SCOPED_TRACE(c.what);
        // A copy, so that a match cannot come from the address of a shared literal.
        const std::string oid = c.oid;
        EXPECT_EQ(c.expected, GetPurposeStringId(oid.c_str())) << '"' << oid << '"';
        // Widening one char at a time is enough because the cases are plain ASCII. The wide lookup
        // must give the same answer as the narrow one.
        const std::wstring wide(oid.begin(), oid.end());
        EXPECT_EQ(c.expected, GetPurposeStringId(wide.c_str())) << "wide \"" << oid << '"';
    }
}

// A wide character matches only the ASCII character of the same value, not one
// that shares its low byte.
TEST(PurposeTable, WideIdentifiersMatchOnlyTheirOwnCharacters)
{
    // The low byte of U+0131 is 0x31, the code of '1', and that of U+012E is 0x2E, the code of
    // '.'. A lookup that cut each character down to a byte would therefore return 8 for both
    // instead of 0.
    const struct
    {
        const char* what;
        const wchar_t* oid;
        unsigned expected;
    } cases[] = {
        {"ASCII", L"1.3.6.1.5.5.7.3.2", 9},
        {"dotless i (U+0131) in place of the last digit 1", L"1.3.6.1.5.5.7.3.\u0131", 0},
        {"fullwidth digit one in place of the last digit", L"1.3.6.1.5.5.7.3.\uff11", 0},
        {"a character outside the basic plane appended", L"1.3.6.1.5.5.7.3.1\U0001F511", 0},
        {"U+012E, whose low byte is a dot", L"1.3\u012e6.1.5.5.7.3.1", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, GetPurposeStringId(c.oid));
    }
}

TEST(PurposeTable, NamesEveryEntryFrom8To50But46ExactlyOnce)
{
    std::map<unsigned, int> uses;
    for (const pellavin::PurposeRow& row : pellavin::GetPurposeTable())
        ++uses[row.stringId];

    std::map<unsigned, int> expected;
    for (unsigned id = 8; id <= 50; ++id)
    {
        if (id != 46)
            expected[id] = 1;
    }
    // Comparing whole maps catches three mistakes at once: a missing ID lacks its key, a repeated
    // one has a count of 2, and 46 or an ID outside 8 to 50 adds a key.
    EXPECT_EQ(expected, uses);
}

TEST(PurposeTable, IdentifiersAreDistinctAndFindTheirOwnRow)
{
    std::set<std::string> seen;
    for (const pellavin::PurposeRow& row : pellavin::GetPurposeTable())
    {
        SCOPED_TRACE(row.oid);
        EXPECT_TRUE(seen.insert(row.oid).second) << "listed twice";
        EXPECT_EQ(row.stringId, GetPurposeStringId(std::string(row.oid).c_str()));
    }
}

// A typo such as a doubled dot or a stray blank would make a row unreachable.
TEST(PurposeTable, IdentifiersAreCanonicalDottedDecimal)
{
    for (const pellavin::PurposeRow& row : pellavin::GetPurposeTable())
    {
        SCOPED_TRACE(row.oid);
        const std::string oid = row.oid;
        std::size_t start = 0;
        int arcs = 0;
        // The test is <= so that a trailing dot is noticed. In "1.2." the number 2 ends at index
        // 3, start becomes 4, which equals the size, and one more pass finds an empty number.
        // After a proper last number start is size + 1 and the loop ends.
        while (start <= oid.size())
        {
            std::size_t end = oid.find('.', start);
            if (end == std::string::npos)
                end = oid.size();
            const std::string arc = oid.substr(start, end - start);
            ASSERT_FALSE(arc.empty()) << "empty number";
            for (char ch : arc)
                ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(ch))) << "not a digit";
            // A lone 0 is a valid number, so only longer ones are refused.
            EXPECT_FALSE(arc.size() > 1 && arc[0] == '0') << "leading zero in " << arc;
            ++arcs;
            start = end + 1;
        }
        EXPECT_GE(arcs, 2);
    }
}

} // namespace
