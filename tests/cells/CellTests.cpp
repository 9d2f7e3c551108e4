// The texts of a row's cells as the shown dialog has them, on real certificates
// in memory stores, compared with what CryptoAPI and the locale functions say.
// The same executable also runs west of UTC and under a German locale (see
// CMakeLists.txt): nothing here assumes a date format or a list separator.
#include "PellavinDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CellsSupport.h"
#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

constexpr int kSubItems = 5;

// The text with every '|' replaced by the user's list separator.
std::string WithSeparator(const std::string& pattern)
{
    const std::string separator = ListSeparator();
    std::string text;
    for (char c : pattern)
    {
        if (c == '|')
            text += separator;
        else
            text += c;
    }
    return text;
}

int RowOf(const std::vector<std::string>& order, PCCERT_CONTEXT certificate)
{
    const auto found = std::find(order.begin(), order.end(), SubjectName(certificate));
    return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

std::vector<std::string> ReadRow(HWND list, int row)
{
    std::vector<std::string> cells;
    for (int subItem = 0; subItem < kSubItems; ++subItem)
        cells.push_back(ItemText(list, row, subItem));
    return cells;
}

// Every row's cells, read while the dialog is shown.
std::vector<std::vector<std::string>> ShowAndReadRows(CPellavinDlg& dlg)
{
    std::vector<std::vector<std::string>> rows;
    ShowDialog(dlg,
               [&](HWND, HWND list)
               {
                   for (int row = 0; row < ItemCount(list); ++row)
                       rows.push_back(ReadRow(list, row));
               });
    return rows;
}

bool Contains(const std::vector<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The runner's choices reach the program, so the runs west of UTC and under a
// German locale test what they claim to.
TEST(Environment, LocaleAndTimeZoneAreThoseTheRunAskedFor)
{
    const std::string zone = Environment("PELLAVIN_TZ");
    const std::string locale = Environment("PELLAVIN_LC_ALL");
    SCOPED_TRACE("PELLAVIN_TZ=" + zone + " PELLAVIN_LC_ALL=" + locale);

    TIME_ZONE_INFORMATION info = {};
    GetTimeZoneInformation(&info);
    if (zone == "America/New_York")
    {
        EXPECT_EQ(info.Bias, 300); // minutes behind UTC in winter
    }
    else if (zone.empty())
    {
        EXPECT_EQ(info.Bias, 0);
    }

    if (locale.rfind("de_", 0) == 0)
    {
        EXPECT_EQ(ListSeparator(), ";");
    }
    else if (locale.empty())
    {
        EXPECT_EQ(ListSeparator(), ",");
    }
}

struct PurposeCase
{
    const char* fixture;
    bool emptyUsageProperty; // a usage property that lists no identifier
    const char* expected;    // '|' stands for the list separator
};

const PurposeCase kPurposeCases[] = {
    {"eku-server-client", false, "Server Authentication|Client Authentication"},
    {"eku-client-server", false, "Client Authentication|Server Authentication"},
    // An unknown usage keeps its place with an empty name.
    {"eku-unknown-server", false, "|Server Authentication"},
    {"eku-server-unknown-client", false, "Server Authentication||Client Authentication"},
    {"eku-unknown", false, ""},
    {"eku-none", false, "<All>"},
    // The property overrides the certificate's own client usage.
    {"frank", true, "<All>"},
    {"eku-repeated", false, "Server Authentication|Server Authentication"},
    // An identifier that extends another names only its own purpose.
    {"eku-efs-recovery", false, "Encrypting File System|File Recovery"},
};

TEST(Cells, PurposesAreTheNamesJoinedByTheListSeparator)
{
    ASSERT_FALSE(ListSeparator().empty());
    UniqueStore store = MakeMemoryStore();
    for (const PurposeCase& test : kPurposeCases)
    {
        UniqueCert certificate = AddFixture(store.get(), test.fixture);
        if (test.emptyUsageProperty)
        {
            ASSERT_TRUE(SetEmptyUsageProperty(certificate.get()));
            ASSERT_TRUE(UsageIdentifiers(certificate.get()).empty());
        }
    }
    const std::vector<std::string> order = EnumerationOrder(store.get());
    {
        CCellRecordingDlg dlg;
        dlg.m_hStore = store.get();
        const std::vector<std::vector<std::string>> rows = ShowAndReadRows(dlg);
        ASSERT_EQ(rows.size(), order.size());

        for (const PurposeCase& test : kPurposeCases)
        {
            SCOPED_TRACE(test.fixture);
            const int row = RowOf(order, CreateFixtureContext(test.fixture).get());
            ASSERT_GE(row, 0);
            EXPECT_EQ(rows[row][2], WithSeparator(test.expected));
            // Set in every case, the empty text included.
            EXPECT_TRUE(Contains(dlg.SetOnRow(row), 2));
        }
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

// The friendly name as a test stores it, byte for byte.
struct FriendlyNameCase
{
    const char* description;
    const char* fixture;
    std::vector<BYTE> property; // empty: no property
    const char* expected;       // null: what a cell of the build shows for `wide`
    const wchar_t* wide;
};

std::vector<BYTE> Utf16Bytes(const std::wstring& text, bool withNul)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(bytes, bytes + (text.size() + (withNul ? 1 : 0)) * sizeof(wchar_t));
}

std::vector<BYTE> OddSizeBytes()
{
    std::vector<BYTE> bytes = Utf16Bytes(L"Odd", false);
    bytes.push_back('!'); // half a character past the name
    return bytes;
}

const FriendlyNameCase kFriendlyNameCases[] = {
    {"a name with its NUL", "alice", Utf16Bytes(L"Alice's key", true), "Alice's key", nullptr},
    {"no friendly name", "bob", {}, "", nullptr},
    {"an odd byte size: the half character is not read", "carol", OddSizeBytes(), "Odd", nullptr},
    {"no terminating NUL", "dave", Utf16Bytes(L"Dave", false), "Dave", nullptr},
    {"an inner NUL ends the name", "erin", Utf16Bytes(std::wstring(L"Er\0in", 5), true), "Er",
     nullptr},
    {"converted to the ANSI code page in a narrow build, kept in a wide one", "frank",
     Utf16Bytes(L"Zo\u00eb \u00d1and\u00fa", true), nullptr, L"Zo\u00eb \u00d1and\u00fa"},
};

TEST(Cells, FriendlyNameIsReadNoFurtherThanItsProperty)
{
    UniqueStore store = MakeMemoryStore();
    for (const FriendlyNameCase& test : kFriendlyNameCases)
    {
        UniqueCert certificate = AddFixture(store.get(), test.fixture);
        if (test.property.empty())
            continue;
        ASSERT_TRUE(SetFriendlyNameBytes(certificate.get(), test.property.data(),
                                         static_cast<DWORD>(test.property.size())));
        ASSERT_EQ(FriendlyNameBytes(certificate.get()), test.property) << test.description;
    }
    const std::vector<std::string> order = EnumerationOrder(store.get());
    {
        CCellRecordingDlg dlg;
        dlg.m_hStore = store.get();
        const std::vector<std::vector<std::string>> rows = ShowAndReadRows(dlg);
        ASSERT_EQ(rows.size(), order.size());

        for (const FriendlyNameCase& test : kFriendlyNameCases)
        {
            SCOPED_TRACE(test.description);
            UniqueCert certificate = CreateFixtureContext(test.fixture);
            const int row = RowOf(order, certificate.get());
            ASSERT_GE(row, 0);
            EXPECT_EQ(rows[row][3], test.expected ? test.expected : ShownText(test.wide));
            // Without the property the cell is left alone, and the expiry keeps its place.
            EXPECT_EQ(Contains(dlg.SetOnRow(row), 3), !test.property.empty());
            EXPECT_EQ(rows[row][4], ShortDate(NotAfter(certificate.get())));
        }
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

// What a sub-item shows.
enum class Shows
{
    kSubject,
    kIssuer,
    kPurposes,
    kFriendlyName, // set only where the certificate has one
    kExpiry,
    kNothing, // no column of its own: never set
};

struct VisibleColumnsCase
{
    const char* description;
    HideBytes hide;
    Shows subItems[kSubItems];
};

const VisibleColumnsCase kVisibleColumnsCases[] = {
    {"none hidden",
     {0, 0, 0, 0, 0},
     {Shows::kSubject, Shows::kIssuer, Shows::kPurposes, Shows::kFriendlyName, Shows::kExpiry}},
    {"Issued to hidden: the issuer is the label",
     {1, 0, 0, 0, 0},
     {Shows::kIssuer, Shows::kPurposes, Shows::kFriendlyName, Shows::kExpiry, Shows::kNothing}},
    {"Issued to and Issued by hidden",
     {1, 1, 0, 0, 0},
     {Shows::kPurposes, Shows::kFriendlyName, Shows::kExpiry, Shows::kNothing, Shows::kNothing}},
    {"Purposes hidden",
     {0, 0, 1, 0, 0},
     {Shows::kSubject, Shows::kIssuer, Shows::kFriendlyName, Shows::kExpiry, Shows::kNothing}},
    {"Issued by and Friendly name hidden",
     {0, 1, 0, 1, 0},
     {Shows::kSubject, Shows::kPurposes, Shows::kExpiry, Shows::kNothing, Shows::kNothing}},
    {"all but Expiration hidden",
     {1, 1, 1, 1, 0},
     {Shows::kExpiry, Shows::kNothing, Shows::kNothing, Shows::kNothing, Shows::kNothing}},
    {"a flag byte of 2 hides like 1",
     {0, 2, 0, 0, 0},
     {Shows::kSubject, Shows::kPurposes, Shows::kFriendlyName, Shows::kExpiry, Shows::kNothing}},
    {"all hidden: no cell set, the label stays empty",
     {1, 1, 1, 1, 1},
     {Shows::kNothing, Shows::kNothing, Shows::kNothing, Shows::kNothing, Shows::kNothing}},
};

TEST(Cells, EachVisibleColumnTakesTheNextSubItem)
{
    for (const VisibleColumnsCase& test : kVisibleColumnsCases)
    {
        SCOPED_TRACE(test.description);
        // Alice has a friendly name, Bob has none; both have the client usage only.
        UniqueStore store = MakeMemoryStore();
        ASSERT_TRUE(SetFriendlyName(AddFixture(store.get(), "alice").get(), L"Alice's key"));
        AddFixture(store.get(), "bob");
        const std::vector<std::string> order = EnumerationOrder(store.get());
        {
            CCellRecordingDlg dlg;
            dlg.m_hStore = store.get();
            SetHideBytes(dlg, test.hide);
            const std::vector<std::vector<std::string>> rows = ShowAndReadRows(dlg);
            ASSERT_EQ(rows.size(), order.size());

            std::vector<UniqueCert> certificates = EnumerateCertificates(store.get());
            for (int row = 0; row < static_cast<int>(rows.size()); ++row)
            {
                PCCERT_CONTEXT certificate = certificates[row].get();
                const bool hasFriendlyName = !FriendlyNameBytes(certificate).empty();
                SCOPED_TRACE(order[row]);
                std::vector<int> expectedSet;
                for (int subItem = 0; subItem < kSubItems; ++subItem)
                {
                    SCOPED_TRACE("sub-item " + std::to_string(subItem));
                    std::string expected;
                    bool set = true;
                    switch (test.subItems[subItem])
                    {
                    case Shows::kSubject:
                        expected = SubjectName(certificate);
                        break;
                    case Shows::kIssuer:
                        expected = IssuerName(certificate);
                        break;
                    case Shows::kPurposes:
                        expected = "Client Authentication";
                        break;
                    case Shows::kFriendlyName:
                        expected = hasFriendlyName ? "Alice's key" : "";
                        set = hasFriendlyName;
                        break;
                    case Shows::kExpiry:
                        expected = ShortDate(NotAfter(certificate));
                        break;
                    case Shows::kNothing:
                        set = false;
                        break;
                    }
                    EXPECT_EQ(rows[row][subItem], expected);
                    if (set)
                        expectedSet.push_back(subItem);
                }
                std::vector<int> setOnRow = dlg.SetOnRow(row);
                std::sort(setOnRow.begin(), setOnRow.end());
                EXPECT_EQ(setOnRow, expectedSet);
            }
        }
        EXPECT_TRUE(CloseStoreChecked(std::move(store)));
    }
}

struct ExpiryCase
{
    const char* fixture;
    WORD year, month, day; // the calendar date of the end of validity in UTC
};

const ExpiryCase kExpiryCases[] = {
    // 00:30 UTC: still 28 February west of UTC.
    {"expiry-month-start", 2031, 3, 1},
    // Stored as a GeneralizedTime.
    {"expiry-generalized", 2051, 6, 15},
};

TEST(Cells, ExpiryIsTheCalendarDateInUtc)
{
    UniqueStore store = MakeMemoryStore({"expiry-month-start", "expiry-generalized"});
    const std::vector<std::string> order = EnumerationOrder(store.get());
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        const std::vector<std::vector<std::string>> rows = ShowAndReadRows(dlg);
        ASSERT_EQ(rows.size(), order.size());

        for (const ExpiryCase& test : kExpiryCases)
        {
            SCOPED_TRACE(test.fixture);
            const int row = RowOf(order, CreateFixtureContext(test.fixture).get());
            ASSERT_GE(row, 0);
            SYSTEMTIME date = {};
            date.wYear = test.year;
            date.wMonth = test.month;
            date.wDay = test.day;
            EXPECT_EQ(rows[row][4], ShortDate(date));
        }
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

// The titles and purpose texts come from the running program's string table,
// also where the user's language is not that of the resources.
TEST(Strings, TheListShowsTheProgramsOwnTexts)
{
    const UINT titleIds[] = {1, 2, 3, 4, 6};
    for (UINT id : {1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u})
        ASSERT_FALSE(ProgramString(id).empty()) << "string " << id;

    UniqueStore store = MakeMemoryStore({"eku-server-client", "eku-none"});
    const std::vector<std::string> order = EnumerationOrder(store.get());
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        std::vector<std::string> titles;
        std::vector<std::vector<std::string>> rows;
        ShowDialog(dlg,
                   [&](HWND, HWND list)
                   {
                       for (int column = 0; column < ColumnCount(list); ++column)
                           titles.push_back(ColumnTitle(list, column));
                       for (int row = 0; row < ItemCount(list); ++row)
                           rows.push_back(ReadRow(list, row));
                   });

        ASSERT_EQ(titles.size(), 5u);
        for (std::size_t k = 0; k < titles.size(); ++k)
            EXPECT_EQ(titles[k], ProgramString(titleIds[k])) << "column " << k;

        ASSERT_EQ(rows.size(), 2u);
        const int named = RowOf(order, CreateFixtureContext("eku-server-client").get());
        const int none = RowOf(order, CreateFixtureContext("eku-none").get());
        ASSERT_GE(named, 0);
        ASSERT_GE(none, 0);
        EXPECT_EQ(rows[named][2], ProgramString(8) + ListSeparator() + ProgramString(9));
        EXPECT_EQ(rows[none][2], ProgramString(7));
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

} // namespace
