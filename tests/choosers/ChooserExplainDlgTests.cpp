// The ready-made chooser telling the user what it leaves out and how rows that
// look alike differ, shown for real under Wine over real memory stores: the
// line under the list and its button, "Show all" and what OK gives then, the
// cells of look-alike rows, each row's tip and icon, choosing the only
// certificate without asking, and reading the store again with F5.
#include "PellavinFilterDlg.h"

#include <commctrl.h>
#include <oleacc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "CertificateBuilder.h"
#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

// An OID string, the form in which both the dialog's m_purposes and a built certificate's usages
// take a purpose.
const char* const kClient = szOID_PKIX_KP_CLIENT_AUTH;

// The user's list separator as the chooser joins reasons with it.
std::string Separator()
{
    // The buffer starts empty, so if the locale call fails the result is a single blank. With a
    // list separator of ";" the function returns "; ", with "," it returns ", ", the same text the
    // English lines in the tables use.
    char text[8] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, text, sizeof text);
    return std::string(text) + " ";
}

// Formats in the user's own long form, so the expected tips follow the locale the tests run under
// instead of fixing one language. The file time is not converted to local time: the day is the UTC
// one, which can differ from the local day near midnight.
std::string LongDate(const FILETIME& time)
{
    SYSTEMTIME date = {};
    FileTimeToSystemTime(&time, &date);
    char text[128] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &date, nullptr, text, sizeof text);
    return text;
}

// Gives the UTC day in the user's short form, which stands in for "@" in the labels of look-alike
// rows. An empty string comes back if the format call fails.
std::string ShortDate(const FILETIME& time)
{
    SYSTEMTIME date = {};
    FileTimeToSystemTime(&time, &date);
    char text[128] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, sizeof text);
    return text;
}

// A moment relative to the clock, for states that depend on how far off the expiry is. Fractions
// of a day count: callers pass 5.5 so that the time a test takes cannot push the certificate below
// five whole days.
SYSTEMTIME DaysFromNow(double days)
{
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks = {};
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    // File times count units of 100 nanoseconds, ten million to the second. For 5.5 days this adds
    // 5.5 * 86400 * 10000000 = 4752000000000 units. The sum is made in the 64-bit member so that a
    // carry out of the low half reaches the high one. A negative number of days must not be
    // passed, as the cast is to an unsigned type.
    ticks.QuadPart += static_cast<ULONGLONG>(days * 24 * 60 * 60 * 10000000.0);
    FILETIME then = {ticks.LowPart, ticks.HighPart};
    SYSTEMTIME time = {};
    FileTimeToSystemTime(&then, &time);
    return time;
}

// Midnight at the start of the day; the day of the week stays 0. For fixed dates far enough from
// today that the time of the run does not matter.
SYSTEMTIME Date(WORD year, WORD month, WORD day)
{
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    return time;
}

// A certificate made for the test, added to the store; the store's context.
UniqueCert AddBuilt(HCERTSTORE store, const CertificateFields& fields)
{
    // ADD_ALWAYS puts the certificate in without looking for an equal one, so look-alikes cannot
    // replace each other. A failed add is reported here but does not end the test, since the
    // function has to return a value: it then returns an empty UniqueCert, which the callers that
    // go on to use the context check with ASSERT_TRUE.
    const std::vector<BYTE> der = EncodeCertificate(fields);
    PCCERT_CONTEXT added = nullptr;
    EXPECT_TRUE(CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(),
                                                 static_cast<DWORD>(der.size()),
                                                 CERT_STORE_ADD_ALWAYS, &added));
    return UniqueCert(added);
}

// The fields the look-alike tests vary; the rest, among them the start date and the public key,
// keep the defaults of CertificateFields. The serial has to differ between two people alike in all
// else, or their encodings, and so their thumbprints, could be the same.
CertificateFields Person(const wchar_t* name, const wchar_t* issuer, SYSTEMTIME notAfter,
                         BYTE serial)
{
    CertificateFields fields;
    fields.subject.commonName = name;
    fields.issuer.commonName = issuer;
    fields.notAfter = notAfter;
    fields.serial = {serial};
    return fields;
}

bool IsShown(HWND dialog, int id)
{
    // A missing control counts as not shown. IsWindowVisible also looks at the parent windows, so
    // this can be true only while the dialog itself is on the screen: call it from within a step,
    // not after the dialog has closed.
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && IsWindowVisible(control);
}

bool IsEnabled(HWND dialog, int id)
{
    // A missing control gives false as well, because IsWindowEnabled fails for a null window.
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// The row's tip, as the list asks the dialog for it (Wine shows no tips on
// hover, so the notification is sent as the list would send it).
std::string RowTip(HWND dialog, HWND list, int row)
{
    // The text buffer starts empty, so a dialog that does not answer the notification yields ""
    // and the comparison fails, not reads rubbish. SendMessage returns only once the dialog has
    // handled the message, so buffers on the stack are enough.
    char text[INFOTIPSIZE] = "";
    NMLVGETINFOTIPA tip = {};
    tip.hdr.hwndFrom = list;
    tip.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
    tip.hdr.code = LVN_GETINFOTIPA;
    tip.pszText = text;
    tip.cchTextMax = INFOTIPSIZE;
    tip.iItem = row;
#ifdef UNICODE
    // A Unicode build is asked with the wide notification, whose text pointer and length are in
    // wide characters. The answer is then turned into UTF-8, so callers get a std::string from
    // either build.
    wchar_t wide[INFOTIPSIZE] = L"";
    NMLVGETINFOTIPW tipW = {};
    tipW.hdr = tip.hdr;
    tipW.hdr.code = LVN_GETINFOTIPW;
    tipW.pszText = wide;
    tipW.cchTextMax = INFOTIPSIZE;
    tipW.iItem = row;
    SendMessageW(dialog, WM_NOTIFY, tipW.hdr.idFrom, reinterpret_cast<LPARAM>(&tipW));
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, INFOTIPSIZE, nullptr, nullptr);
#else
    SendMessageA(dialog, WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
#endif
    return text;
}

// The store's certificate with that subject, a reference of its own.
UniqueCert FindBySubject(HCERTSTORE store, const std::string& subject)
{
    // The first match is moved out of the temporary vector, which frees the other references when
    // the loop ends. The result therefore stays valid on its own, and the caller's UniqueCert
    // releases it. No match gives an empty UniqueCert.
    for (UniqueCert& certificate : EnumerateCertificates(store))
    {
        if (SubjectName(certificate.get()) == subject)
            return std::move(certificate);
    }
    return UniqueCert();
}

// Looks the row up by its whole label, including any detail in brackets, so "Bob Example" does not
// find "Bob Example (no private key)". Rows are looked up afresh each time because sorting and
// reading again move them. Returns -1 if there is no such row.
int RowOf(HWND list, const std::string& label)
{
    const std::vector<std::string> labels = ItemLabels(list);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        if (labels[i] == label)
            return static_cast<int>(i);
    }
    return -1;
}

// ---- What the filters leave out

struct HiddenCase
{
    // Names the case in the failure output through SCOPED_TRACE, as the cases run in one loop.
    const char* what;
    std::vector<const char*> fixtures;
    // Each name here must also be in fixtures, since the key is set while that list is being
    // added; a name found only here has no effect.
    std::vector<const char*> withKey; // fixtures given a private key
    bool validNowOnly;
    bool privateKeyOnly;
    bool excludeCAs;
    std::vector<std::string> purposes;
    std::vector<std::string> listed; // labels of the rows listed, in any order
    std::string line;                // the line under the list, "" where it is hidden
};

// In the case with all five reasons, future-client has no key either, yet it is counted as not yet
// valid: dates come before the key. demo-codesign and test-ca are given keys so that they get past
// that check and are counted under the later reasons. Six fixtures less the one listed make the 5
// in the line.
const HiddenCase kHiddenCases[] = {
    {"nothing filtered: no line",
     {"alice", "bob"},
     {},
     false,
     false,
     false,
     {},
     {"Alice Example", "Bob Example"},
     ""},
    {"filters that leave all in: no line",
     {"alice"},
     {"alice"},
     true,
     true,
     false,
     {kClient},
     {"Alice Example"},
     ""},
    {"one of each reason, counted under the first it fails",
     {"alice", "expired-client", "future-client", "bob", "demo-codesign", "test-ca"},
     {"alice", "expired-client", "demo-codesign", "test-ca"},
     true,
     true,
     true,
     {kClient},
     {"Alice Example"},
     "5 certificates are not shown: 1 expired, 1 not yet valid, 1 without a private key, "
     "1 for another purpose, 1 certification authority."},
    {"one left out: singular",
     {"alice", "bob"},
     {"alice"},
     false,
     true,
     false,
     {},
     {"Alice Example"},
     "1 certificate is not shown: 1 without a private key."},
    {"two of one reason: plural",
     {"alice", "demo-codesign", "demo-email"},
     {"alice"},
     false,
     false,
     false,
     {kClient},
     {"Alice Example"},
     "2 certificates are not shown: 2 for other purposes."},
};

std::string ExpectedLine(const HiddenCase& c)
{
    // The English line with the user's list separator in place of ", ".
    std::string line = c.line;
    // With a separator of "; " the line "1 expired, 1 not yet valid" becomes "1 expired; 1 not yet
    // valid".
    const std::string separator = Separator();
    for (size_t at = line.find(", "); at != std::string::npos; at = line.find(", ", at))
    {
        line.replace(at, 2, separator);
        // The search goes on behind the text just put in. Where the separator is itself ", ",
        // starting again at the same place would find it for ever.
        at += separator.size();
    }
    return line;
}

// Runs each row of the table through its own store and dialog. What depends on live windows is
// copied out while the dialog is up and compared after it has closed, so a failed check cannot
// leave a modal dialog standing.
TEST(ChooserHidden, TheLineUnderTheListCountsWhatIsLeftOutAndWhy)
{
    for (const HiddenCase& c : kHiddenCases)
    {
        SCOPED_TRACE(c.what);
        UniqueStore store = MakeMemoryStore();
        for (const char* fixture : c.fixtures)
        {
            UniqueCert added = AddFixture(store.get(), fixture);
            // Gives the key to the context in the store, before the dialog is shown, so the dialog
            // finds the property when it reads the store. strcmp is needed because the lists hold
            // pointers, and equal names need not be the same pointer.
            for (const char* keyed : c.withKey)
            {
                if (std::strcmp(keyed, fixture) == 0)
                {
                    EXPECT_TRUE(SetKeyProvider(added.get(), L"Pellavin chooser"));
                }
            }
        }
        {
            // The block ends the dialog's life before the store is closed below. Certificate
            // references still held by the dialog object would otherwise make the checked close
            // fail.
            CPellavinFilterDlg dlg;
            dlg.m_hStore = store.get();
            dlg.m_bValidNowOnly = c.validNowOnly;
            dlg.m_bPrivateKeyOnly = c.privateKeyOnly;
            dlg.m_bExcludeCAs = c.excludeCAs;
            dlg.m_purposes = c.purposes;
            std::vector<std::string> labels;
            std::string line;
            bool lineShown = false;
            bool buttonShown = false;
            ShowDialog(dlg,
                       [&](HWND dialog, HWND list)
                       {
                           labels = ItemLabels(list);
                           line = WindowText(GetDlgItem(dialog, IDC_HIDDEN_LINE));
                           lineShown = IsShown(dialog, IDC_HIDDEN_LINE);
                           buttonShown = IsShown(dialog, IDC_SHOW_ALL);
                       });
            // Both sides are sorted because the order of rows is not what this test is about.
            std::sort(labels.begin(), labels.end());
            std::vector<std::string> listed = c.listed;
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(labels, listed);
            EXPECT_EQ(lineShown, !c.line.empty());
            EXPECT_EQ(buttonShown, !c.line.empty());
            if (!c.line.empty())
            {
                EXPECT_EQ(line, ExpectedLine(c));
            }
            // The count is that of the certificates the filters let through; those the line
            // reports are not part of it.
            EXPECT_EQ(dlg.GetCertificateCount(), static_cast<int>(c.listed.size()));
        }
        // Every reference the dialog took, kept apart or listed, is freed.
        EXPECT_TRUE(CloseStoreChecked(std::move(store)));
    }
}

// "Show all" lists the certificates left out too, grey, with their reason,
// not to be chosen; a second click lists only the usable ones again.
TEST(ChooserHidden, ShowAllListsTheRestButOkTakesOnlyUsableOnes)
{
    // Each of the three stands for one outcome: alice passes, bob fails for want of a key, and the
    // code signing certificate gets a key so that its purpose alone keeps it out.
    UniqueStore store = MakeMemoryStore({"alice", "bob", "demo-codesign"});
    {
        // The key property set through this reference belongs to the certificate in the store, so
        // it remains after the reference is freed at the end of the block.
        UniqueCert alice = FindBySubject(store.get(), "Alice Example");
        ASSERT_TRUE(alice);
        EXPECT_TRUE(SetKeyProvider(alice.get(), L"Pellavin chooser"));
        UniqueCert signer = FindBySubject(store.get(), "Example Software Ltd");
        ASSERT_TRUE(signer);
        EXPECT_TRUE(SetKeyProvider(signer.get(), L"Pellavin chooser"));
    }
    CPellavinFilterDlg dlg;
    dlg.m_hStore = store.get();
    dlg.m_bPrivateKeyOnly = true;
    dlg.m_purposes = {kClient};
    std::vector<std::string> before, all, after;
    std::string buttonWhileAll;
    // Both flags start at the opposite of what is expected, so a step that never ran shows up as a
    // failure.
    bool okWithHiddenOnly = true;
    bool okWithUsable = false;
    std::string hiddenTip;
    const INT_PTR result =
        ShowDialogWithSteps(dlg,
                            {
                                [&](HWND dialog, HWND list)
                                {
                                    // Only the click happens here. The new rows are read in the
                                    // next step, once the dialog has had the chance to act on it.
                                    before = ItemLabels(list);
                                    return ClickButton(dialog, IDC_SHOW_ALL);
                                },
                                [&](HWND dialog, HWND list)
                                {
                                    // Until all three rows are there the step returns false and
                                    // reads nothing, so a list not yet filled again is not taken
                                    // for the result.
                                    if (ItemCount(list) != 3)
                                        return false;
                                    all = ItemLabels(list);
                                    buttonWhileAll = WindowText(GetDlgItem(dialog, IDC_SHOW_ALL));
                                    const int bob = RowOf(list, "Bob Example (no private key)");
                                    EXPECT_GE(bob, 0);
                                    hiddenTip = RowTip(dialog, list, bob);
                                    // Row -1 clears the selection on every row, leaving bob as the
                                    // only one selected. Otherwise a usable row still selected
                                    // could keep OK enabled and hide what is being tested.
                                    SetSelected(list, -1, false);
                                    SetSelected(list, bob, true);
                                    return true;
                                },
                                [&](HWND dialog, HWND)
                                {
                                    // Read one step after the selection was made, so the dialog
                                    // has handled the change. That the later steps still find the
                                    // dialog also shows that Enter did not close it.
                                    okWithHiddenOnly = IsEnabled(dialog, IDOK);
                                    // Enter on a row that cannot be chosen chooses nothing.
                                    PressKey(nullptr, VK_RETURN);
                                    return true;
                                },
                                [&](HWND, HWND list)
                                {
                                    SetSelected(list, RowOf(list, "Alice Example"), true);
                                    return true;
                                },
                                [&](HWND dialog, HWND)
                                {
                                    okWithUsable = IsEnabled(dialog, IDOK);
                                    return ClickButton(dialog, IDC_SHOW_ALL);
                                },
                                [&](HWND, HWND list)
                                {
                                    // One row means that the unusable ones are gone again; before
                                    // that the step returns false.
                                    if (ItemCount(list) != 1)
                                        return false;
                                    after = ItemLabels(list);
                                    return true;
                                },
                            },
                            IDOK);
    // No step selects anything after the second click, so OK has to find the usable certificate
    // still selected when the list has been cut back to one row.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(before, std::vector<std::string>{"Alice Example"});
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"Alice Example", "Bob Example (no private key)",
                                             "Example Software Ltd (other purpose)"}));
    EXPECT_EQ(buttonWhileAll, "&Hide unusable");
    EXPECT_FALSE(okWithHiddenOnly);
    EXPECT_TRUE(okWithUsable);
    EXPECT_NE(hiddenTip.find("Cannot be chosen here: no private key."), std::string::npos)
        << hiddenTip;
    EXPECT_EQ(after, std::vector<std::string>{"Alice Example"});
    // Only the usable certificate is an entry, and it is what OK chose.
    ASSERT_EQ(dlg.GetCertificateCount(), 1);
    // Position 0 starts the walk over the selected certificates, and the call moves it on. The
    // context returned goes into a UniqueCert, which frees it.
    int position = 0;
    UniqueCert chosen(dlg.GetNextSelectedCertificate(position));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(SubjectName(chosen.get()), "Alice Example");
}

// When nothing passes, the list is empty, the line says why and OK stays off.
TEST(ChooserHidden, NothingPassingLeavesOkOffAndSaysWhy)
{
    // Neither fixture is given a key, so both fail the one filter that is set.
    UniqueStore store = MakeMemoryStore({"bob", "demo-email"});
    CPellavinFilterDlg dlg;
    dlg.m_hStore = store.get();
    dlg.m_bPrivateKeyOnly = true;
    // Starting values that cannot pass: if the step never runs, the checks on rows, OK and the
    // line all fail.
    int rows = -1;
    bool ok = true;
    std::string line;
    ShowDialogWithSteps(dlg,
                        {[&](HWND dialog, HWND list)
                         {
                             rows = ItemCount(list);
                             line = WindowText(GetDlgItem(dialog, IDC_HIDDEN_LINE));
                             ok = IsEnabled(dialog, IDOK);
                             return true;
                         }},
                        IDCANCEL);
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(ok);
    // With a single reason there is nothing to join, so the text holds in any locale and needs no
    // ExpectedLine.
    EXPECT_EQ(line, "2 certificates are not shown: 2 without a private key.");
}

// ---- Look-alike rows

struct LookAlikeCase
{
    // The certificates and labels run in parallel: labels[i] belongs to certificates[i], so both
    // lists must have the same length.
    const char* what;
    std::vector<CertificateFields> certificates;
    // The label of each certificate in the order above; "#" stands for the
    // first two bytes of its thumbprint in hexadecimal, "@" for its expiry
    // as a short date.
    std::vector<std::string> labels;
};

// Builds a CryptoAPI public key blob by hand, header, RSAPUBKEY and 2048 / 8 = 256 bytes of
// modulus, and has CryptoAPI encode it as the DER key a certificate carries. The modulus is filler
// that is good for showing a key size, not for any cryptographic use. An empty vector comes back
// if the encoding fails.
std::vector<BYTE> RsaKey2048()
{
    BLOBHEADER header = {PUBLICKEYBLOB, CUR_BLOB_VERSION, 0, CALG_RSA_KEYX};
    RSAPUBKEY rsa = {0x31415352 /* "RSA1" */, 2048, 65537};
    std::vector<BYTE> blob(sizeof header + sizeof rsa + 2048 / 8, 0x5B);
    std::memcpy(blob.data(), &header, sizeof header);
    std::memcpy(blob.data() + sizeof header, &rsa, sizeof rsa);
    // The modulus is stored with its lowest byte first. 0x01 there makes the number odd, and 0xC5
    // in the last and highest byte sets the top bit, so the key counts as a full 2048 bits and not
    // a few less.
    blob[sizeof header + sizeof rsa] = 0x01;
    blob.back() = 0xC5;
    DWORD size = 0;
    // The first call, without a buffer, only asks for the size. The second writes the key and may
    // report fewer bytes than were asked for, hence the resize after it.
    CryptEncodeObject(X509_ASN_ENCODING, RSA_CSP_PUBLICKEYBLOB, blob.data(), nullptr, &size);
    std::vector<BYTE> encoded(size);
    if (!CryptEncodeObject(X509_ASN_ENCODING, RSA_CSP_PUBLICKEYBLOB, blob.data(), encoded.data(),
                           &size))
        return std::vector<BYTE>();
    encoded.resize(size);
    return encoded;
}

// Takes the fields by value, so the caller's are left alone, and swaps only the key. The
// algorithm's parameters are the two DER bytes of an ASN.1 NULL, which the standard requires for
// RSA keys.
CertificateFields WithRsaKey(CertificateFields fields)
{
    fields.publicKey.algorithm = szOID_RSA_RSA;
    fields.publicKey.parameters = {0x05, 0x00};
    fields.publicKey.key = RsaKey2048();
    return fields;
}

// The cases expect the details to be tried in the order issuer, expiry, key, thumbprint, and the
// first that separates all rows of one name to be used for the whole group. In the last case the
// issuers are Alpha, Alpha and Beta, which leaves two alike, while the years 2030, 2031 and 2032
// all differ: all three rows show the expiry, even the one from Beta. A name that occurs once
// stays bare.
std::vector<LookAlikeCase> LookAlikeCases()
{
    const SYSTEMTIME y2030 = Date(2030, 6, 1);
    const SYSTEMTIME y2031 = Date(2031, 6, 1);
    return {
        {"issuers differ: the issuer",
         {Person(L"Pat Doe", L"Alpha CA", y2030, 1), Person(L"Pat Doe", L"Beta CA", y2030, 2),
          Person(L"Sam Roe", L"Alpha CA", y2030, 3)},
         {"Pat Doe (Alpha CA)", "Pat Doe (Beta CA)", "Sam Roe"}},
        {"one issuer, expiries differ: the expiry",
         {Person(L"Pat Doe", L"Alpha CA", y2030, 1), Person(L"Pat Doe", L"Alpha CA", y2031, 2)},
         {"Pat Doe (expires @)", "Pat Doe (expires @)"}},
        {"one issuer and expiry, keys differ: the key",
         {Person(L"Pat Doe", L"Alpha CA", y2030, 1),
          WithRsaKey(Person(L"Pat Doe", L"Alpha CA", y2030, 2))},
         {"Pat Doe (ECDSA P-256)", "Pat Doe (RSA 2048)"}},
        {"alike in all that: the thumbprint",
         {Person(L"Pat Doe", L"Alpha CA", y2030, 1), Person(L"Pat Doe", L"Alpha CA", y2030, 2)},
         {"Pat Doe (#)", "Pat Doe (#)"}},
        {"two of three share an issuer: the next that tells all apart",
         {Person(L"Pat Doe", L"Alpha CA", y2030, 1), Person(L"Pat Doe", L"Alpha CA", y2031, 2),
          Person(L"Pat Doe", L"Beta CA", Date(2032, 6, 1), 3)},
         {"Pat Doe (expires @)", "Pat Doe (expires @)", "Pat Doe (expires @)"}},
    };
}

// Bytes A0 and 3F give "A03F". If the hash cannot be had, "?" comes back, which makes the expected
// label one that no row has, so the test fails visibly.
std::string ThumbprintPrefix(PCCERT_CONTEXT context)
{
    BYTE hash[20] = {};
    DWORD size = sizeof hash;
    if (!CertGetCertificateContextProperty(context, CERT_SHA1_HASH_PROP_ID, hash, &size))
        return "?";
    char text[8] = "";
    wsprintfA(text, "%02X%02X", hash[0], hash[1]);
    return text;
}

TEST(ChooserLookAlikes, RowsThatShareANameShowWhatTellsThemApart)
{
    for (const LookAlikeCase& c : LookAlikeCases())
    {
        SCOPED_TRACE(c.what);
        UniqueStore store = MakeMemoryStore();
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.certificates.size(); ++i)
        {
            // The placeholders can only be filled in now: the thumbprint exists once the
            // certificate is encoded, and the date is taken from the certificate itself, not from
            // the fields it was made from.
            UniqueCert added = AddBuilt(store.get(), c.certificates[i]);
            ASSERT_TRUE(added);
            std::string label = c.labels[i];
            const size_t hash = label.find('#');
            if (hash != std::string::npos)
                label.replace(hash, 1, ThumbprintPrefix(added.get()));
            const size_t at = label.find('@');
            if (at != std::string::npos)
                label.replace(at, 1, ShortDate(added.get()->pCertInfo->NotAfter));
            expected.push_back(label);
        }
        CPellavinFilterDlg dlg;
        dlg.m_hStore = store.get();
        std::vector<std::string> labels;
        std::vector<std::string> found;
        ShowDialogWithSteps(dlg,
                            {[&](HWND dialog, HWND list)
                             {
                                 labels = ItemLabels(list);
                                 // The search goes by the bare name: the
                                 // detail typed finds nothing.
                                 SetDlgItemTextA(dialog, IDC_SEARCH, "(");
                                 return true;
                             },
                             [&](HWND dialog, HWND list)
                             {
                                 // Read in a step of its own, after the dialog has been told of
                                 // the change to the search box. Each case has labels with "(" in
                                 // them, so a search through the labels would leave rows here.
                                 found = ItemLabels(list);
                                 SetDlgItemTextA(dialog, IDC_SEARCH, "");
                                 return true;
                             }},
                            IDCANCEL);
        std::sort(labels.begin(), labels.end());
        std::sort(expected.begin(), expected.end());
        // Sorted on both sides, since the list has its own order and the expected labels follow
        // the order of adding.
        EXPECT_EQ(labels, expected);
        EXPECT_TRUE(found.empty()) << found.size() << " rows";
    }
}

// ---- The state in words

struct StateCase
{
    const char* what;
    SYSTEMTIME notBefore; // wYear 0: long ago
    SYSTEMTIME notAfter;
    bool withKey;
    int image;            // CPellavinFilterDlg::RowImage
    std::string validity; // the tip's validity line; "<" and ">": the long dates of
                          // the start and the end
};

// Writes the name with its attribute types, as in "CN=Pat Doe". The cast drops const only because
// the function's parameter lacks it; the name is just read.
std::string FullName(const CERT_NAME_BLOB& name)
{
    char text[1024] = "";
    CertNameToStrA(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, const_cast<CERT_NAME_BLOB*>(&name),
                   CERT_X500_NAME_STR | CERT_NAME_STR_NO_QUOTING_FLAG, text, sizeof text);
    return text;
}

// Replaces at most one "<" and one ">", with the dates as encoded in the certificate. Texts
// without either mark, such as "Expires in 5 days", pass through unchanged.
std::string WithDates(std::string text, PCCERT_CONTEXT context)
{
    const size_t start = text.find('<');
    if (start != std::string::npos)
        text.replace(start, 1, LongDate(context->pCertInfo->NotBefore));
    const size_t end = text.find('>');
    if (end != std::string::npos)
        text.replace(end, 1, LongDate(context->pCertInfo->NotAfter));
    return text;
}

TEST(ChooserState, EachRowsTipAndIconSayWhereItStands)
{
    // The two fixed cases lie far in the past or future, while the other two are set from the
    // clock. 5.5 days show as 5, as only whole days count, and the half day leaves room for a slow
    // run. The cases at 5 and 40 days lie on either side of the default limit for expiring soon.
    // The one case without a key covers the other wording of the last line.
    const StateCase cases[] = {
        {"expired", {}, Date(2025, 5, 26), true, CPellavinFilterDlg::kImageExpired, "Expired on >"},
        {"not yet valid", Date(2095, 1, 1), Date(2096, 1, 1), false,
         CPellavinFilterDlg::kImageNotYetValid, "Valid from <"},
        {"expiring in 5 days",
         {},
         DaysFromNow(5.5),
         true,
         CPellavinFilterDlg::kImageExpiresSoon,
         "Expires in 5 days"},
        {"expiring in 40 days",
         {},
         DaysFromNow(40.5),
         true,
         CPellavinFilterDlg::kImageValid,
         "Valid until >"},
    };
    for (const StateCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        UniqueStore store = MakeMemoryStore();
        CertificateFields fields = Person(L"Pat Doe", L"Alpha CA", c.notAfter, 1);
        fields.notBefore = c.notBefore;
        // One purpose is written into the certificate so that the tip's line on purposes has a
        // known text.
        fields.usageExtension = true;
        fields.usages = {kClient};
        UniqueCert added = AddBuilt(store.get(), fields);
        ASSERT_TRUE(added);
        if (c.withKey)
        {
            EXPECT_TRUE(SetKeyProvider(added.get(), L"Pellavin chooser"));
        }
        CPellavinFilterDlg dlg;
        dlg.m_hStore = store.get();
        std::string tip;
        int image = -1;
        ShowDialog(
            dlg,
            [&](HWND dialog, HWND list)
            {
                // Row 0 is the only row, as the store holds one certificate and no filter is set.
                tip = RowTip(dialog, list, 0);
                image = ItemImage(list, 0);
            },
            CloseBy::CancelButton);
        EXPECT_EQ(image, c.image);
        // The names as CryptoAPI writes them in full (Wine quotes some values).
        const std::string expected =
            "Issued to: " + FullName(added.get()->pCertInfo->Subject) +
            "\r\nIssued by: " + FullName(added.get()->pCertInfo->Issuer) + "\r\n" +
            WithDates(c.validity, added.get()) +
            "\r\nPurposes: Client Authentication\r\nKey: ECDSA P-256\r\n" +
            (c.withKey ? "You have the private key." : "No private key is available.");
        // The whole tip is compared, so a change to the wording, the order of the lines or the
        // line breaks in the dialog has to be made here too.
        EXPECT_EQ(tip, expected);
    }
}

// 0 turns the cue off: a certificate 5 days from its end looks valid.
TEST(ChooserState, NoSoonCueWithZeroDays)
{
    UniqueStore store = MakeMemoryStore();
    UniqueCert added = AddBuilt(store.get(), Person(L"Pat Doe", L"Alpha CA", DaysFromNow(5.5), 1));
    CPellavinFilterDlg dlg;
    dlg.m_hStore = store.get();
    // Set before the dialog is shown. The same 5.5 days give the icon for expiring soon under the
    // default in the test above, so only this setting accounts for the difference.
    dlg.m_nExpiresSoonDays = 0;
    int image = -1;
    std::string tip;
    ShowDialog(
        dlg,
        [&](HWND dialog, HWND list)
        {
            image = ItemImage(list, 0);
            tip = RowTip(dialog, list, 0);
        },
        CloseBy::CancelButton);
    EXPECT_EQ(image, CPellavinFilterDlg::kImageValid);
    // Looks only for the validity line, as the test above compares the full text of a tip.
    EXPECT_NE(tip.find("Valid until " + LongDate(added.get()->pCertInfo->NotAfter)),
              std::string::npos)
        << tip;
}

// ---- One certificate: no question

struct SingleCase
{
    const char* what;
    bool option;
    std::vector<const char*> fixtures;
    bool shown; // whether the dialog asks
};

TEST(ChooserSingle, OnlyOnePassingIsChosenWithoutAsking)
{
    // The purpose filter set below keeps out demo-codesign, so what counts is how many
    // certificates pass, not how many the store holds. With none passing the dialog still has to
    // appear, or the user would get no answer and no reason.
    const SingleCase cases[] = {
        {"off by default: it asks", false, {"alice"}, true},
        {"on, one certificate: chosen", true, {"alice"}, false},
        {"on, one passes the filter of two", true, {"alice", "demo-codesign"}, false},
        {"on, two pass: it asks", true, {"alice", "bob"}, true},
        {"on, none passes: it asks, and says why", true, {"demo-codesign"}, true},
    };
    for (const SingleCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        UniqueStore store = MakeMemoryStore();
        for (const char* fixture : c.fixtures)
            AddFixture(store.get(), fixture);
        CPellavinFilterDlg dlg;
        dlg.m_hStore = store.get();
        dlg.m_purposes = {kClient};
        dlg.m_bChooseSingleAutomatically = c.option;
        bool shown = false;
        // A dialog that shows is cancelled, so IDOK comes only from choosing
        // alone; the schedule is done at once where nothing is to show.
        ModalSchedule closer = ScheduleOnModalLoop(
            [&]()
            {
                // Returns false while no visible dialog has this caption, so nothing is clicked
                // too early. The caption is the dialog's default one and must be changed here if
                // that changes.
                HWND dialog = FindDialogByCaption("Select Certificate");
                if (dialog == nullptr || !IsWindowVisible(dialog))
                    return false;
                shown = true;
                return ClickButton(dialog, IDCANCEL);
            },
            20, 10000);
        const INT_PTR result = dlg.DoModal();
        // The callback refers to shown, a local of this loop. Where no dialog appeared it may
        // still be waiting, so it is called off before the variable goes out of scope.
        closer.Cancel();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(result, c.shown ? IDCANCEL : IDOK);
        // A cancelled dialog has no choice to look at; the checks below are for the certificate
        // chosen without asking.
        if (c.shown)
            continue;
        ASSERT_EQ(dlg.GetCertificateCount(), 1);
        int position = 0;
        UniqueCert chosen(dlg.GetNextSelectedCertificate(position));
        ASSERT_TRUE(chosen);
        EXPECT_EQ(SubjectName(chosen.get()), "Alice Example");
    }
}

// ---- Reading the store again

TEST(ChooserRefresh, F5ReadsTheStoreAgainKeepingTheSelection)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob", "eku-server-client"});
    CPellavinFilterDlg dlg;
    dlg.m_hStore = store.get();
    // Needed for selecting two rows at once, one that will survive the reading and one that will
    // not.
    dlg.m_bMultiSelect = true;
    std::vector<std::string> before, after;
    std::vector<std::string> selectedAfter;
    const INT_PTR result =
        ShowDialogWithSteps(dlg,
                            {
                                [&](HWND, HWND list)
                                {
                                    before = ItemLabels(list);
                                    SetSelected(list, -1, false);
                                    SetSelected(list, RowOf(list, "Alice Example"), true);
                                    SetSelected(list, RowOf(list, "Bob Example"), true);
                                    // A certificate comes and one goes while the dialog is open.
                                    AddFixture(store.get(), "demo-email");
                                    UniqueCert bob = FindBySubject(store.get(), "Bob Example");
                                    // EXPECT with an if, not ASSERT, because ASSERT returns
                                    // without a value and this function returns a bool.
                                    EXPECT_TRUE(bob);
                                    if (bob)
                                    {
                                        // CertDeleteCertificateFromStore frees the context it is
                                        // given, even when it fails. It gets a duplicate, so that
                                        // bob still has one reference of its own to free.
                                        EXPECT_TRUE(CertDeleteCertificateFromStore(
                                            CertDuplicateCertificateContext(bob.get())));
                                    }
                                    // F5 is meant for the list, so the list gets the focus before
                                    // the key is sent.
                                    SetFocus(list);
                                    return PressKey(list, VK_F5);
                                },
                                [&](HWND, HWND list)
                                {
                                    // The count alone proves nothing: 3 rows, plus one added, less
                                    // one deleted, are 3 again. Only with Bob Example gone is it
                                    // certain that the store has been read anew.
                                    if (ItemCount(list) != 3 || RowOf(list, "Bob Example") >= 0)
                                        return false;
                                    after = ItemLabels(list);
                                    // Column 0 holds the label. Collecting every selected row
                                    // shows both that the kept one is still selected and that the
                                    // new certificate did not inherit the selection of the deleted
                                    // one.
                                    for (int row : SelectedRows(list))
                                        selectedAfter.push_back(ItemText(list, row, 0));
                                    return true;
                                },
                            },
                            IDOK);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(before.size(), 3u);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after,
              (std::vector<std::string>{"Alice Example", "Jonas Berg", "Usage Server Client"}));
    EXPECT_EQ(selectedAfter, std::vector<std::string>{"Alice Example"});
    // The accessors give the certificates of the last reading.
    std::vector<std::string> entries;
    // Each context goes into a UniqueCert, which frees it at the end of the turn.
    for (int i = 0; i < dlg.GetCertificateCount(); ++i)
    {
        UniqueCert entry(dlg.GetCertificate(i, nullptr));
        entries.push_back(SubjectName(entry.get()));
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, after);
    int position = 0;
    UniqueCert chosen(dlg.GetNextSelectedCertificate(position));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(SubjectName(chosen.get()), "Alice Example");
}

} // namespace

namespace
{

// A system store in the registry that the test owns: what CertControlStore
// can watch, as it cannot watch a memory store.
const wchar_t kWatchedStore[] = L"PellavinChooserWatch";

// Every call opens a handle of its own on the same registry store, which lets the test play the
// part of another program that changes it. The store is kept per user, so no administrator rights
// are needed.
UniqueStore OpenWatchedStore()
{
    return UniqueStore(CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0,
                                     CERT_SYSTEM_STORE_CURRENT_USER, kWatchedStore));
}

// Run before and after the test, because a registry store outlives the process and an aborted run
// could leave certificates behind. If the store cannot be opened there is nothing to empty, and
// the function just returns.
void EmptyWatchedStore()
{
    UniqueStore store = OpenWatchedStore();
    if (!store)
        return;
    // The deletion frees the context, so it cannot be handed back as the previous one to go on
    // from. The loop asks for the first certificate again each time until there is none.
    for (PCCERT_CONTEXT context = CertEnumCertificatesInStore(store.get(), nullptr);
         context != nullptr; context = CertEnumCertificatesInStore(store.get(), nullptr))
        CertDeleteCertificateFromStore(context);
}

} // namespace

// A certificate added to the store by another handle (as a smart card's
// arrives) shows while the dialog is open, where the store can say it changed.
TEST(ChooserRefresh, AStoreThatChangesWhileOpenIsReadAgain)
{
    EmptyWatchedStore();
    UniqueStore store = OpenWatchedStore();
    ASSERT_TRUE(store);
    AddFixture(store.get(), "alice");
    {
        // Whether the platform signals a change of this store made through
        // another handle at all.
        UniqueStore probe = OpenWatchedStore();
        // An auto-reset event, not set at first, so the wait below can succeed only through a
        // signal that comes after the store was asked to watch.
        HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        // The control call takes a pointer to the event handle, not the handle itself, so the
        // handle needs a variable to point at.
        HANDLE argument = event;
        // A marker value: if it turns up in the skip message, the call failed without setting an
        // error of its own.
        SetLastError(0xdeadbeef);
        const BOOL watched =
            CertControlStore(probe.get(), 0, CERT_STORE_CTRL_NOTIFY_CHANGE, &argument);
        // Fetched straight after the call, before other calls can overwrite it.
        const DWORD error = GetLastError();
        bool signalled = false;
        if (watched)
        {
            // A second handle makes the change, as in the case being tested. It is closed before
            // the wait, so that by then the addition has been written to the registry at the
            // latest.
            UniqueStore other = OpenWatchedStore();
            AddFixture(other.get(), "carol");
            other.reset();
            signalled = WaitForSingleObject(event, 2000) == WAIT_OBJECT_0;
            UniqueCert carol = FindBySubject(store.get(), "Carol Example");
            if (carol)
                CertDeleteCertificateFromStore(CertDuplicateCertificateContext(carol.get()));
            // The watch is ended while the event still exists. Closing the event first would leave
            // the store with a handle that is no longer valid.
            CertControlStore(probe.get(), 0, CERT_STORE_CTRL_CANCEL_NOTIFY, &argument);
        }
        CloseHandle(event);
        if (!watched || !signalled)
        {
            // GTEST_SKIP returns from the test at once, so the registry store has to be emptied
            // before it, not at the end.
            EmptyWatchedStore();
            if (!watched)
                GTEST_SKIP() << "CertControlStore(CERT_STORE_CTRL_NOTIFY_CHANGE) fails, error 0x"
                             << std::hex << error << ": F5 alone reads the store again";
            GTEST_SKIP() << "CertControlStore(CERT_STORE_CTRL_NOTIFY_CHANGE) succeeds but the "
                            "event is never set when another handle adds a certificate: F5 "
                            "alone reads the store again";
        }
    }
    CPellavinFilterDlg dlg;
    dlg.m_hStore = store.get();
    std::vector<std::string> after;
    ShowDialogWithSteps(dlg,
                        {[&](HWND, HWND list)
                         {
                             // Confirms the starting point, one row, without which the two rows
                             // awaited in the next step would mean nothing.
                             EXPECT_EQ(ItemCount(list), 1);
                             // The handle closes as the step ends. No key is pressed and the
                             // dialog's own handle is not touched, so a second row can come only
                             // from the dialog noticing the change.
                             UniqueStore other = OpenWatchedStore();
                             AddFixture(other.get(), "bob");
                             return true;
                         },
                         [&](HWND, HWND list)
                         {
                             // The notice arrives in its own time, so the step returns false until
                             // the second row is there.
                             if (ItemCount(list) != 2)
                                 return false;
                             after = ItemLabels(list);
                             return true;
                         }},
                        IDCANCEL);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (std::vector<std::string>{"Alice Example", "Bob Example"}));
    // Opens a handle of its own for the deletion, so it does not matter that store is still open
    // here.
    EmptyWatchedStore();
}

// What a screen reader reads of a row: the list's cells as the list gives
// them to the platform's accessibility proxies (LVM_GETITEMTEXT), its
// Expiration cell saying the state in words; and, as far as Wine's oleacc
// supplies row objects at all, their accessible texts.
TEST(ChooserAccessibility, ARowsTextSaysItsState)
{
    UniqueStore store = MakeMemoryStore({"alice", "expired-client", "future-client"});
    UniqueCert soon = AddBuilt(store.get(), Person(L"Pat Doe", L"Alpha CA", DaysFromNow(5.5), 7));
    CPellavinFilterDlg dlg;
    dlg.m_hStore = store.get();
    std::map<std::string, std::string> expiration;
    // Stays -1 if no accessible object can be had, which leads to the printed note at the end and
    // not to a failure.
    long children = -1;
    std::vector<std::string> accessibleTexts;
    ShowDialog(
        dlg,
        [&](HWND, HWND list)
        {
            // Keyed by the label in column 0, so the order of the rows does not matter; the four
            // names differ, so no row overwrites another. Column 4 is the Expiration cell.
            for (int row = 0; row < ItemCount(list); ++row)
                expiration[ItemText(list, row, 0)] = ItemText(list, row, 4);
            IAccessible* accessible = nullptr;
            if (FAILED(AccessibleObjectFromWindow(list, static_cast<DWORD>(OBJID_CLIENT),
                                                  IID_IAccessible,
                                                  reinterpret_cast<void**>(&accessible))) ||
                accessible == nullptr)
                return;
            accessible->get_accChildCount(&children);
            // Accessible children are numbered from 1; 0 would mean the list itself.
            for (long child = 1; child <= children; ++child)
            {
                VARIANT id;
                VariantInit(&id);
                id.vt = VT_I4;
                id.lVal = child;
                std::string text;
                // Name and description are joined into one text, so the state is found in
                // whichever of the two carries it.
                for (int part = 0; part < 2; ++part)
                {
                    BSTR value = nullptr;
                    const HRESULT hr = part == 0 ? accessible->get_accName(id, &value)
                                                 : accessible->get_accDescription(id, &value);
                    // A property that is not there can come back as a success code with a null
                    // string, so both have to be tested.
                    if (FAILED(hr) || value == nullptr)
                        continue;
                    char narrow[1024] = "";
                    WideCharToMultiByte(CP_UTF8, 0, value, -1, narrow, sizeof narrow, nullptr,
                                        nullptr);
                    text += std::string(narrow) + " ";
                    // The string returned belongs to the caller, who has to free it.
                    SysFreeString(value);
                }
                accessibleTexts.push_back(text);
            }
            accessible->Release();
        },
        CloseBy::CancelButton);
    const struct
    {
        const char* name;
        const char* state; // "" for none
    } rows[] = {
        {"Alice Example", ""},
        {"Expired Client", "expired"},
        {"Future Client", "not yet valid"},
        {"Pat Doe", "expires soon"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Checked before the lookup, as operator[] would quietly add an empty cell for a missing
        // row, and an empty cell would pass the test for a row without a state.
        ASSERT_EQ(expiration.count(row.name), 1u);
        const std::string& cell = expiration[row.name];
        if (*row.state == 0)
        {
            // A certificate with nothing to report shows the bare date, so an opening bracket of
            // any kind would be a wrong state.
            EXPECT_EQ(cell.find('('), std::string::npos) << cell;
        }
        else
        {
            EXPECT_NE(cell.find(std::string("(") + row.state + ")"), std::string::npos) << cell;
        }
    }
    // Wine 8's oleacc gives the list one child without a name: it has no
    // list-view proxy, so the row objects a screen reader reads on Windows
    // cannot be checked here. Where it gives them, they carry the state.
    if (children == static_cast<long>(std::size(rows)))
    {
        // Three of the four rows have a state to tell; Alice Example has none, so a count of 4
        // would be as wrong as one of 2.
        int withState = 0;
        for (const std::string& text : accessibleTexts)
        {
            if (text.find("expired") != std::string::npos ||
                text.find("not yet valid") != std::string::npos ||
                text.find("expires soon") != std::string::npos)
                ++withState;
        }
        EXPECT_EQ(withState, 3);
    }
    else
    {
        // Leaves a trace in the test output that this part was not checked, while the checks on
        // the cells above still count.
        std::printf("oleacc: %ld children for %d rows; row texts not checkable here\n", children,
                    static_cast<int>(std::size(rows)));
    }
}
