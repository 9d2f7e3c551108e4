// orvistan.exe and the example program as files: ordinary Windows programs of
// the build's architecture (PE32 i386 or PE32+ x86-64) whose imports are all
// system DLLs, so that they run on Windows as they are, with no MinGW runtime
// DLL beside them (libgcc, libstdc++, libwinpthread).
#include <windows.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "HostPaths.h"

using pellavin::test::WindowsPath;

namespace
{

// The programs we ship, built in this tree.
const char* const kPrograms[] = {ORVISTAN_EXE, CLIENT_CERT_EXAMPLE_EXE};

#if defined(_WIN64)
constexpr WORD kMachine = IMAGE_FILE_MACHINE_AMD64;
constexpr WORD kOptionalHeaderMagic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
#else
constexpr WORD kMachine = IMAGE_FILE_MACHINE_I386;
constexpr WORD kOptionalHeaderMagic = IMAGE_NT_OPTIONAL_HDR32_MAGIC;
#endif

// The DLLs that every Windows installation has in its system folder.
const char* const kSystemDlls[] = {
    "kernel32.dll", "user32.dll", "gdi32.dll",   "comctl32.dll", "crypt32.dll", "cryptui.dll",
    "advapi32.dll", "msvcrt.dll", "shell32.dll", "ole32.dll",    "ntdll.dll",
};

bool IsSystemDll(const std::string& name)
{
    for (const char* dll : kSystemDlls)
    {
        if (lstrcmpiA(name.c_str(), dll) == 0)
            return true;
    }
    return false;
}

// A PE file (PE32 or PE32+) read into memory, with every read checked
// against its size.
class PeFile
{
public:
    // An empty problem means the file is a PE image.
    std::string Load(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        if (!file)
            return "cannot open " + path;
        m_bytes.resize(static_cast<std::size_t>(file.tellg()));
        file.seekg(0);
        if (!file.read(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size())))
            return "cannot read " + path;

        IMAGE_DOS_HEADER dos;
        if (!Read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE)
            return "no MZ header";
        const DWORD ntOffset = static_cast<DWORD>(dos.e_lfanew);
        DWORD signature = 0;
        if (!Read(ntOffset, signature) || signature != IMAGE_NT_SIGNATURE)
            return "no PE header";
        const DWORD optionalOffset = ntOffset + offsetof(IMAGE_NT_HEADERS32, OptionalHeader);
        if (!Read(ntOffset + offsetof(IMAGE_NT_HEADERS32, FileHeader), m_file) ||
            !Read(optionalOffset, m_magic))
            return "PE header cut short";
        if (m_magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC)
        {
            IMAGE_OPTIONAL_HEADER32 optional;
            if (!Read(optionalOffset, optional))
                return "optional header cut short";
            TakeOptionalHeader(optional);
        }
        else if (m_magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        {
            IMAGE_OPTIONAL_HEADER64 optional;
            if (!Read(optionalOffset, optional))
                return "optional header cut short";
            TakeOptionalHeader(optional);
        }
        else
        {
            return "neither a PE32 nor a PE32+ image";
        }
        const DWORD firstSection = optionalOffset + m_file.SizeOfOptionalHeader;
        for (WORD i = 0; i < m_file.NumberOfSections; ++i)
        {
            IMAGE_SECTION_HEADER section;
            if (!Read(firstSection + i * sizeof section, section))
                return "section table cut short";
            m_sections.push_back(section);
        }
        return std::string();
    }

    const IMAGE_FILE_HEADER& FileHeader() const { return m_file; }
    WORD OptionalHeaderMagic() const { return m_magic; }
    WORD Subsystem() const { return m_subsystem; }

    // The DLLs named by the import directory, then by the delay-load directory.
    // A problem is stored in `problem` and ends the walk.
    std::vector<std::string> ImportedDlls(std::string& problem) const
    {
        std::vector<std::string> dlls;
        const IMAGE_DATA_DIRECTORY& imports = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
        for (DWORD rva = imports.VirtualAddress; imports.Size != 0;
             rva += sizeof(IMAGE_IMPORT_DESCRIPTOR))
        {
            IMAGE_IMPORT_DESCRIPTOR descriptor;
            if (!ReadAt(rva, descriptor))
            {
                problem = "import directory cut short";
                break;
            }
            if (descriptor.Name == 0 && descriptor.FirstThunk == 0)
                break;
            dlls.push_back(StringAt(descriptor.Name));
        }
        const IMAGE_DATA_DIRECTORY& delayed = Directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
        for (DWORD rva = delayed.VirtualAddress; delayed.Size != 0; rva += sizeof(DelayDescriptor))
        {
            DelayDescriptor descriptor;
            if (!ReadAt(rva, descriptor))
            {
                problem = "delay-load directory cut short";
                break;
            }
            if (descriptor.dllNameRva == 0)
                break;
            // Old-style descriptors hold addresses, not RVAs (32-bit images only).
            const DWORD nameRva = (descriptor.attributes & 1) != 0
                                      ? descriptor.dllNameRva
                                      : static_cast<DWORD>(descriptor.dllNameRva - m_imageBase);
            dlls.push_back(StringAt(nameRva));
        }
        return dlls;
    }

    // The functions imported by name, each with its DLL, from the import
    // directory. A problem is stored in `problem` and ends the walk.
    std::vector<std::pair<std::string, std::string>> ImportedFunctions(std::string& problem) const
    {
        std::vector<std::pair<std::string, std::string>> functions;
        const IMAGE_DATA_DIRECTORY& imports = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
        const bool wide = m_magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
        const DWORD thunkSize = wide ? 8 : 4;
        const ULONGLONG ordinalFlag = wide ? IMAGE_ORDINAL_FLAG64 : IMAGE_ORDINAL_FLAG32;
        for (DWORD rva = imports.VirtualAddress; imports.Size != 0;
             rva += sizeof(IMAGE_IMPORT_DESCRIPTOR))
        {
            IMAGE_IMPORT_DESCRIPTOR descriptor;
            if (!ReadAt(rva, descriptor))
            {
                problem = "import directory cut short";
                break;
            }
            if (descriptor.Name == 0 && descriptor.FirstThunk == 0)
                break;
            const std::string dll = StringAt(descriptor.Name);
            // The lookup table, or the address table where the linker wrote none.
            DWORD thunk = descriptor.OriginalFirstThunk != 0 ? descriptor.OriginalFirstThunk
                                                             : descriptor.FirstThunk;
            for (;; thunk += thunkSize)
            {
                ULONGLONG entry = 0;
                DWORD entry32 = 0;
                if (wide ? !ReadAt(thunk, entry) : !ReadAt(thunk, entry32))
                {
                    problem = "import lookup table cut short";
                    return functions;
                }
                if (!wide)
                    entry = entry32;
                if (entry == 0)
                    break;
                // By ordinal: no name to check.
                if ((entry & ordinalFlag) != 0)
                    continue;
                // IMAGE_IMPORT_BY_NAME: a two-byte hint, then the name.
                functions.emplace_back(dll, StringAt(static_cast<DWORD>(entry) + 2));
            }
        }
        return functions;
    }

private:
    // The head of a delay-load descriptor, as the linker writes it.
    struct DelayDescriptor
    {
        DWORD attributes;
        DWORD dllNameRva;
        DWORD rest[6];
    };

    template <typename TOptional> void TakeOptionalHeader(const TOptional& optional)
    {
        m_imageBase = optional.ImageBase;
        m_subsystem = optional.Subsystem;
        const DWORD count = optional.NumberOfRvaAndSizes < IMAGE_NUMBEROF_DIRECTORY_ENTRIES
                                ? optional.NumberOfRvaAndSizes
                                : IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
        m_directories.assign(optional.DataDirectory, optional.DataDirectory + count);
    }

    const IMAGE_DATA_DIRECTORY& Directory(int index) const
    {
        static const IMAGE_DATA_DIRECTORY none = {0, 0};
        if (static_cast<std::size_t>(index) >= m_directories.size())
            return none;
        return m_directories[static_cast<std::size_t>(index)];
    }

    template <typename T> bool Read(DWORD offset, T& value) const
    {
        if (offset > m_bytes.size() || m_bytes.size() - offset < sizeof value)
            return false;
        std::memcpy(&value, m_bytes.data() + offset, sizeof value);
        return true;
    }

    // The file offset of an address relative to the image, or false.
    bool ToOffset(DWORD rva, DWORD& offset) const
    {
        for (const IMAGE_SECTION_HEADER& section : m_sections)
        {
            const DWORD size = section.Misc.VirtualSize > section.SizeOfRawData
                                   ? section.Misc.VirtualSize
                                   : section.SizeOfRawData;
            if (rva >= section.VirtualAddress && rva - section.VirtualAddress < size)
            {
                offset = rva - section.VirtualAddress + section.PointerToRawData;
                return true;
            }
        }
        return false;
    }

    template <typename T> bool ReadAt(DWORD rva, T& value) const
    {
        DWORD offset = 0;
        return ToOffset(rva, offset) && Read(offset, value);
    }

    // The NUL-terminated string at an RVA; "?" when it is not inside the file.
    std::string StringAt(DWORD rva) const
    {
        DWORD offset = 0;
        if (!ToOffset(rva, offset) || offset >= m_bytes.size())
            return "?";
        const char* start = m_bytes.data() + offset;
        const void* end = std::memchr(start, '\0', m_bytes.size() - offset);
        if (end == nullptr)
            return "?";
        return std::string(start, static_cast<const char*>(end));
    }

    std::vector<char> m_bytes;
    IMAGE_FILE_HEADER m_file = {};
    WORD m_magic = 0;
    WORD m_subsystem = 0;
    ULONGLONG m_imageBase = 0;
    std::vector<IMAGE_DATA_DIRECTORY> m_directories;
    std::vector<IMAGE_SECTION_HEADER> m_sections;
};

TEST(Imports, ProgramsAreWindowsGuiProgramsOfTheBuildsArchitecture)
{
    for (const char* path : kPrograms)
    {
        SCOPED_TRACE(path);
        PeFile program;
        ASSERT_EQ(program.Load(WindowsPath(path)), "");
        EXPECT_EQ(program.FileHeader().Machine, kMachine);
        EXPECT_EQ(program.OptionalHeaderMagic(), kOptionalHeaderMagic);
        EXPECT_EQ(program.Subsystem(), IMAGE_SUBSYSTEM_WINDOWS_GUI);
    }
}

TEST(Imports, ProgramsImportOnlySystemDlls)
{
    for (const char* path : kPrograms)
    {
        SCOPED_TRACE(path);
        PeFile program;
        ASSERT_EQ(program.Load(WindowsPath(path)), "");
        std::string problem;
        const std::vector<std::string> dlls = program.ImportedDlls(problem);
        EXPECT_EQ(problem, "");
        // Every Windows program imports it: without it the directory was misread.
        bool kernel32 = false;
        for (const std::string& dll : dlls)
        {
            kernel32 = kernel32 || lstrcmpiA(dll.c_str(), "kernel32.dll") == 0;
            EXPECT_TRUE(IsSystemDll(dll)) << dll << " is not a system DLL: link it statically";
        }
        EXPECT_TRUE(kernel32) << "kernel32.dll not among the imports";
    }
}

// Calls whose character set the build chooses: a narrow build makes the first,
// a wide one the second, and neither build imports the other form.
struct CharacterSetCall
{
    const char* dll;
    const char* narrow;
    const char* wide;
};

const CharacterSetCall kCharacterSetCalls[] = {
    // The cells: names, the date and the list separator.
    {"crypt32.dll", "CertGetNameStringA", "CertGetNameStringW"},
    {"kernel32.dll", "GetDateFormatA", "GetDateFormatW"},
    {"kernel32.dll", "GetLocaleInfoA", "GetLocaleInfoW"},
    // The viewer's request.
    {"cryptui.dll", "CryptUIDlgViewCertificateA", "CryptUIDlgViewCertificateW"},
    // Windows, dialogs and their messages, the list's among them.
    {"user32.dll", "SendMessageA", "SendMessageW"},
    {"user32.dll", "CreateDialogIndirectParamA", "CreateDialogIndirectParamW"},
    {"user32.dll", "DefWindowProcA", "DefWindowProcW"},
    {"user32.dll", "CallWindowProcA", "CallWindowProcW"},
    {"user32.dll", "GetMessageA", "GetMessageW"},
    {"user32.dll", "DispatchMessageA", "DispatchMessageW"},
    {"user32.dll", "IsDialogMessageA", "IsDialogMessageW"},
    {"user32.dll", "SetWindowTextA", "SetWindowTextW"},
    {"user32.dll", "SetWindowsHookExA", "SetWindowsHookExW"},
    // The row icon.
    {"comctl32.dll", "ImageList_LoadImageA", "ImageList_LoadImageW"},
};

bool Imports(const std::vector<std::pair<std::string, std::string>>& functions, const char* dll,
             const char* name)
{
    for (const auto& function : functions)
    {
        if (lstrcmpiA(function.first.c_str(), dll) == 0 && function.second == name)
            return true;
    }
    return false;
}

TEST(Imports, ProgramsCallTheFormsOfTheBuildsCharacterSet)
{
#ifdef UNICODE
    const bool wideBuild = true;
#else
    const bool wideBuild = false;
#endif
    for (const char* path : kPrograms)
    {
        SCOPED_TRACE(path);
        PeFile program;
        ASSERT_EQ(program.Load(WindowsPath(path)), "");
        std::string problem;
        const auto functions = program.ImportedFunctions(problem);
        EXPECT_EQ(problem, "");
        ASSERT_TRUE(Imports(functions, "kernel32.dll", "FileTimeToSystemTime"))
            << "the import names were misread";
        for (const CharacterSetCall& call : kCharacterSetCalls)
        {
            const char* wanted = wideBuild ? call.wide : call.narrow;
            const char* other = wideBuild ? call.narrow : call.wide;
            EXPECT_TRUE(Imports(functions, call.dll, wanted)) << wanted << " not imported";
            EXPECT_FALSE(Imports(functions, call.dll, other)) << other << " imported";
        }
    }
}

} // namespace
