// Proves that the shared test support tells the truth on this platform: the
// fixtures are what their names say, the leak check catches leaks, the GDI
// counter counts, and the modal driver ends modal loops it did not start.
#include "TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace pellavin::test;

namespace
{

const char* const kServer = "1.3.6.1.5.5.7.3.1";
const char* const kClient = "1.3.6.1.5.5.7.3.2";
const char* const kCode = "1.3.6.1.5.5.7.3.3";
const char* const kEmail = "1.3.6.1.5.5.7.3.4";
const char* const kTimeStamp = "1.3.6.1.5.5.7.3.8";
const char* const kUnknown = "1.2.3.4.5";

// The fields stand in the order the table's initializers use: {2031, 3, 1, 0, 30, 0} is 00:30:00
// on 1 March 2031.
struct Date
{
    WORD year, month, day, hour, minute, second;
};

// One row of what a certificate must contain. Subject and issuer are bytes in code page 1252 and
// go through AsShown before they are compared. The order and repetition of the usages count.
struct FixtureCase
{
    const char* name;
    const char* subject;
    const char* issuer;
    std::vector<const char*> usages; // in certificate order; empty: none
    Date notAfter;                   // UTC
};

// Checked in both directions: each row is compared with its certificate, and each embedded fixture
// must have a row, so a new fixture needs one here. The subject of demo-utf8 is written as two
// literals because a hex escape takes in the hex digits that follow it: "\xd1" and "a" in one
// literal would read as \xd1a.
const FixtureCase kFixtureCases[] = {
    {"test-ca", "Pellavin Test CA", "Pellavin Test CA", {}, {2060, 1, 1, 0, 0, 0}},
    {"second-ca", "Pellavin Second CA", "Pellavin Second CA", {}, {2060, 1, 1, 0, 0, 0}},
    {"alice", "Alice Example", "Pellavin Test CA", {kClient}, {2030, 1, 15, 12, 0, 0}},
    {"bob", "Bob Example", "Pellavin Test CA", {kClient}, {2030, 2, 15, 12, 0, 0}},
    {"carol", "Carol Example", "Pellavin Second CA", {kClient}, {2030, 3, 15, 12, 0, 0}},
    {"dave", "Dave Example", "Pellavin Test CA", {kClient}, {2030, 4, 15, 12, 0, 0}},
    {"erin", "Erin Example", "Pellavin Second CA", {kClient}, {2030, 5, 15, 12, 0, 0}},
    {"frank", "Frank Example", "Pellavin Test CA", {kClient}, {2030, 6, 15, 12, 0, 0}},
    {"twin-a", "Twin Alpha", "Pellavin Test CA", {kClient}, {2030, 7, 1, 12, 0, 0}},
    {"twin-b", "Twin Beta", "Pellavin Test CA", {kClient}, {2030, 8, 1, 12, 0, 0}},
    {"eku-server-client",
     "Usage Server Client",
     "Pellavin Test CA",
     {kServer, kClient},
     {2031, 1, 1, 12, 0, 0}},
    {"eku-client-server",
     "Usage Client Server",
     "Pellavin Test CA",
     {kClient, kServer},
     {2031, 1, 1, 12, 0, 0}},
    {"eku-unknown", "Usage Unknown", "Pellavin Test CA", {kUnknown}, {2031, 1, 1, 12, 0, 0}},
    {"eku-server-unknown-client",
     "Usage Server Unknown Client",
     "Pellavin Test CA",
     {kServer, kUnknown, kClient},
     {2031, 1, 1, 12, 0, 0}},
    {"eku-unknown-server",
     "Usage Unknown Server",
     "Pellavin Test CA",
     {kUnknown, kServer},
     {2031, 1, 1, 12, 0, 0}},
    // No extension at all: CertGetEnhancedKeyUsage reports no identifier.
    {"eku-none", "Usage None", "Pellavin Test CA", {}, {2031, 1, 1, 12, 0, 0}},
    {"eku-repeated",
     "Usage Server Twice",
     "Pellavin Test CA",
     {kServer, kServer},
     {2031, 1, 1, 12, 0, 0}},
    {"eku-efs-recovery",
     "Usage EFS Recovery",
     "Pellavin Test CA",
     {"1.3.6.1.4.1.311.10.3.4", "1.3.6.1.4.1.311.10.3.4.1"},
     {2031, 1, 1, 12, 0, 0}},
    // Half an hour into the first of the month, UTC.
    {"expiry-month-start",
     "Expires 2031-03-01 00:30 UTC",
     "Pellavin Test CA",
     {kClient},
     {2031, 3, 1, 0, 30, 0}},
    // Stored as a GeneralizedTime: after 2049.
    {"expiry-generalized",
     "Expires 2051-06-15",
     "Pellavin Test CA",
     {kClient},
     {2051, 6, 15, 12, 0, 0}},
    {"expired-client", "Expired Client", "Pellavin Test CA", {kClient}, {2020, 1, 1, 12, 0, 0}},
    {"future-client", "Future Client", "Pellavin Test CA", {kClient}, {2095, 1, 1, 12, 0, 0}},
    {"demo-ca", "Example Demo Issuing CA", "Example Demo Issuing CA", {}, {2060, 1, 1, 0, 0, 0}},
    {"demo-web",
     "www.example.org",
     "Example Demo Issuing CA",
     {kServer},
     {2032, 6, 30, 23, 59, 59}},
    {"demo-person", "Maria Jensen", "Example Demo Issuing CA", {kClient}, {2029, 9, 30, 12, 0, 0}},
    {"demo-codesign",
     "Example Software Ltd",
     "Example Demo Issuing CA",
     {kCode},
     {2030, 3, 31, 12, 0, 0}},
    {"demo-email", "Jonas Berg", "Example Demo Issuing CA", {kEmail}, {2028, 11, 30, 12, 0, 0}},
    {"demo-multi",
     "Multi Purpose Gateway",
     "Example Demo Issuing CA",
     {kServer, kClient, kEmail, "1.3.6.1.4.1.99999.1"},
     {2033, 1, 1, 0, 0, 0}},
    {"demo-expired",
     "old.example.org",
     "Example Demo Issuing CA",
     {kServer},
     {2020, 1, 31, 23, 59, 59}},
    {"demo-no-usage", "Legacy Device 42", "Example Demo Issuing CA", {}, {2034, 12, 31, 12, 0, 0}},
    // In the ANSI code page 1252 the name survives CertGetNameStringA exactly.
    {"demo-utf8",
     "Zo\xeb \xd1"
     "and\xfa",
     "Example Demo Issuing CA",
     {kClient, kEmail},
     {2030, 1, 1, 12, 0, 0}},
    {"demo-timestamp",
     "Example Time Stamping Service",
     "Example Demo Issuing CA",
     {kTimeStamp},
     {2035, 1, 1, 12, 0, 0}},
    {"demo-smartcard",
     "Kim Lee",
     "Example Demo Issuing CA",
     {"1.3.6.1.4.1.311.20.2.2", kClient},
     {2029, 10, 15, 12, 0, 0}},
};

// A name of the table, given in code page 1252, as a cell of this build shows it.
std::string AsShown(const char* in1252)
{
    // The length leaves out the NUL, so the conversion writes none and the wide string has just
    // the text. Code page 1252 gives one wide character per byte, so `length` characters are
    // enough room. An empty text skips the call, because MultiByteToWideChar fails on a length of
    // 0.
    const int length = static_cast<int>(std::strlen(in1252));
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (length > 0)
        wide.resize(static_cast<std::size_t>(
            MultiByteToWideChar(1252, 0, in1252, length, &wide[0], length)));
    return ShownText(wide);
}

// Turns the pointers into strings, so that EXPECT_EQ compares the texts and not the addresses of
// the literals.
std::vector<std::string> Strings(const std::vector<const char*>& texts)
{
    return std::vector<std::string>(texts.begin(), texts.end());
}

TEST(Fixtures, EachIsTheCertificateItsNameSays)
{
    ASSERT_EQ(1252u, GetACP()) << "the expected non-ASCII subject is in code page 1252";
    for (const FixtureCase& expected : kFixtureCases)
    {
        SCOPED_TRACE(expected.name);
        UniqueCert certificate = CreateFixtureContext(expected.name);
        // Ends the whole test, not just this row: the checks below read through the context.
        ASSERT_TRUE(certificate);
        EXPECT_EQ(AsShown(expected.subject), SubjectName(certificate.get()));
        EXPECT_EQ(AsShown(expected.issuer), IssuerName(certificate.get()));
        // Compares whole lists, so eku-server-client and eku-client-server must differ in order
        // and eku-repeated must give the same identifier twice.
        EXPECT_EQ(Strings(expected.usages), UsageIdentifiers(certificate.get()));
        const SYSTEMTIME end = NotAfter(certificate.get());
        const Date& want = expected.notAfter;
        EXPECT_EQ(want.year, end.wYear);
        EXPECT_EQ(want.month, end.wMonth);
        EXPECT_EQ(want.day, end.wDay);
        EXPECT_EQ(want.hour, end.wHour);
        EXPECT_EQ(want.minute, end.wMinute);
        EXPECT_EQ(want.second, end.wSecond);
    }
}

TEST(Fixtures, EveryEmbeddedCertificateIsDescribedAbove)
{
    // The reverse of the test above, which would not notice a fixture that has no row in the
    // table. The name of the fixture is printed, since the loop itself sets no trace.
    for (std::size_t i = 0; i < kFixtureCount; ++i)
    {
        bool described = false;
        for (const FixtureCase& known : kFixtureCases)
            described = described || std::strcmp(known.name, kFixtures[i].name) == 0;
        EXPECT_TRUE(described) << kFixtures[i].name;
    }
}

TEST(Fixtures, NonAsciiSubjectIsUtf8InTheCertificate)
{
    UniqueCert certificate = CreateFixtureContext("demo-utf8");
    ASSERT_TRUE(certificate);
    wchar_t name[64] = {};
    // The wide call takes no detour through the ANSI code page, so this compares the characters
    // the certificate holds, whatever GetACP() is.
    CertGetNameStringW(certificate.get(), CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 64);
    EXPECT_STREQ(L"Zo\u00eb \u00d1and\u00fa", name);
}

TEST(Fixtures, KeysAreRsaKeyBlobsForTheirCertificates)
{
    for (const char* name : {"demo-web", "demo-person", "demo-codesign"})
    {
        SCOPED_TRACE(name);
        const FixtureKey* key = FindFixtureKey(name);
        ASSERT_NE(nullptr, key);
        // The size must cover both headers before the blob is read through them. This has to be an
        // ASSERT, as the lines below would otherwise read past a short blob.
        ASSERT_GE(key->size, sizeof(BLOBHEADER) + sizeof(RSAPUBKEY));
        const auto* header = reinterpret_cast<const BLOBHEADER*>(key->blob);
        EXPECT_EQ(PRIVATEKEYBLOB, header->bType);
        EXPECT_EQ(static_cast<ALG_ID>(CALG_RSA_KEYX), header->aiKeyAlg);
        // RSAPUBKEY follows the 8 bytes of BLOBHEADER and starts with its magic; "RSA2" marks a
        // private key, where a public one has "RSA1".
        EXPECT_EQ(0, std::memcmp(key->blob + sizeof(BLOBHEADER), "RSA2", 4));
    }
    // A fixture without a key gives null and no test failure, unlike an unknown name in
    // FindFixture.
    EXPECT_EQ(nullptr, FindFixtureKey("alice"));
}

TEST(Fixtures, UnknownNameFailsTheTest)
{
    // Passes only if the call records exactly one non-fatal failure whose message contains this
    // text.
    EXPECT_NONFATAL_FAILURE(FindFixture("no-such-fixture"), "no fixture named");
}

// How CertGetEnhancedKeyUsage tells "no usage information" from "a usage
// record that lists nothing", both of which show zero identifiers.
TEST(Usages, EmptyPropertyDiffersFromNoExtension)
{
    UniqueStore store = MakeMemoryStore();
    UniqueCert none = AddFixture(store.get(), "eku-none");
    UniqueCert empty = AddFixture(store.get(), "eku-server-client");
    // Set on a fixture that does have the extension, so the second case can only give zero
    // identifiers if the property hides the two usages of the certificate.
    ASSERT_TRUE(SetEmptyUsageProperty(empty.get()));

    struct
    {
        const char* what;
        PCCERT_CONTEXT context;
        DWORD lastError;
    } cases[] = {
        {"no extension, no property", none.get(), static_cast<DWORD>(CRYPT_E_NOT_FOUND)},
        // The property wins over the extension's two usages.
        {"empty property", empty.get(), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DWORD size = 0;
        ASSERT_TRUE(CertGetEnhancedKeyUsage(c.context, 0, nullptr, &size));
        // With no identifier there are no strings or pointers after the structure, so the size is
        // that of the structure alone.
        EXPECT_EQ(sizeof(CERT_ENHKEY_USAGE), size);
        // Rounds up to whole DWORDs: a size of 16 gives (16 + 3) / 4 = 4 elements, and 17 would
        // give 5.
        std::vector<DWORD> buffer((size + 3) / 4);
        auto* usage = reinterpret_cast<CERT_ENHKEY_USAGE*>(buffer.data());
        // The second case expects a last error of 0. With this marker in place, 0 can only come
        // from the call itself and not from an earlier success.
        SetLastError(0xdeadbeef);
        ASSERT_TRUE(CertGetEnhancedKeyUsage(c.context, 0, usage, &size));
        EXPECT_EQ(c.lastError, GetLastError());
        EXPECT_EQ(0u, usage->cUsageIdentifier);
    }
}

TEST(FriendlyName, PropertyHoldsExactlyTheBytesSet)
{
    UniqueStore store = MakeMemoryStore();
    UniqueCert certificate = AddFixture(store.get(), "alice");
    EXPECT_TRUE(FriendlyNameBytes(certificate.get()).empty()) << "unset at first";

    ASSERT_TRUE(SetFriendlyName(certificate.get(), L"My web server"));
    std::vector<BYTE> stored = FriendlyNameBytes(certificate.get());
    // The size of the wide literal includes its NUL: 13 characters and the NUL make 14 * 2 = 28
    // bytes.
    ASSERT_EQ(sizeof L"My web server", stored.size()) << "with its NUL";
    EXPECT_EQ(0, std::memcmp(L"My web server", stored.data(), stored.size()));

    // Three bytes: one and a half wide characters, no NUL.
    const BYTE odd[] = {'A', 0, 'B'};
    // Replaces the 28 bytes set above; were any of them kept, the comparison of the whole vector
    // would fail.
    ASSERT_TRUE(SetFriendlyNameBytes(certificate.get(), odd, sizeof odd));
    EXPECT_EQ(std::vector<BYTE>(odd, odd + sizeof odd), FriendlyNameBytes(certificate.get()));
}

TEST(Stores, TwinsWithOneIssuerAndSerialBothStay)
{
    UniqueStore store = MakeMemoryStore({"twin-a", "twin-b"});
    std::vector<std::string> order = EnumerationOrder(store.get());
    // An add that took an equal issuer and serial number for the same certificate would leave one
    // entry here. The size is also asserted because the next line reads both elements.
    ASSERT_EQ(2u, order.size());
    EXPECT_NE(order[0], order[1]);
    // Either order is accepted, as the store decides it. Together with the inequality above, this
    // means each twin appears once.
    for (const std::string& subject : order)
        EXPECT_TRUE(subject == "Twin Alpha" || subject == "Twin Beta") << subject;

    UniqueCert a = CreateFixtureContext("twin-a");
    UniqueCert b = CreateFixtureContext("twin-b");
    UniqueCert other = CreateFixtureContext("alice");
    const DWORD encoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
    // CertCompareCertificate looks at the issuer and serial number only, so it calls the twins
    // equal although their subjects differ. The last check shows that it can tell certificates
    // apart: alice has the same issuer as the twins.
    EXPECT_TRUE(CertCompareCertificate(encoding, a.get()->pCertInfo, b.get()->pCertInfo));
    EXPECT_FALSE(CertCompareCertificate(encoding, a.get()->pCertInfo, other.get()->pCertInfo));
}

TEST(Stores, EnumerationOrderListsEveryCertificateOnce)
{
    const std::vector<std::string> names = {"alice", "bob", "carol", "dave", "erin", "frank"};
    UniqueStore store = MakeMemoryStore(names);
    std::vector<std::string> order = EnumerationOrder(store.get());
    std::vector<std::string> expected = {"Alice Example", "Bob Example",  "Carol Example",
                                         "Dave Example",  "Erin Example", "Frank Example"};
    // Sorting removes the store's own order, which is not promised, and leaves a comparison of the
    // contents: a missing or doubled certificate still shows.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(expected, order);
}

TEST(Stores, SameFixtureTwiceGivesTwoEntries)
{
    // The two entries are the same certificate byte for byte, so this would give one entry if the
    // second add reused or replaced the first.
    UniqueStore store = MakeMemoryStore({"bob", "bob"});
    EXPECT_EQ((std::vector<std::string>{"Bob Example", "Bob Example"}),
              EnumerationOrder(store.get()));
}

// What the test still holds of a store when it closes it.
struct Held
{
    std::vector<UniqueCert> contexts;
    UniqueStore handle;
};

// Wraps references to contexts for a case that holds no second store handle.
Held Contexts(std::vector<UniqueCert> contexts)
{
    return Held{std::move(contexts), UniqueStore()};
}

// What a leak check on a store of three certificates reports, by what is
// still held when the store is closed.
TEST(LeakCheck, CatchesEveryLiveReference)
{
    // `take` gets the filled store and returns what it goes on holding; `clean` is the result
    // CloseStoreChecked must then give. The cases come in pairs, held and released, so the check
    // is shown to pass as well as to fail.
    struct
    {
        const char* held;
        bool clean;
        std::function<Held(HCERTSTORE)> take;
    } cases[] = {
        {"nothing", true, [](HCERTSTORE) { return Held(); }},
        {"the context AddFixture returned", false,
         [](HCERTSTORE store)
         {
             std::vector<UniqueCert> contexts;
             contexts.push_back(AddFixture(store, "dave"));
             return Contexts(std::move(contexts));
         }},
        {"the references of EnumerateCertificates", false,
         [](HCERTSTORE store) { return Contexts(EnumerateCertificates(store)); }},
        {"released references of EnumerateCertificates", true,
         [](HCERTSTORE store)
         {
             // The returned vector is a temporary, destroyed at the end of this statement, so its
             // references are gone before the store is closed.
             EnumerateCertificates(store);
             return Held();
         }},
        // The enumeration's own reference, when it is stopped early.
        {"an enumeration stopped after one certificate", false,
         [](HCERTSTORE store)
         {
             std::vector<UniqueCert> contexts;
             // Only a further call with this context would free it. As none follows, the reference
             // belongs to the caller, and UniqueCert takes it over.
             contexts.emplace_back(CertEnumCertificatesInStore(store, nullptr));
             return Contexts(std::move(contexts));
         }},
        // Run to its end, the enumeration gives every reference back.
        {"an enumeration run to its end", true,
         [](HCERTSTORE store)
         {
             PCCERT_CONTEXT current = nullptr;
             // Each call frees the context passed to it, and the last one returns null. The empty
             // body therefore leaves nothing to release.
             while ((current = CertEnumCertificatesInStore(store, current)) != nullptr)
             {
             }
             return Held();
         }},
        // Another handle counts like a context.
        {"a second handle to the store", false,
         [](HCERTSTORE store) {
             return Held{{}, UniqueStore(CertDuplicateStore(store))};
         }},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.held);
        UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
        // Must stay alive across the close below: a temporary would free its references first, and
        // the leaking cases would pass as clean.
        Held held = c.take(store.get());
        EXPECT_EQ(c.clean, CloseStoreChecked(std::move(store)));
        // CloseStoreChecked has taken the handle out even where it reports a leak, so the
        // destructor does not close it a second time.
        EXPECT_FALSE(store);
        // Freed after the close: the store goes with the last of them.
    }
}

TEST(LeakCheck, PassesOnceTheLeakedReferenceIsFreed)
{
    UniqueStore store = MakeMemoryStore({"alice"});
    UniqueCert leaked = AddFixture(store.get(), "bob");
    EXPECT_FALSE(CloseStoreChecked(std::move(store)));
    // The leaked context keeps its store alive: check that same store again.
    UniqueStore again(CertDuplicateStore(leaked.get()->hCertStore));
    // Freed only now: until `again` had its own handle, this context was the last thing that kept
    // the store alive, and its hCertStore would have been stale. With it gone, `again` is the only
    // reference.
    leaked.reset();
    EXPECT_TRUE(CloseStoreChecked(std::move(again)));
}

TEST(GdiCount, MovesByExactlyTheObjectsMade)
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    // ntdll exports wine_get_version only under Wine, so elsewhere the test is skipped, where
    // CountGdiObjects returns -1.
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version"))
        GTEST_SKIP() << "counts only Wine's GDI handle table";
    // Under Wine the table must be found, whatever the architecture.
    ASSERT_GE(CountGdiObjects(), 0);
    // The first DC of the process adds lasting stock objects: make one first.
    DeleteDC(CreateCompatibleDC(nullptr));

    // The baseline comes after the first DC, or its lasting objects would be counted as ours.
    const int before = CountGdiObjects();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 1, nullptr);
    HRGN region = CreateRectRgn(0, 0, 10, 10);
    HDC dc = CreateCompatibleDC(nullptr);
    // Pen, brush, bitmap, region and DC: five objects, of five kinds, each of which must take one
    // entry of the table.
    EXPECT_EQ(before + 5, CountGdiObjects());

    // One object is deleted and counted alone, to show that the count falls by one at a time; the
    // other four then bring it back to the baseline.
    DeleteObject(pen);
    EXPECT_EQ(before + 4, CountGdiObjects());
    DeleteObject(brush);
    DeleteObject(bitmap);
    DeleteObject(region);
    DeleteDC(dc);
    EXPECT_EQ(before, CountGdiObjects());
}

#if defined(_WIN64)
// The high-memory run is only worth its time if what our code points at
// really lies above 4 GB: the stack, new and malloc, and what the system
// allocates for us. A block that the system's start-up code frees later may
// now and then be reused below 4 GB; nearly every one must lie above.
TEST(HighMemory, WhatTheTestsPointAtLiesAbove4Gigabytes)
{
    char value[8] = {};
    // A return of 0 covers both an unset and an empty variable, so the run has to be asked for
    // with exactly "1".
    if (GetEnvironmentVariableA("PELLAVIN_HIGH_MEMORY", value, sizeof value) == 0 ||
        std::strcmp(value, "1") != 0)
        GTEST_SKIP() << "runs with PELLAVIN_HIGH_MEMORY=1";
    // 2 to the power of 32, the first address that does not fit in 32 bits. A pointer at or above
    // it changes when cut to 32 bits, so such a mistake shows.
    constexpr ULONG_PTR kFourGigabytes = 0x100000000ull;
    const auto above = [](const void* p)
    { return reinterpret_cast<ULONG_PTR>(p) >= kFourGigabytes; };
    constexpr int kBlocks = 100;
    constexpr int kMostBelow = 5;

    // Its own address stands for the stack; the value is not used.
    int onStack = 0;
    EXPECT_TRUE(above(&onStack));

    // One kind of memory with its matching pair of functions. Plain function pointers are enough
    // because none of the lambdas captures anything.
    struct Case
    {
        const char* what;
        void* (*allocate)();
        void (*release)(void*);
    };
    const Case cases[] = {
        {"new", [] { return static_cast<void*>(new int(0)); },
         [](void* p) { delete static_cast<int*>(p); }},
        {"malloc", [] { return std::malloc(16); }, [](void* p) { std::free(p); }},
        {"the process heap", [] { return HeapAlloc(GetProcessHeap(), 0, 16); },
         [](void* p) { HeapFree(GetProcessHeap(), 0, p); }},
        {"a certificate context",
         [] {
             return const_cast<void*>(
                 static_cast<const void*>(CreateFixtureContext("alice").release()));
         },
         [](void* p) { CertFreeCertificateContext(static_cast<PCCERT_CONTEXT>(p)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The blocks are kept until all are made. Freed one by one, a single low block could be
        // handed out again and again and be counted each time.
        std::vector<void*> blocks;
        int below = 0;
        for (int i = 0; i < kBlocks; ++i)
        {
            blocks.push_back(c.allocate());
            // A failed allocation is null, which counts as below, so a run of failures breaks the
            // limit and does not pass unseen.
            below += above(blocks.back()) ? 0 : 1;
        }
        EXPECT_LE(below, kMostBelow) << "of " << kBlocks;
        for (void* block : blocks)
            c.release(block);
    }
}
#endif

TEST(ImageLists, DeadHandleIsTold)
{
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24, 0, 1);
    ASSERT_NE(nullptr, list);
    // The list was made with room for 0 images and none was added, so the answer cannot rest on
    // its image count.
    EXPECT_TRUE(IsImageListAlive(list)) << "alive though empty";
    ImageList_Destroy(list);
    EXPECT_FALSE(IsImageListAlive(list));
    EXPECT_FALSE(IsImageListAlive(nullptr));
}

// A report list view in a hidden window of its own.
class ListViewHelpers : public testing::Test
{
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX init = {sizeof init, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        // Counted before the first window of the fixture, so that TearDown can ask for the same
        // number again.
        m_windowsBefore = CountThreadWindows();
        m_parent = CreateWindowExA(0, "STATIC", "parent", WS_POPUP, 0, 0, 400, 300, nullptr,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, m_parent);
        // The list is a child of the hidden parent and goes with it. Without LVS_SINGLESEL it
        // allows several selected rows, which the test below needs.
        m_list =
            CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0,
                            400, 300, m_parent, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, m_list);
    }

    // Runs even if an ASSERT in SetUp failed, hence the check for a parent. Destroying the parent
    // also destroys the list and its header; a window left over from the test body shows in the
    // count.
    void TearDown() override
    {
        if (m_parent)
            DestroyWindow(m_parent);
        EXPECT_EQ(m_windowsBefore, CountThreadWindows());
    }

    void AddColumn(int index, const char* title, int width)
    {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char*>(title);
        column.cx = width;
        SendMessageA(m_list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
    }

    // Appends a row: with n rows present the new index is n. The message that inserts an item
    // fills column 0 only and wants iSubItem at 0, so the second text follows in a message of its
    // own, with iSubItem raised to 1 only after the insert.
    void AddRow(const char* label, const std::string& second)
    {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = ItemCount(m_list);
        item.pszText = const_cast<char*>(label);
        const int row = static_cast<int>(
            SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        item.iSubItem = 1;
        item.pszText = const_cast<char*>(second.c_str());
        SendMessageA(m_list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    }

    int m_windowsBefore = 0;
    HWND m_parent = nullptr; // owned: destroyed in TearDown with its children
    HWND m_list = nullptr;
};

TEST_F(ListViewHelpers, ReadBackWhatWasWritten)
{
    AddColumn(0, "Issued to", 120);
    AddColumn(1, "Issued by", 80);
    // The parent, the list and the list's header.
    EXPECT_EQ(m_windowsBefore + 3, CountThreadWindows());
    // Long enough to make ItemText go beyond its first buffer, so a cut text would show as a
    // difference.
    const std::string longText(700, 'x');
    AddRow("first", "one");
    AddRow("second", longText);
    AddRow("third", "");

    EXPECT_EQ(2, ColumnCount(m_list));
    EXPECT_EQ("Issued by", ColumnTitle(m_list, 1));
    EXPECT_EQ(120, ColumnWidth(m_list, 0));
    EXPECT_EQ(3, ItemCount(m_list));
    EXPECT_EQ("second", ItemText(m_list, 1, 0));
    EXPECT_EQ(longText, ItemText(m_list, 1, 1)) << "longer than the first buffer";
    EXPECT_EQ("", ItemText(m_list, 2, 1));
    // AddRow sets no image, and a row without one reads as index 0.
    EXPECT_EQ(0, ItemImage(m_list, 0));

    EXPECT_TRUE(SelectedRows(m_list).empty());
    // Rows 0 and 2, with row 1 left out, so that a helper which returned a range or only the first
    // selected row would fail.
    ASSERT_TRUE(SetSelected(m_list, 0, true));
    ASSERT_TRUE(SetSelected(m_list, 2, true));
    EXPECT_EQ((std::vector<int>{0, 2}), SelectedRows(m_list));
    ASSERT_TRUE(SetSelected(m_list, -1, false));
    EXPECT_TRUE(SelectedRows(m_list).empty()) << "row -1 clears every row";

    // The focus is set after the selection has been cleared, so the two are seen to be separate
    // states. The mask in the last check leaves other state bits out of the comparison.
    ASSERT_TRUE(SetFocused(m_list, 1));
    EXPECT_EQ(1, FocusedRow(m_list));
    EXPECT_EQ(static_cast<UINT>(LVIS_FOCUSED), ItemState(m_list, 1, LVIS_FOCUSED));
}

// An in-memory dialog template: caption, OK (default), Cancel, a disabled
// button, and a button that opens a message box.
const int kDisabledButton = 100;
const int kInnerBoxButton = 101;
const char* const kDialogCaption = "Support Test Dialog";
const char* const kInnerCaption = "Inner Box";

// Copies the NUL too, because the test comes after the push: L"OK" adds 3 words and an empty text
// adds 1.
void Append(std::vector<WORD>& data, const wchar_t* text)
{
    do
        data.push_back(static_cast<WORD>(*text));
    while (*text++);
}

// Low word first, as a DWORD lies in memory on Windows: 0x00010002 becomes 0x0002, 0x0001.
void AppendDword(std::vector<WORD>& data, DWORD value)
{
    data.push_back(LOWORD(value));
    data.push_back(HIWORD(value));
}

// Builds a DLGTEMPLATE with its items as a run of words, in the order the dialog manager reads
// them: styles, item count, position and size, menu, class and caption, then each button. A word
// too many or too few shifts all that follows.
std::vector<WORD> TestDialogTemplate()
{
    struct Button
    {
        int id;
        const wchar_t* text;
        DWORD style;
        short x;
    } buttons[] = {
        {IDOK, L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 5},
        {IDCANCEL, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 60},
        {kDisabledButton, L"Disabled", BS_PUSHBUTTON | WS_DISABLED, 115},
        {kInnerBoxButton, L"Inner", BS_PUSHBUTTON | WS_TABSTOP, 170},
    };
    std::vector<WORD> data;
    // DS_SETFONT is not among the styles, so no font size or name may follow the caption.
    AppendDword(data, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE);
    AppendDword(data, 0);
    // Taken from the array, because the dialog manager reads exactly this many items: a button
    // added above is counted without further change.
    data.push_back(static_cast<WORD>(sizeof buttons / sizeof buttons[0]));
    for (short value : {0, 0, 230, 40})
        data.push_back(static_cast<WORD>(value));
    data.push_back(0); // no menu
    data.push_back(0); // the dialog class
    // Widens char by char, which is right for ASCII captions only.
    std::wstring caption(kDialogCaption, kDialogCaption + std::strlen(kDialogCaption));
    Append(data, caption.c_str());
    for (const Button& button : buttons)
    {
        // The header takes 11 words and the caption 19 + 1, which makes 31, so one word is added
        // and the first button starts at word 32. That button takes 15 words and ends at 47, so
        // the second starts at 48.
        if (data.size() % 2)
            data.push_back(0); // items start on a DWORD
        AppendDword(data, WS_CHILD | WS_VISIBLE | button.style);
        AppendDword(data, 0);
        for (short value : {button.x, short(20), short(50), short(14)})
            data.push_back(static_cast<WORD>(value));
        data.push_back(static_cast<WORD>(button.id));
        // 0xFFFF says that a predefined class number follows in place of a class name.
        data.push_back(0xFFFF);
        data.push_back(0x0080); // the button class
        Append(data, button.text);
        data.push_back(0); // no creation data
    }
    return data;
}

// Ends the dialog with the identifier of the button, which becomes the result of RunTestDialog.
// Esc and Close in the system menu also arrive as IDCANCEL, and Enter as the default button's
// IDOK. The disabled button is handled as well, so a click that got through would give 100 and not
// the expected result.
INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam))
    {
    case IDOK:
    case IDCANCEL:
    case kDisabledButton:
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case kInnerBoxButton:
        // Runs a second modal loop inside this handler: the call returns only when the box is
        // closed, and the dialog, as its owner, is disabled until then.
        MessageBoxA(dialog, "inner", kInnerCaption, MB_OK);
        return TRUE;
    }
    return FALSE;
}

// Blocks until the dialog ends, so whatever is to end it must be scheduled before the call. The
// template lives in `data` for the whole of it.
INT_PTR RunTestDialog()
{
    std::vector<WORD> data = TestDialogTemplate();
    return DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                   reinterpret_cast<LPCDLGTEMPLATEA>(data.data()), nullptr,
                                   TestDialogProc, 0);
}

// Ways a person ends a dialog, and what DialogBox then returns.
TEST(ModalDriver, EndsADialogEachWayAPersonWould)
{
    struct
    {
        const char* how;
        std::function<bool(HWND)> act;
        INT_PTR result;
    } cases[] = {
        {"OK button", [](HWND d) { return ClickButton(d, IDOK); }, IDOK},
        {"Cancel button", [](HWND d) { return ClickButton(d, IDCANCEL); }, IDCANCEL},
        {"Esc", [](HWND) { return PressKey(nullptr, VK_ESCAPE); }, IDCANCEL},
        // Enter goes to the default push button.
        {"Enter", [](HWND) { return PressKey(nullptr, VK_RETURN); }, IDOK},
        {"system menu Close", [](HWND d) { return CloseWithSysCommand(d); }, IDCANCEL},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        // Fresh for each case. The step writes it by reference while RunTestDialog is still
        // running, and it is read after that returns.
        bool disabledRefused = false;
        ModalSchedule schedule = ScheduleOnModalLoop(
            [&]
            {
                HWND dialog = FindDialogByCaption(kDialogCaption);
                // False means not done yet, and the step is tried again. The dialog may not exist
                // at the first try.
                if (!dialog)
                    return false;
                // Tried before the real action, while the dialog is still there. Had the click
                // worked, the dialog would end with 100 and the result check would fail too.
                disabledRefused = !ClickButton(dialog, kDisabledButton);
                return c.act(dialog);
            });
        EXPECT_EQ(c.result, RunTestDialog());
        EXPECT_TRUE(schedule.Finished());
        EXPECT_TRUE(disabledRefused) << "a disabled button cannot be clicked";
        EXPECT_EQ(nullptr, FindDialogByCaption(kDialogCaption));
    }
}

TEST(ModalDriver, ClosesAMessageBox)
{
    std::string text;
    ModalSchedule schedule = ScheduleOnModalLoop(
        [&]
        {
            HWND box = FindDialogByCaption("Support Test Box");
            if (!box)
                return false;
            // Read before the click, as the box and its controls are gone afterwards. The text of
            // a message box is the control with identifier 0xFFFF.
            text = WindowText(GetDlgItem(box, 0xFFFF));
            return ClickButton(box, IDOK);
        });
    // Two buttons, so that IDOK tells which one was pressed: a box with OK alone returns IDOK for
    // Esc as well.
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, "Close me", "Support Test Box", MB_OKCANCEL));
    EXPECT_TRUE(schedule.Finished());
    EXPECT_EQ("Close me", text);
}

// Steps follow the modal loops as they nest: a message box over the dialog.
TEST(ModalDriver, FollowsNestedModalLoops)
{
    HWND dialogSeen = nullptr;
    HWND boxOwner = nullptr;
    bool foundByOwner = false;
    // Three steps in a fixed order: open the box, close it, end the dialog. The last one waits
    // until the box is gone, because the dialog stays disabled while the box is up and its OK
    // button would not answer as it does for a person.
    ModalSchedule schedule = ScheduleOnModalLoop({
        [&]
        {
            // Kept for the later steps, which compare the box's owner with it and click its OK
            // button.
            dialogSeen = FindDialogByCaption(kDialogCaption);
            return dialogSeen && ClickButton(dialogSeen, kInnerBoxButton);
        },
        [&]
        {
            HWND box = FindDialogByCaption(kInnerCaption);
            if (!box)
                return false;
            // Both lookups come before the click, while the box still exists; the checks on them
            // wait until the loops have ended.
            boxOwner = GetWindow(box, GW_OWNER);
            // The dialog and the message box share the class #32770, so only the owner tells them
            // apart here.
            foundByOwner = FindTopLevel("#32770", dialogSeen) == box;
            return ClickButton(box, IDOK);
        },
        [&] { return !FindDialogByCaption(kInnerCaption) && ClickButton(dialogSeen, IDOK); },
    });
    EXPECT_EQ(IDOK, RunTestDialog());
    EXPECT_TRUE(schedule.Finished());
    EXPECT_EQ(dialogSeen, boxOwner);
    EXPECT_TRUE(foundByOwner);
}

// A function of its own, so that the caller can run it as the statement expected to fail.
// MessageBoxA returns only because the timeout ends its loop. If TimedOut() were false, a second
// failure would be recorded, and EXPECT_NONFATAL_FAILURE accepts just one.
void StepThatNeverSucceeds()
{
    ModalSchedule schedule = ScheduleOnModalLoop([] { return false; }, 20, 300);
    MessageBoxA(nullptr, "nobody clicks", "Stuck Box", MB_OK);
    EXPECT_TRUE(schedule.TimedOut());
}

TEST(ModalDriver, TimeoutFailsTheTestAndEndsTheLoop)
{
    EXPECT_NONFATAL_FAILURE(StepThatNeverSucceeds(), "not done within 300 ms");
    // The failure message alone would not show that the box was closed; this does.
    EXPECT_EQ(nullptr, FindDialogByCaption("Stuck Box"));
}

// The schedule is destroyed at once, with no modal loop in which its step could run, and must
// report the step as undone.
void ScheduleWithoutALoop()
{
    ModalSchedule schedule = ScheduleOnModalLoop([] { return true; });
}

TEST(ModalDriver, UndoneStepsFailTheTest)
{
    EXPECT_NONFATAL_FAILURE(ScheduleWithoutALoop(), "step 1 of 1 undone");
    ModalSchedule cancelled = ScheduleOnModalLoop([] { return true; });
    // After Cancel the undone step is no longer a failure: this schedule is destroyed outside
    // EXPECT_NONFATAL_FAILURE, so a report would fail the test. It still does not count as
    // finished.
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.Finished());
}

} // namespace
