// Read access to the resources of a built program, loaded as a data file so
// that none of its code runs.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

// One resource: its type, its name (each "#n" for a number) and its language.
struct ResourceEntry
{
    std::string type;
    std::string name;
    LANGID language;

    bool operator==(const ResourceEntry& other) const;
    bool operator<(const ResourceEntry& other) const;
};

std::string ResourceIdText(LPCSTR id);
void PrintTo(const ResourceEntry& entry, std::ostream* os);

// The bytes of one resource, owned by the module they come from.
struct ResourceBytes
{
    const BYTE* data = nullptr;
    DWORD size = 0;
};

class ResourceModule
{
public:
    explicit ResourceModule(const char* path);
    ~ResourceModule();
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    HMODULE Handle() const { return m_hModule; }

    // Every resource of the module, in enumeration order.
    std::vector<ResourceEntry> Inventory() const;

    // The languages in which the resource exists.
    std::vector<LANGID> Languages(LPCSTR type, LPCSTR name) const;

    // Empty (null data) when the resource does not exist in that language.
    ResourceBytes Find(LPCSTR type, LPCSTR name, LANGID language) const;

private:
    HMODULE m_hModule; // owned: freed in the destructor
};

// The program under test, loaded once for all tests.
const ResourceModule& ProgramUnderTest();

// The two languages of the program's resources.
constexpr LANGID kEnglishIreland = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_IRELAND);
constexpr LANGID kEnglishUnitedStates = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Little-endian reads from resource bytes.
WORD ReadWord(const BYTE* p);
DWORD ReadDword(const BYTE* p);
