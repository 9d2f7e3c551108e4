// The application's settings, in the registry after SetRegistryKey and in an
// INI file without: each case written and read back through CWinApp, and what
// it left checked in the real registry key or the real file.
#include "StringPrinters.h"

#include <afxwin.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pellavin::test
{
// ProfileSpelling.cpp: the members called from a file where winbase.h's
// macros are gone.
UINT GetProfileIntUnrenamed(CWinApp& app, LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
// These two and the declaration above stand outside the unnamed namespace: inside it they would
// name new functions local to this file, and the calls would not link to the definitions in the
// other one.
CString GetProfileStringUnrenamed(CWinApp& app, LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                  LPCTSTR lpszDefault);
BOOL WriteProfileStringUnrenamed(CWinApp& app, LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                 LPCTSTR lpszValue);

namespace
{

// With the registry store these names make the path Software\Pellavin tests\Profile test\Last
// choice. The cleanup and several checks spell parts of it as literals, so a change here has to be
// made there too.
const TCHAR kCompany[] = _T("Pellavin tests");
const TCHAR kApplication[] = _T("Profile test");
const TCHAR kSection[] = _T("Last choice");
// Narrow, because it is handed to the ANSI file functions; MakeApp converts it to TCHAR. It has no
// folder, and Windows keeps such an INI file in the Windows folder.
const char kIniName[] = "pellavin_profile_test.ini";

// Gives the full path at which a bare INI file name ends up, so the tests can open or delete the
// file without the profile functions.
std::string WindowsFolderPath(const char* pszName)
{
    char szFolder[MAX_PATH] = {};
    GetWindowsDirectoryA(szFolder, MAX_PATH);
    return std::string(szFolder) + "\\" + pszName;
}

// Whatever the tests leave goes before and after each of them: the
// company's registry key and the INI files.
class ProfileCleanup
{
public:
    // Cleaning first matters when an earlier run ended before its destructor ran: a value left
    // then could make a read pass though the write failed.
    ProfileCleanup() { Clean(); }
    // The tests declare this object before the application object, so it is destroyed after it and
    // clears the stores once the application is gone.
    ~ProfileCleanup() { Clean(); }
    // A copy's destructor would empty the stores in the middle of a test.
    ProfileCleanup(const ProfileCleanup&) = delete;
    ProfileCleanup& operator=(const ProfileCleanup&) = delete;

private:
    // The results are ignored, since a key or file that does not exist is the normal case before a
    // test.
    static void Clean()
    {
        // Takes the company's key with its subkeys, so both the "Profile test" and the
        // "framework_tests" applications are covered.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Pellavin tests");
        DeleteFileA(WindowsFolderPath(kIniName).c_str());
        // This file belongs to CNamesApp when it sets no registry key; its name comes from the
        // test program's own.
        DeleteFileA(WindowsFolderPath("framework_tests.INI").c_str());
    }
};

// The whole file, as bytes.
std::string ReadFileBytes(const std::string& path)
{
    // A file that cannot be opened gives the same empty string as an empty file. The tests rely on
    // that to say that nothing was written.
    std::string bytes;
    // OPEN_EXISTING keeps the check itself from creating the file whose absence it may have to
    // prove.
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD nRead = 0;
    // At the end of the file ReadFile succeeds with zero bytes, so the count has to be tested as
    // well as the result. A file of 5000 bytes takes reads of 4096, 904 and 0.
    while (ReadFile(hFile, buffer, sizeof(buffer), &nRead, nullptr) && nRead > 0)
        bytes.append(buffer, nRead);
    CloseHandle(hFile);
    return bytes;
}

// A value under the application's section as the registry holds it.
struct RegistryValue
{
    // Kept apart from data because a value may exist and hold no bytes, as the empty binary entry
    // does.
    bool found = false;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Reads through the registry functions and not through CWinApp, so a fault shared by the class's
// writing and reading would still show.
RegistryValue ReadRegistryValue(LPCTSTR lpszEntry)
{
    RegistryValue value;
    CString strPath;
    strPath.Format(_T("Software\\%s\\%s\\%s"), kCompany, kApplication, kSection);
    HKEY hKey = nullptr;
    // A missing section key and a missing value in an existing key both come back with found
    // false.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return value;
    DWORD cbData = 0;
    // The first query passes no buffer and yields the type and the size in bytes; the second
    // fetches the data into a vector of that size.
    if (RegQueryValueEx(hKey, lpszEntry, nullptr, &value.type, nullptr, &cbData) == ERROR_SUCCESS)
    {
        value.data.resize(cbData);
        // For a value of no bytes the vector is empty and a null pointer is passed; the query
        // still succeeds and sets found.
        value.found = RegQueryValueEx(hKey, lpszEntry, nullptr, &value.type,
                                      value.data.empty() ? nullptr : value.data.data(),
                                      &cbData) == ERROR_SUCCESS;
    }
    RegCloseKey(hKey);
    return value;
}

// Opens the key without creating it, so asking leaves the registry as it was.
bool SectionKeyExists()
{
    CString strPath;
    strPath.Format(_T("Software\\%s\\%s\\%s"), kCompany, kApplication, kSection);
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

// The bytes in the order a REG_DWORD has in memory, lowest first: 42 gives 2A 00 00 00, and
// 0xFFFFFFF9 gives F9 FF FF FF.
std::vector<BYTE> DwordBytes(DWORD dw)
{
    return {static_cast<BYTE>(dw), static_cast<BYTE>(dw >> 8), static_cast<BYTE>(dw >> 16),
            static_cast<BYTE>(dw >> 24)};
}

// The terminator counts, as it is stored with a REG_SZ value. "Alice Example" is 13 characters and
// makes 14 TCHARs; an empty string still makes one.
std::vector<BYTE> StringBytes(LPCTSTR psz)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(psz);
    return std::vector<BYTE>(p, p + (_tcslen(psz) + 1) * sizeof(TCHAR));
}

// i * 7 alone would repeat after 256 bytes; adding i / 256 makes neighbouring blocks differ, so a
// lost or doubled block shows. Byte 0 is 0, while byte 256 is 1792 + 1, cut to 1.
std::vector<BYTE> Pattern(size_t nBytes)
{
    std::vector<BYTE> bytes(nBytes);
    for (size_t i = 0; i < nBytes; ++i)
        bytes[i] = static_cast<BYTE>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// The binary entry read back, its buffer freed as the documentation asks.
struct BinaryRead
{
    // The result and the null pointer are recorded separately from the bytes, since an empty
    // vector alone cannot tell a missing entry from one with no data.
    BOOL result = FALSE;
    bool nullData = true;
    std::vector<BYTE> data;
};

// Starts both output arguments at values a proper call has to replace, then copies the data out so
// that the callers own no raw buffer.
BinaryRead ReadBinary(CWinApp& app, LPCTSTR lpszEntry)
{
    BinaryRead read;
    // The address 1 serves as a marker and is neither read nor freed below, which is why each use
    // of pData tests for it first.
    LPBYTE pData = reinterpret_cast<LPBYTE>(1); // overwritten whatever happens
    UINT nBytes = 12345;
    read.result = app.GetProfileBinary(kSection, lpszEntry, &pData, &nBytes);
    read.nullData = pData == nullptr;
    if (pData != nullptr && pData != reinterpret_cast<LPBYTE>(1))
        read.data.assign(pData, pData + nBytes);
    else if (pData == reinterpret_cast<LPBYTE>(1))
        ADD_FAILURE() << "GetProfileBinary left *ppData as it was";
    // A null pointer has to come with a count of zero; the 12345 set above would show up here if
    // the count were left untouched.
    EXPECT_TRUE(pData != nullptr || nBytes == 0);
    // The buffer was allocated with new[], so it needs delete[]; a null pointer is harmless there.
    if (pData != reinterpret_cast<LPBYTE>(1))
        delete[] pData;
    return read;
}

// Selects how MakeApp prepares the application and which of the two checks the round-trip test
// makes.
enum class Store
{
    Registry,
    Ini
};

// An application object whose settings go to the store given, as a
// program's do after SetRegistryKey or with its own m_pszProfileName.
std::unique_ptr<CWinApp> MakeApp(Store store)
{
    // The name given here becomes the key below the company's, where ReadRegistryValue and
    // SectionKeyExists look for the section.
    auto app = std::make_unique<CWinApp>(kApplication);
    if (store == Store::Registry)
    {
        app->SetRegistryKey(kCompany);
    }
    else
    {
        // The member is a C runtime allocation owned by the application, so it is released with
        // free and replaced by a _tcsdup copy. free accepts a null pointer, so a name not yet set
        // does no harm.
        free(const_cast<LPTSTR>(app->m_pszProfileName));
        // The temporary CString lives to the end of this statement, long enough for _tcsdup to
        // copy its text.
        app->m_pszProfileName = _tcsdup(CString(kIniName));
    }
    return app;
}

// One entry, tried in both stores: writeAndRead runs for each, checkRegistry after the registry
// pass, and iniLine is looked for after the INI pass.
struct ProfileCase
{
    const char* what;
    // Writes the entry (or nothing); reads it back and checks the value.
    std::function<void(CWinApp& app)> writeAndRead;
    // What the store holds afterwards: the registry value, or the INI
    // file's line; null: the entry is not there at all.
    std::function<void()> checkRegistry;
    // With null the loop does not search the file's text. That also covers the 3000-character
    // string, which is present but not compared as a line.
    const char* iniLine;
};

// The writing and reading go through the application, the checks after them past it. A value that
// round-trips but is stored in another form therefore still fails.
TEST(ProfileTest, EachKindOfEntryRoundTripsThroughTheRegistryAndTheIniFile)
{
    // Picked for the edges of a byte: no bits, the lowest bit, the top bit clear and set, and all
    // bits. In the INI form they give AA, BA, PH, AI and PP.
    const std::vector<BYTE> small = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    // At two letters a byte this takes 24000 characters, below the limit of an INI line, so it has
    // to work in both stores.
    const std::vector<BYTE> large = Pattern(12000);
    const ProfileCase cases[] = {
        {"an int",
         [](CWinApp& app)
         {
             // The default in the read differs from the value written, so a read that finds
             // nothing cannot pass.
             EXPECT_TRUE(app.WriteProfileInt(kSection, _T("Count"), 42));
             EXPECT_EQ(app.GetProfileInt(kSection, _T("Count"), 5), 42u);
         },
         []
         {
             const RegistryValue v = ReadRegistryValue(_T("Count"));
             EXPECT_TRUE(v.found);
             EXPECT_EQ(v.type, static_cast<DWORD>(REG_DWORD));
             EXPECT_EQ(v.data, DwordBytes(42));
         },
         "Count=42"},
        // GetProfileInt's UINT holds the negative number's bits.
        {"a negative int",
         [](CWinApp& app)
         {
             EXPECT_TRUE(app.WriteProfileInt(kSection, _T("Offset"), -7));
             // The function returns a UINT, 0xFFFFFFF9 here; the cast to int gives -7 again.
             EXPECT_EQ(static_cast<int>(app.GetProfileInt(kSection, _T("Offset"), 0)), -7);
         },
         [] { EXPECT_EQ(ReadRegistryValue(_T("Offset")).data, DwordBytes(0xFFFFFFF9u)); },
         "Offset=-7"},
        {"a missing int gives the default",
         [](CWinApp& app) { EXPECT_EQ(app.GetProfileInt(kSection, _T("Nothing"), 5), 5u); },
         [] { EXPECT_FALSE(ReadRegistryValue(_T("Nothing")).found); }, nullptr},
        {"a string",
         [](CWinApp& app)
         {
             EXPECT_TRUE(app.WriteProfileString(kSection, _T("Subject"), _T("Alice Example")));
             EXPECT_EQ(app.GetProfileString(kSection, _T("Subject"), _T("none")),
                       CString(_T("Alice Example")));
         },
         []
         {
             const RegistryValue v = ReadRegistryValue(_T("Subject"));
             EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
             EXPECT_EQ(v.data, StringBytes(_T("Alice Example")));
         },
         "Subject=Alice Example"},
        {"an empty string is there, not missing",
         [](CWinApp& app)
         {
             EXPECT_TRUE(app.WriteProfileString(kSection, _T("Empty"), _T("")));
             // The default "none" would come back if an empty value were taken for a missing one.
             EXPECT_EQ(app.GetProfileString(kSection, _T("Empty"), _T("none")), CString());
         },
         [] { EXPECT_EQ(ReadRegistryValue(_T("Empty")).data, StringBytes(_T(""))); }, "Empty="},
        {"a missing string gives the default, or an empty one without",
         [](CWinApp& app)
         {
             EXPECT_EQ(app.GetProfileString(kSection, _T("Nothing"), _T("none")),
                       CString(_T("none")));
             EXPECT_EQ(app.GetProfileString(kSection, _T("Nothing")), CString());
         },
         [] { EXPECT_FALSE(ReadRegistryValue(_T("Nothing")).found); }, nullptr},
        {"a long string",
         [](CWinApp& app)
         {
             // Built from a narrow std::string and converted by CString, so the case compiles for
             // either character set.
             const CString strLong(CString(std::string(3000, 'x').c_str()));
             EXPECT_TRUE(app.WriteProfileString(kSection, _T("Long"), strLong));
             EXPECT_EQ(app.GetProfileString(kSection, _T("Long")), strLong);
         },
         [] { EXPECT_EQ(ReadRegistryValue(_T("Long")).data.size(), 3001 * sizeof(TCHAR)); },
         nullptr},
        {"a string deleted with a null value",
         [](CWinApp& app)
         {
             // The entry is written first so that the null value has something to delete;
             // otherwise the default would come back whatever the second call did.
             EXPECT_TRUE(app.WriteProfileString(kSection, _T("Gone"), _T("soon")));
             EXPECT_TRUE(app.WriteProfileString(kSection, _T("Gone"), nullptr));
             EXPECT_EQ(app.GetProfileString(kSection, _T("Gone"), _T("none")), CString(_T("none")));
         },
         [] { EXPECT_FALSE(ReadRegistryValue(_T("Gone")).found); }, nullptr},
        {"binary data",
         [small](CWinApp& app)
         {
             // The captured vector is const inside the lambda, while WriteProfileBinary takes a
             // pointer to writable bytes; hence the copy.
             std::vector<BYTE> data = small;
             EXPECT_TRUE(app.WriteProfileBinary(kSection, _T("Thumbprint"), data.data(),
                                                static_cast<UINT>(data.size())));
             const BinaryRead read = ReadBinary(app, _T("Thumbprint"));
             EXPECT_TRUE(read.result);
             EXPECT_EQ(read.data, small);
         },
         [small]
         {
             const RegistryValue v = ReadRegistryValue(_T("Thumbprint"));
             EXPECT_EQ(v.type, static_cast<DWORD>(REG_BINARY));
             EXPECT_EQ(v.data, small);
         },
         // Two letters a byte, the low four bits first.
         "Thumbprint=AABAPHAIPP"},
        {"empty binary data is there, with no bytes",
         [](CWinApp& app)
         {
             // Gives the call a valid address although the count is zero.
             BYTE unused = 0;
             EXPECT_TRUE(app.WriteProfileBinary(kSection, _T("None"), &unused, 0));
             const BinaryRead read = ReadBinary(app, _T("None"));
             EXPECT_TRUE(read.result);
             EXPECT_TRUE(read.data.empty());
         },
         []
         {
             const RegistryValue v = ReadRegistryValue(_T("None"));
             EXPECT_TRUE(v.found);
             EXPECT_EQ(v.type, static_cast<DWORD>(REG_BINARY));
             EXPECT_TRUE(v.data.empty());
         },
         "None="},
        {"large binary data",
         [large](CWinApp& app)
         {
             std::vector<BYTE> data = large;
             EXPECT_TRUE(app.WriteProfileBinary(kSection, _T("Large"), data.data(),
                                                static_cast<UINT>(data.size())));
             const BinaryRead read = ReadBinary(app, _T("Large"));
             EXPECT_TRUE(read.result);
             EXPECT_EQ(read.data, large);
         },
         [large] { EXPECT_EQ(ReadRegistryValue(_T("Large")).data, large); }, nullptr},
        // An INI line holds 32767 characters, two a byte; the registry more.
        {"binary data too large for an INI line",
         [](CWinApp& app)
         {
             // 16384 bytes need 32768 letters, one more than the line can hold.
             std::vector<BYTE> data = Pattern(16384);
             const BOOL bWritten = app.WriteProfileBinary(kSection, _T("Huge"), data.data(),
                                                          static_cast<UINT>(data.size()));
             const BinaryRead read = ReadBinary(app, _T("Huge"));
             // A write that was refused must leave nothing readable: the read has to fail too and
             // return no bytes, not a shortened value.
             EXPECT_EQ(read.result, bWritten);
             EXPECT_EQ(read.data, bWritten ? data : std::vector<BYTE>());
             // The key's name is set only in the registry application, so this expects success
             // there and refusal with the INI file.
             EXPECT_EQ(bWritten, app.m_pszRegistryKey != nullptr);
         },
         [] { EXPECT_EQ(ReadRegistryValue(_T("Huge")).data.size(), 16384u); }, nullptr},
        {"missing binary data",
         [](CWinApp& app)
         {
             const BinaryRead read = ReadBinary(app, _T("Nothing"));
             EXPECT_FALSE(read.result);
             EXPECT_TRUE(read.nullData);
         },
         [] { EXPECT_FALSE(ReadRegistryValue(_T("Nothing")).found); }, nullptr},
        // Text that is not of the binary form reads as no data.
        {"a string read as binary data",
         [](CWinApp& app)
         {
             // The text has ten characters, an even number, so its length alone would fit five
             // bytes; in the INI file the letters themselves have to be rejected.
             EXPECT_TRUE(app.WriteProfileString(kSection, _T("Text"), _T("not binary")));
             EXPECT_FALSE(ReadBinary(app, _T("Text")).result);
         },
         [] { EXPECT_EQ(ReadRegistryValue(_T("Text")).type, static_cast<DWORD>(REG_SZ)); },
         "Text=not binary"},
    };
    for (Store store : {Store::Registry, Store::Ini})
    {
        for (const ProfileCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) +
                         (store == Store::Registry ? " (registry)" : " (INI file)"));
            // Made anew in each pass, so no case sees an entry written by another, or by the same
            // case in the other store.
            const ProfileCleanup cleanup;
            std::unique_ptr<CWinApp> app = MakeApp(store);
            c.writeAndRead(*app);
            if (store == Store::Registry)
            {
                c.checkRegistry();
                // The counterpart of the registry check further down: an application with a
                // registry key must not create the INI file.
                EXPECT_TRUE(ReadFileBytes(WindowsFolderPath(kIniName)).empty());
                continue;
            }
            const std::string file = ReadFileBytes(WindowsFolderPath(kIniName));
            EXPECT_FALSE(SectionKeyExists()) << "an INI application wrote to the registry";
            if (c.iniLine != nullptr)
            {
                EXPECT_NE(file.find("[Last choice]"), std::string::npos) << file;
                // The line end is part of the search, so "Count=42" would not match a line that
                // goes on, such as "Count=421".
                EXPECT_NE(file.find(std::string(c.iniLine) + "\r\n"), std::string::npos) << file;
            }
        }
    }
}

TEST(ProfileTest, ANullEntryDeletesTheSection)
{
    for (Store store : {Store::Registry, Store::Ini})
    {
        SCOPED_TRACE(store == Store::Registry ? "registry" : "INI file");
        const ProfileCleanup cleanup;
        std::unique_ptr<CWinApp> app = MakeApp(store);
        EXPECT_TRUE(app->WriteProfileInt(kSection, _T("Count"), 1));
        EXPECT_TRUE(app->WriteProfileString(kSection, _T("Subject"), _T("Alice")));
        // With a null entry name the call removes the section and both entries in it; the value
        // argument plays no part.
        EXPECT_TRUE(app->WriteProfileString(kSection, nullptr, nullptr));
        // The default 9 differs from the stored 1, so an entry that survived would show.
        EXPECT_EQ(app->GetProfileInt(kSection, _T("Count"), 9), 9u);
        EXPECT_EQ(app->GetProfileString(kSection, _T("Subject")), CString());
        // Both stores are checked in each pass; the one not in use holds nothing, and an absent
        // file reads as an empty string, where find gives npos.
        EXPECT_FALSE(SectionKeyExists());
        EXPECT_EQ(ReadFileBytes(WindowsFolderPath(kIniName)).find("[Last choice]"),
                  std::string::npos);
    }
}

// A program's file calls the members as the platform's headers leave their
// names, renamed by winbase.h's macros or not: each reaches the same entry.
TEST(ProfileTest, TheMembersAnswerWithAndWithoutWinbaseMacros)
{
#if !defined(GetProfileInt) || !defined(GetProfileString) || !defined(WriteProfileString)
    // Without the macros this file would call the members under the same names as
    // ProfileSpelling.cpp, and the test would compare nothing.
    FAIL() << "winbase.h's macros are expected here";
#endif
    for (Store store : {Store::Registry, Store::Ini})
    {
        SCOPED_TRACE(store == Store::Registry ? "registry" : "INI file");
        const ProfileCleanup cleanup;
        std::unique_ptr<CWinApp> app = MakeApp(store);
        // One entry is written under the renamed member and one under the plain one, and each is
        // then read through the other spelling.
        EXPECT_TRUE(app->WriteProfileString(kSection, _T("Renamed"), _T("written renamed")));
        EXPECT_TRUE(WriteProfileStringUnrenamed(*app, kSection, _T("Plain"), _T("written plain")));
        EXPECT_TRUE(app->WriteProfileInt(kSection, _T("Number"), 17));
        EXPECT_EQ(GetProfileStringUnrenamed(*app, kSection, _T("Renamed"), nullptr),
                  CString(_T("written renamed")));
        EXPECT_EQ(app->GetProfileString(kSection, _T("Plain")), CString(_T("written plain")));
        EXPECT_EQ(GetProfileIntUnrenamed(*app, kSection, _T("Number"), 0), 17u);
        EXPECT_EQ(app->GetProfileInt(kSection, _T("Number"), 0), 17u);
        // Through the base, as code that has only AfxGetApp() calls them.
        CWinApp* pApp = app.get();
        EXPECT_EQ(pApp->GetProfileString(kSection, _T("Renamed")), CString(_T("written renamed")));
    }
}

// Records what the framework has set up when InitInstance runs, so the test can look at the names
// after AfxWinMain has returned.
class CNamesApp : public CWinApp
{
public:
    explicit CNamesApp(bool bRegistry) : m_bRegistry(bRegistry) {}

    BOOL InitInstance() override
    {
        // The names are copied into CStrings because SetRegistryKey replaces the profile name, and
        // the object's own pointers may change again before the test reads them.
        exeName = m_pszExeName;
        profileBefore = m_pszProfileName;
        if (m_bRegistry)
            SetRegistryKey(kCompany);
        profileAfter = m_pszProfileName;
        // Spelled out so that a key never set differs from an empty name.
        registryKey = m_pszRegistryKey != nullptr ? m_pszRegistryKey : _T("(null)");
        written = WriteProfileInt(kSection, _T("Started"), 1);
        // FALSE ends the program's start-up here: AfxWinMain leaves without running a message
        // loop, which would otherwise wait for messages.
        return FALSE;
    }

    bool m_bRegistry;
    CString exeName;
    CString profileBefore;
    CString profileAfter;
    CString registryKey;
    BOOL written = FALSE;
};

// The names the program starts with: before InitInstance the INI file is
// named after the program, in the Windows folder; SetRegistryKey makes it
// the name of the application's key.
TEST(ProfileTest, TheProgramsNamesBeforeAndAfterSetRegistryKey)
{
    for (bool bRegistry : {false, true})
    {
        SCOPED_TRACE(bRegistry ? "SetRegistryKey" : "INI file");
        const ProfileCleanup cleanup;
        // Constructing the object registers it as the application that AfxWinMain then finds, so
        // it has to exist before that call.
        CNamesApp app(bRegistry);
        // An array and not a literal, because the command line parameter is a pointer to writable
        // text.
        TCHAR szCmdLine[] = _T("");
        AfxWinMain(GetModuleHandle(nullptr), nullptr, szCmdLine, SW_SHOW);
        // These names follow the executable's file name, so renaming the test program means
        // changing them here, in the key path below and in ProfileCleanup.
        EXPECT_EQ(app.exeName, CString(_T("framework_tests")));
        EXPECT_EQ(app.profileBefore, CString(_T("framework_tests.INI")));
        EXPECT_TRUE(app.written);
        if (bRegistry)
        {
            EXPECT_EQ(app.profileAfter, CString(_T("framework_tests")));
            EXPECT_EQ(app.registryKey, CString(kCompany));
            HKEY hKey = nullptr;
            EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER,
                                    "Software\\Pellavin tests\\framework_tests\\Last choice", 0,
                                    KEY_READ, &hKey),
                      ERROR_SUCCESS);
            // The check above does not stop the test on failure, so the handle may still be null.
            if (hKey != nullptr)
                RegCloseKey(hKey);
        }
        else
        {
            EXPECT_EQ(app.registryKey, CString(_T("(null)")));
            const std::string file = ReadFileBytes(WindowsFolderPath("framework_tests.INI"));
            // Cleanup removed the file beforehand, so the new entry must stand directly below its
            // section line.
            EXPECT_NE(file.find("[Last choice]\r\nStarted=1\r\n"), std::string::npos) << file;
        }
    }
}

} // namespace
} // namespace pellavin::test
