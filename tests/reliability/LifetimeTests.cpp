// The dialog's references outlive what the caller does to the store: its
// certificates deleted while the dialog shows them, and the store closed
// before the dialog object goes, as the host does. The accessors must still
// give the certificates the rows showed, and every reference must still be
// released.
#include "PellavinDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogHarness.h"
#include "ReliabilitySupport.h"

using namespace pellavin::test;

namespace
{

const char* const kCertificates[] = {"plain", "name-64k-subject", "eku-thousand", "twin-one",
                                     "twin-two"};

UniqueStore MakeStore()
{
    UniqueStore store = MakeMemoryStore();
    for (const char* name : kCertificates)
    {
        UniqueCert added = AddHostile(store.get(), name);
        if (added)
            SetFriendlyNameBytes(added.get(), L"Unterminated", 24);
    }
    return store;
}

// Each entry still reads as the certificate its row showed.
void ExpectEntriesReadable(const CPellavinDlg& dlg, const std::vector<std::string>& subjects)
{
    ASSERT_EQ(dlg.GetCertificateCount(), static_cast<int>(subjects.size()));
    for (int i = 0; i < dlg.GetCertificateCount(); ++i)
    {
        UniqueCert entry(dlg.GetCertificate(i, nullptr));
        ASSERT_TRUE(entry) << "entry " << i;
        ExpectSameText(SubjectName(entry.get()), subjects[i], "entry " + std::to_string(i));
    }
}

TEST(Lifetime, CertificatesDeletedWhileShown)
{
    UniqueStore store = MakeStore();
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        std::vector<std::string> subjects;
        ShowDialog(dlg,
                   [&](HWND, HWND list)
                   {
                       subjects = ItemLabels(list);
                       // Deleting takes the reference it is given; the store forgets each.
                       for (UniqueCert& certificate : EnumerateCertificates(store.get()))
                           EXPECT_TRUE(CertDeleteCertificateFromStore(certificate.release()));
                   });
        EXPECT_TRUE(EnumerateCertificates(store.get()).empty());
        DirtyHeap();
        ExpectEntriesReadable(dlg, subjects);
    }
    // No leak check here: under Wine a memory store that has had a certificate
    // deleted never passes it again, even when no reference is left.
    ReportFigure("lifetime-cases", 1);
}

// The host's order: the caller's only handle closed, and the memory that the
// store and its contexts would free scrubbed, before the accessors are read.
TEST(Lifetime, EntriesOutliveTheStore)
{
    UniqueStore store = MakeStore();
    CPellavinDlg dlg;
    dlg.m_hStore = store.get();
    std::vector<std::string> subjects;
    ShowDialog(dlg, [&](HWND, HWND list) { subjects = ItemLabels(list); });
    store.reset();
    DirtyHeap();
    ExpectEntriesReadable(dlg, subjects);
    ReportFigure("lifetime-cases", 1);
}

TEST(Lifetime, StoreClosedBeforeTheDialogGoes)
{
    UniqueStore store = MakeStore();
    // The leak check needs a handle of its own once the caller's is closed.
    UniqueStore check(CertDuplicateStore(store.get()));
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        std::vector<std::string> subjects;
        ShowDialog(dlg, [&](HWND, HWND list) { subjects = ItemLabels(list); });
        store.reset();
        ExpectEntriesReadable(dlg, subjects);
    }
    ExpectAllReleased(std::move(check), "the store closed before the dialog went");
    ReportFigure("lifetime-cases", 1);
}

} // namespace
