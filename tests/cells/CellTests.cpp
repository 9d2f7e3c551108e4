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
#include "CertificateBuilder.h"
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

// Names in scripts beyond the ANSI code page, in subject, issuer and friendly
// name alike. A wide build shows each exactly as the certificate holds it; a
// narrow one shows what the ANSI code page makes of it, '?' for what it lacks.
struct InternationalCase
{
    const char* script;
    const wchar_t* subject;
    const wchar_t* issuer;
    const wchar_t* friendlyName;
};

const InternationalCase kInternationalCases[] = {
    // "Ellinika Pistopoiitika", "Archi Pistopoiisis", "Kleidi"
    {"Greek", L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u03a0\u03b9\u03c3\u03c4\u03bf",
     L"\u0391\u03c1\u03c7\u03ae "
     L"\u03a0\u03b9\u03c3\u03c4\u03bf\u03c0\u03bf\u03af\u03b7\u03c3\u03b7\u03c2",
     L"\u039a\u03bb\u03b5\u03b9\u03b4\u03af"},
    // "Sertifikat polzovatelya", "Udostoveryayushchiy tsentr", "Moy klyuch"
    {"Cyrillic",
     L"\u0421\u0435\u0440\u0442\u0438\u0444\u0438\u043a\u0430\u0442 \u0418\u0432\u0430\u043d",
     L"\u0423\u0434\u043e\u0441\u0442\u043e\u0432\u0435\u0440\u044f\u044e\u0449\u0438\u0439 "
     L"\u0446\u0435\u043d\u0442\u0440",
     L"\u041c\u043e\u0439 \u043a\u043b\u044e\u0447"},
    // Tokyo-to shomeisho; a Korean issuer; a Chinese friendly name
    {"CJK", L"\u6771\u4eac\u90fd \u8a3c\u660e\u66f8", L"\ud55c\uad6d \uc778\uc99d",
     L"\u6211\u7684\u5bc6\u94a5"},
    // Right to left: "shahadat al-mustakhdim", "sultat al-tasdiq", "miftahi"
    {"Arabic, right to left",
     L"\u0634\u0647\u0627\u062f\u0629 \u0627\u0644\u0645\u0633\u062a\u062e\u062f\u0645",
     L"\u0633\u0644\u0637\u0629 \u0627\u0644\u062a\u0635\u062f\u064a\u0642",
     L"\u0645\u0641\u062a\u0627\u062d\u064a"},
    // U+1F389, U+1F4A9 and U+1F511: pairs of surrogates, outside the basic plane
    {"emoji outside the basic plane", L"Party \U0001F389 Team", L"Pile \U0001F4A9 CA",
     L"\U0001F511 Key"},
};

TEST(Cells, NamesInOtherScriptsAreShownAsTheBuildCan)
{
    UniqueStore store = MakeMemoryStore();
    std::vector<std::vector<BYTE>> encoded;
    BYTE serial = 1;
    for (const InternationalCase& test : kInternationalCases)
    {
        CertificateFields fields;
        fields.subject.commonName = test.subject;
        fields.issuer.commonName = test.issuer;
        fields.serial = {serial++};
        fields.notAfter = {2031, 5, 0, 15, 12, 0, 0, 0};
        encoded.push_back(EncodeCertificate(fields));
        PCCERT_CONTEXT added = nullptr;
        ASSERT_TRUE(CertAddEncodedCertificateToStore(
            store.get(), X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, encoded.back().data(),
            static_cast<DWORD>(encoded.back().size()), CERT_STORE_ADD_ALWAYS, &added))
            << test.script;
        UniqueCert certificate(added);
        ASSERT_TRUE(SetFriendlyName(certificate.get(), test.friendlyName)) << test.script;
    }

    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        const std::vector<std::vector<std::string>> rows = ShowAndReadRows(dlg);
        const std::vector<UniqueCert> order = EnumerateCertificates(store.get());
        ASSERT_EQ(rows.size(), order.size());
        for (std::size_t row = 0; row < order.size(); ++row)
        {
            std::size_t k = 0;
            while (k < encoded.size() && !(order[row].get()->cbCertEncoded == encoded[k].size() &&
                                           std::equal(encoded[k].begin(), encoded[k].end(),
                                                      order[row].get()->pbCertEncoded)))
                ++k;
            ASSERT_LT(k, encoded.size()) << "row " << row << " is none of the certificates added";
            const InternationalCase& test = kInternationalCases[k];
            SCOPED_TRACE(test.script);
            EXPECT_EQ(rows[row][0], ShownText(test.subject));
            EXPECT_EQ(rows[row][1], ShownText(test.issuer));
            EXPECT_EQ(rows[row][3], ShownText(test.friendlyName));
#ifdef UNICODE
            // Exactly the name: every UTF-16 unit, the pairs of surrogates too.
            EXPECT_EQ(rows[row][0], Utf8(test.subject));
            EXPECT_EQ(rows[row][0].find('?'), std::string::npos);
#else
            // Nothing of these scripts is in code page 1252: their letters become '?'.
            if (GetACP() == 1252)
            {
                EXPECT_NE(rows[row][0].find('?'), std::string::npos) << rows[row][0];
            }
#endif
        }
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

} // namespace
