// The example's derived chooser on real certificates in real memory stores:
// which rows it lists, that row i and entry i stay together, which row starts
// selected, and that the certificates it skips are released.
#include "ClientCertDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

// How a test changes a certificate's usages through CERT_ENHKEY_USAGE_PROP_ID,
// on certificates without the extension only.
enum class Usages
{
    AsIssued,
    NarrowedToNone, // an empty usage record: valid for nothing
    AnyPurpose,     // anyExtendedKeyUsage
};

struct Certificate
{
    const char* fixture;
    bool withKey; // gets a CERT_KEY_PROV_INFO_PROP_ID naming a container
    Usages usages;
    bool listed;
};

// Every certificate the tests use, and whether the chooser lists it.
const Certificate kCertificates[] = {
    // client authentication with a key
    {"alice", true, Usages::AsIssued, true},
    // client authentication, no key
    {"bob", false, Usages::AsIssued, false},
    // server and client authentication
    {"eku-server-client", true, Usages::AsIssued, true},
    // server authentication only, named twice
    {"eku-repeated", true, Usages::AsIssued, false},
    // code signing only
    {"demo-codesign", true, Usages::AsIssued, false},
    // one purpose that nobody registered
    {"eku-unknown", true, Usages::AsIssued, false},
    // client authentication after an unknown purpose
    {"eku-server-unknown-client", true, Usages::AsIssued, true},
    // no usage information: every purpose
    {"eku-none", true, Usages::AsIssued, true},
    // no usage information, no key
    {"demo-no-usage", false, Usages::AsIssued, false},
    // no extension, but narrowed to no purpose at all
    {"second-ca", true, Usages::NarrowedToNone, false},
    // no extension, but the property allows any purpose
    {"test-ca", true, Usages::AnyPurpose, true},
    // smart card logon and client authentication, no key
    {"demo-smartcard", false, Usages::AsIssued, false},
    // client authentication with a key, but no longer valid
    {"expired-client", true, Usages::AsIssued, false},
};

const Certificate& FindCertificate(const char* fixture)
{
    for (const Certificate& certificate : kCertificates)
    {
        if (std::strcmp(certificate.fixture, fixture) == 0)
            return certificate;
    }
    ADD_FAILURE() << fixture << " is not in the table";
    return kCertificates[0];
}

std::wstring Wide(const char* ascii)
{
    return std::wstring(ascii, ascii + std::strlen(ascii));
}

bool SetAnyPurposeProperty(PCCERT_CONTEXT context)
{
    return SetUsageProperty(context, {szOID_ANY_ENHANCED_KEY_USAGE});
}

UniqueStore MakeStore(const std::vector<const char*>& fixtures)
{
    UniqueStore store = MakeMemoryStore();
    for (const char* fixture : fixtures)
    {
        const Certificate& certificate = FindCertificate(fixture);
        // The store's own context: properties set on it are seen by every
        // context enumerated from the store.
        UniqueCert added = AddFixture(store.get(), fixture);
        if (certificate.withKey)
        {
            EXPECT_TRUE(SetKeyProvider(added.get(), L"Pellavin example " + Wide(fixture)))
                << fixture;
        }
        if (certificate.usages == Usages::NarrowedToNone)
        {
            EXPECT_TRUE(SetEmptyUsageProperty(added.get())) << fixture;
        }
        if (certificate.usages == Usages::AnyPurpose)
        {
            EXPECT_TRUE(SetAnyPurposeProperty(added.get())) << fixture;
        }
    }
    return store;
}

bool IsListed(const std::string& subject)
{
    for (const Certificate& certificate : kCertificates)
    {
        UniqueCert context = CreateFixtureContext(certificate.fixture);
        if (SubjectName(context.get()) == subject)
            return certificate.listed;
    }
    ADD_FAILURE() << "no certificate has the subject " << subject;
    return false;
}

// The subjects the chooser should list: the store's, in enumeration order,
// without those it skips.
std::vector<std::string> ListedSubjects(HCERTSTORE store)
{
    std::vector<std::string> listed;
    for (const std::string& subject : EnumerationOrder(store))
    {
        if (IsListed(subject))
            listed.push_back(subject);
    }
    return listed;
}

std::vector<std::string> EntrySubjects(const CPellavinDlg& dlg)
{
    std::vector<std::string> subjects;
    for (int i = 0; i < dlg.GetCertificateCount(); ++i)
    {
        UniqueCert entry(dlg.GetCertificate(i, nullptr));
        subjects.push_back(SubjectName(entry.get()));
    }
    return subjects;
}

std::vector<const char*> AllFixtures()
{
    std::vector<const char*> fixtures;
    for (const Certificate& certificate : kCertificates)
        fixtures.push_back(certificate.fixture);
    return fixtures;
}

struct StoreCase
{
    const char* description;
    std::vector<const char*> fixtures;
};

const StoreCase kStoreCases[] = {
    {"every certificate of the table", AllFixtures()},
    {"nothing to list", {"bob", "eku-repeated", "demo-codesign", "second-ca"}},
    // The one listed is added first; a memory store enumerates it last.
    {"one listed after several skipped", {"eku-none", "bob", "eku-unknown", "demo-smartcard"}},
    {"an empty store", {}},
};

TEST(ClientCertDlg, ListsCertificatesWithAKeyThatAllowClientAuthentication)
{
    bool firstEnumeratedWasSkipped = false;
    for (const StoreCase& test : kStoreCases)
    {
        SCOPED_TRACE(test.description);
        UniqueStore store = MakeStore(test.fixtures);
        const std::vector<std::string> expected = ListedSubjects(store.get());
        const std::vector<std::string> order = EnumerationOrder(store.get());
        if (!expected.empty() && order.front() != expected.front())
            firstEnumeratedWasSkipped = true;
        {
            CClientCertDlg dlg;
            dlg.m_hStore = store.get();
            std::vector<std::string> labels;
            std::vector<int> selectedAtStart;
            // With no row to select OK stays disabled: Cancel closes.
            const bool none = expected.empty();
            EXPECT_EQ(ShowDialog(
                          dlg,
                          [&](HWND, HWND list)
                          {
                              labels = ItemLabels(list);
                              selectedAtStart = SelectedRows(list);
                          },
                          none ? CloseBy::CancelButton : CloseBy::OkButton),
                      none ? IDCANCEL : IDOK);

            EXPECT_EQ(labels, expected);
            // Row i and entry i name the same certificate.
            EXPECT_EQ(EntrySubjects(dlg), labels);
            // The first listed row starts selected, wherever the store has it.
            const std::vector<int> firstRow =
                expected.empty() ? std::vector<int>() : std::vector<int>({0});
            EXPECT_EQ(selectedAtStart, firstRow);

            int position = 0;
            UniqueCert chosen(dlg.GetNextSelectedCertificate(position));
            EXPECT_EQ(position, expected.empty() ? -1 : 0);
            EXPECT_EQ(SubjectName(chosen.get()), expected.empty() ? "" : expected.front());
        }
        // The skipped certificates were released as well as the listed ones.
        EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
    }
    EXPECT_TRUE(firstEnumeratedWasSkipped)
        << "no case lists a certificate after skipping the store's first";
}

// Which row starts selected once a preselection is set, or none is.
enum class Starts
{
    FirstListedRow,
    PreselectedRow,
    NoRow,
};

struct PreselectionCase
{
    const char* description;
    const char* preselect; // a fixture of the store, or null for none
    Starts starts;
};

const PreselectionCase kPreselectionCases[] = {
    {"none: the first listed row", nullptr, Starts::FirstListedRow},
    {"a listed certificate: its row", "eku-server-client", Starts::PreselectedRow},
    {"a skipped certificate: no row", "bob", Starts::NoRow},
};

TEST(ClientCertDlg, APreselectionStillDecides)
{
    const std::vector<const char*> fixtures = {"alice", "bob", "eku-server-client", "eku-none",
                                               "eku-repeated"};
    for (const PreselectionCase& test : kPreselectionCases)
    {
        SCOPED_TRACE(test.description);
        UniqueStore store = MakeStore(fixtures);
        const std::vector<std::string> expected = ListedSubjects(store.get());
        std::vector<int> selected;
        if (test.starts == Starts::FirstListedRow)
            selected = {0};
        if (test.starts == Starts::PreselectedRow)
        {
            const std::string subject = SubjectName(CreateFixtureContext(test.preselect).get());
            const int row = static_cast<int>(std::find(expected.begin(), expected.end(), subject) -
                                             expected.begin());
            ASSERT_NE(row, 0) << "the case would not tell the preselection from the default";
            selected = {row};
        }
        {
            CClientCertDlg dlg;
            dlg.m_hStore = store.get();
            if (test.preselect != nullptr)
            {
                EXPECT_TRUE(dlg.SetSelectedCertificate(CreateFixtureContext(test.preselect).get()));
            }
            std::vector<std::string> labels;
            std::vector<int> selectedAtStart;
            // With no row selected OK stays disabled: Cancel closes.
            ShowDialog(
                dlg,
                [&](HWND, HWND list)
                {
                    labels = ItemLabels(list);
                    selectedAtStart = SelectedRows(list);
                },
                selected.empty() ? CloseBy::CancelButton : CloseBy::OkButton);
            EXPECT_EQ(labels, expected);
            EXPECT_EQ(selectedAtStart, selected);
        }
        EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
    }
}

} // namespace
