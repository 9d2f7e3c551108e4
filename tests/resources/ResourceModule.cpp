/*
 * Opens a program as a data file and reads its resources through the Win32 enumeration and lookup
 * calls. Inventory nests three enumerations, types then names then languages, whose callbacks
 * share one InventoryWalk passed through the LONG_PTR parameter. Find hands out pointers into the
 * loaded module, so they last only as long as the ResourceModule. The tests share the instance in
 * ProgramUnderTest, which stays loaded until the process ends.
 */
#include "ResourceModule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

bool ResourceEntry::operator==(const ResourceEntry& other) const
{
    return std::tie(type, name, language) == std::tie(other.type, other.name, other.language);
}

// Compares the same fields as equality, in text order, so "#10" comes before "#2".
bool ResourceEntry::operator<(const ResourceEntry& other) const
{
    return std::tie(type, name, language) < std::tie(other.type, other.name, other.language);
}

// An identifier is either a small number stored in the pointer or a real string. The number must
// be caught first, since using it as a string would read from an address such as 128.
std::string ResourceIdText(LPCSTR id)
{
    if (IS_INTRESOURCE(id))
    {
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(id));
    }
    return id;
}

void PrintTo(const ResourceEntry& entry, std::ostream* os)
{
    char language[8];
    std::snprintf(language, sizeof language, "0x%04X", entry.language);
    *os << "{type " << entry.type << ", name " << entry.name << ", language " << language << "}";
}

// A failed load does not throw; it leaves a null handle, which the methods check for.
ResourceModule::ResourceModule(const char* path)
    : m_hModule(LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE))
{
}

ResourceModule::~ResourceModule()
{
    if (m_hModule)
    {
        FreeLibrary(m_hModule);
    }
}

namespace
{

// The type and name now being visited, as the language callback receives them only as raw
// identifiers.
struct InventoryWalk
{
    std::vector<ResourceEntry>* entries;
    std::string type;
    std::string name;
};

BOOL CALLBACK OnLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param)
{
    auto* walk = reinterpret_cast<InventoryWalk*>(param);
    walk->entries->push_back({walk->type, walk->name, language});
    return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param)
{
    auto* walk = reinterpret_cast<InventoryWalk*>(param);
    // Set before the languages are enumerated, because OnLanguage copies it into each entry.
    // Returning TRUE keeps an enumeration going; FALSE would end it early.
    walk->name = ResourceIdText(name);
    EnumResourceLanguagesA(module, type, name, OnLanguage, param);
    return TRUE;
}

BOOL CALLBACK OnType(HMODULE module, LPSTR type, LONG_PTR param)
{
    auto* walk = reinterpret_cast<InventoryWalk*>(param);
    walk->type = ResourceIdText(type);
    EnumResourceNamesA(module, type, OnName, param);
    return TRUE;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param)
{
    reinterpret_cast<std::vector<LANGID>*>(param)->push_back(language);
    return TRUE;
}

} // namespace

std::vector<ResourceEntry> ResourceModule::Inventory() const
{
    std::vector<ResourceEntry> entries;
    if (!m_hModule)
    {
        return entries; // a null handle would mean this test program
    }
    InventoryWalk walk{&entries, {}, {}};
    EnumResourceTypesA(m_hModule, OnType, reinterpret_cast<LONG_PTR>(&walk));
    return entries;
}

std::vector<LANGID> ResourceModule::Languages(LPCSTR type, LPCSTR name) const
{
    std::vector<LANGID> languages;
    if (!m_hModule)
    {
        return languages;
    }
    EnumResourceLanguagesA(m_hModule, type, name, CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

ResourceBytes ResourceModule::Find(LPCSTR type, LPCSTR name, LANGID language) const
{
    HRSRC found = m_hModule ? FindResourceExA(m_hModule, type, name, language) : nullptr;
    if (!found)
    {
        return {};
    }
    HGLOBAL loaded = LoadResource(m_hModule, found);
    if (!loaded)
    {
        return {};
    }
    return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(m_hModule, found)};
}

// Loaded on the first call. A failed load is reported on every call, so each test that asks for
// the module fails by itself.
const ResourceModule& ProgramUnderTest()
{
    static const ResourceModule module(PROGRAM_UNDER_TEST);
    if (!module.Handle())
    {
        ADD_FAILURE() << "cannot load " << PROGRAM_UNDER_TEST << " as a data file, error "
                      << GetLastError();
    }
    return module;
}

WORD ReadWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | p[1] << 8);
}

DWORD ReadDword(const BYTE* p)
{
    // Each byte is widened before the shift; as an int, a top byte of 0x80 or more would overflow.
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
           static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}
