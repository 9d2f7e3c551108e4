// The recipes of docs/using-the-dialog.md, run as a caller writes them:
// certificates of several stores at once, and the user's last choice
// selected again the next time.
#include "PellavinDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

// Every certificate the walk of the guide yields, by subject.
std::vector<std::string> WalkSelected(const CPellavinDlg& dlg)
{
    std::vector<std::string> subjects;
    int pos = 0;
    while (PCCERT_CONTEXT pCert = dlg.GetNextSelectedCertificate(pos))
    {
        subjects.push_back(SubjectName(pCert));
        CertFreeCertificateContext(pCert);
        ++pos;
    }
    return subjects;
}

TEST(Recipes, ACollectionListsTheCertificatesOfEveryMemberStore)
{
    UniqueStore personal = MakeMemoryStore({"alice", "bob"});
    UniqueStore team = MakeMemoryStore({"carol", "dave", "erin"});
    std::vector<std::string> expected = EnumerationOrder(personal.get());
    for (const std::string& subject : EnumerationOrder(team.get()))
        expected.push_back(subject);
    {
        // As in the guide, on stores of the test's own.
        HCERTSTORE hCollection = CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, NULL);
        ASSERT_NE(hCollection, nullptr);
        EXPECT_TRUE(CertAddStoreToCollection(hCollection, personal.get(), 0, 0));
        EXPECT_TRUE(CertAddStoreToCollection(hCollection, team.get(), 0, 1));

        CPellavinDlg dlg;
        dlg.m_hStore = hCollection;
        dlg.m_bMultiSelect = true;
        std::vector<std::string> labels;
        ShowDialog(dlg,
                   [&](HWND, HWND list)
                   {
                       labels = ItemLabels(list);
                       SetSelected(list, -1, true);
                   });
        CertCloseStore(hCollection, 0);

        // Rows follow the collection, which is every member's certificates;
        // the order among them is the collection's.
        EXPECT_EQ(labels.size(), expected.size());
        std::vector<std::string> sortedLabels = labels;
        std::vector<std::string> sortedExpected = expected;
        std::sort(sortedLabels.begin(), sortedLabels.end());
        std::sort(sortedExpected.begin(), sortedExpected.end());
        EXPECT_EQ(sortedLabels, sortedExpected);
        EXPECT_EQ(WalkSelected(dlg), labels);
    }
    // The contexts belong to the member stores: each is checked on its own.
    EXPECT_TRUE(CloseStoreChecked(std::move(personal))) << "a certificate reference leaked";
    EXPECT_TRUE(CloseStoreChecked(std::move(team))) << "a certificate reference leaked";
}

// How the caller keeps the last choice until the next showing.
enum class Keep
{
    Context,    // the reference the walk returned
    Thumbprint, // its SHA-1 hash, found again in the store of the next showing
};

const struct
{
    const char* description;
    Keep keep;
} kRememberCases[] = {
    {"the chosen context", Keep::Context},
    {"the chosen certificate's SHA-1 hash", Keep::Thumbprint},
};

TEST(Recipes, TheLastChoiceStartsSelectedNextTime)
{
    for (const auto& test : kRememberCases)
    {
        SCOPED_TRACE(test.description);
        // The same certificates in two stores, as when a program opens its
        // store again for each showing.
        UniqueStore first = MakeMemoryStore({"alice", "bob", "carol"});
        UniqueStore second = MakeMemoryStore({"alice", "bob", "carol"});

        PCCERT_CONTEXT pLastChoice = NULL; // owned: freed at the end
        std::vector<BYTE> thumbprint;
        std::string chosenSubject;
        {
            CPellavinDlg dlg;
            dlg.m_hStore = first.get();
            EXPECT_EQ(ShowDialog(dlg,
                                 [](HWND, HWND list)
                                 {
                                     SetSelected(list, -1, false);
                                     SetSelected(list, 2, true);
                                 }),
                      IDOK);
            int pos = 0;
            PCCERT_CONTEXT pChosen = dlg.GetNextSelectedCertificate(pos);
            ASSERT_NE(pChosen, nullptr);
            chosenSubject = SubjectName(pChosen);
            if (test.keep == Keep::Context)
            {
                pLastChoice = pChosen;
            }
            else
            {
                DWORD size = 0;
                CertGetCertificateContextProperty(pChosen, CERT_SHA1_HASH_PROP_ID, NULL, &size);
                thumbprint.resize(size);
                EXPECT_TRUE(CertGetCertificateContextProperty(pChosen, CERT_SHA1_HASH_PROP_ID,
                                                              thumbprint.data(), &size));
                CertFreeCertificateContext(pChosen);
            }
        }
        const std::vector<std::string> order = EnumerationOrder(second.get());
        const int expectedRow =
            static_cast<int>(std::find(order.begin(), order.end(), chosenSubject) - order.begin());
        {
            CPellavinDlg dlg;
            dlg.m_hStore = second.get();
            if (test.keep == Keep::Context)
            {
                EXPECT_TRUE(dlg.SetSelectedCertificate(pLastChoice));
            }
            else
            {
                CRYPT_HASH_BLOB hash = {static_cast<DWORD>(thumbprint.size()), thumbprint.data()};
                PCCERT_CONTEXT pFound = CertFindCertificateInStore(
                    second.get(), X509_ASN_ENCODING, 0, CERT_FIND_SHA1_HASH, &hash, NULL);
                EXPECT_TRUE(dlg.SetSelectedCertificate(pFound));
                if (pFound != NULL)
                    CertFreeCertificateContext(pFound);
            }
            std::vector<int> selectedAtStart;
            ShowDialog(dlg, [&](HWND, HWND list) { selectedAtStart = SelectedRows(list); });
            EXPECT_EQ(selectedAtStart, std::vector<int>({expectedRow}));
        }
        if (pLastChoice != NULL)
            CertFreeCertificateContext(pLastChoice);
        EXPECT_TRUE(CloseStoreChecked(std::move(first))) << "a certificate reference leaked";
        EXPECT_TRUE(CloseStoreChecked(std::move(second))) << "a certificate reference leaked";
    }
}

} // namespace
