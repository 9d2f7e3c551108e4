// The component's string table: column titles, "<All>" and the purpose names.
#include "ResourceModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{

// The number is program-wide and fixes where the string is stored: 23 is slot 7 of block 2, since
// (2 - 1) * 16 + 7 = 23.
struct ExpectedString
{
    UINT id;
    const char* text;
};

// Every entry that exists; all others from 0 to 63 (the four blocks) must not.
const ExpectedString kStrings[] = {
    // Column titles; there is no string 5.
    {1, "Issued to"},
    {2, "Issued by"},
    {3, "Intended Purposes"},
    {4, "Friendly name"},
    {6, "Expiration"},
    // The purposes cell of a certificate that names none.
    {7, "<All>"},
    // Purpose names, by number; there is no string 46.
    {8, "Server Authentication"},
    {9, "Client Authentication"},
    {10, "Code Signing"},
    {11, "Secure Email"},
    {12, "Time Stamping"},
    {13, "IP security end system"},
    {14, "IP security tunnel termination"},
    {15, "IP security user"},
    {16, "Encrypting File System"},
    {17, "Windows Hardware Driver Verification"},
    {18, "Windows System Component Verification"},
    {19, "OEM Windows System Component Verification"},
    {20, "Embedded Windows System Component Verification"},
    {21, "Key Pack Licenses"},
    {22, "License Server Verification"},
    {23, "Smart Card Logon"},
    {24, "Digital Rights"},
    {25, "Qualified Subordination"},
    {26, "Key Recovery"},
    {27, "Document Signing"},
    {28, "IP security IKE intermediate"},
    {29, "File Recovery"},
    {30, "Root list Signer"},
    {31, "All Application Policies"},
    {32, "Directory Service Email Replication"},
    // A misspelt name would read as a bug to the user.
    {33, "Microsoft Time Stamping"},
    {34, "Key Recovery Agent"},
    {35, "Lifetime Signing"},
    {36, "CA Encryption Certificate"},
    {37, "Microsoft Trust List Signing"},
    {38, "Certificate Request Agent"},
    {39, "Sign OCSP Responses"},
    {40, "OCSP NoCheck Extension"},
    {41, "OCSP nonce"},
    {42, "Microsoft CTL Signing"},
    {43, "Microsoft Server Gated Crypto"},
    {44, "Netscape Server Gated Crypto"},
    {45, "Mobile Device Software"},
    {47, "Smart Display"},
    {48, "CSP Signature"},
    {49, "Microsoft DRM EKU"},
    {50, "Kernel Mode Code Signing"},
    {51, "Type to search the certificates"},
    {52, "No certificate matches the search."},
    // What the ready-made chooser hides, look-alikes and the row tips; texts
    // with several forms hold them separated by '|'.
    {53, "en"},
    {54, "%d certificate is not shown: %s.|%d certificates are not shown: %s."},
    {55, "%d expired|%d expired"},
    {56, "%d not yet valid|%d not yet valid"},
    {57, "%d without a private key|%d without a private key"},
    {58, "%d for another purpose|%d for other purposes"},
    {59, "%d certification authority|%d certification authorities"},
    {60, "No certificate can be chosen here: %s."},
    {61, "Show &all"},
    {62, "&Hide unusable"},
    {63, "expired"},
    {0xEF00, "not yet valid"},
    {0xEF01, "no private key"},
    {0xEF02, "other purpose"},
    {0xEF03, "certification authority"},
    {0xEF04, "%s (%s)"},
    {0xEF05, "expires %s"},
    {0xEF06, "Issued to: %s"},
    {0xEF07, "Issued by: %s"},
    {0xEF08, "Expired on %s"},
    {0xEF09, "Valid from %s"},
    {0xEF0A, "Expires in %d day|Expires in %d days"},
    {0xEF0B, "Expires today"},
    {0xEF0C, "Valid until %s"},
    {0xEF0D, "Purposes: %s"},
    {0xEF0E, "Key: %s"},
    {0xEF0F, "You have the private key."},
    {0xEF10, "No private key is available."},
    {0xEF11, "Cannot be chosen here: %s."},
    {0xEF12, "expires soon"},
};

// Blocks 1 to 4 (strings 0 to 63) and, for the ready-made chooser's
// explanations, 3825 and 3826 (0xEF00 to 0xEF1F), sixteen strings to a block.
const UINT kBlocks[] = {1, 2, 3, 4, 3825, 3826};

// Copies each char into one wchar_t with no code page conversion. That is right for ASCII alone,
// so an accented letter in kStrings would need a real conversion here.
std::wstring Widen(const char* text)
{
    return std::wstring(text, text + std::strlen(text));
}

// Reads the sixteen counted strings of each block, as stored in English (Ireland).
std::map<UINT, std::wstring> StoredStrings()
{
    std::map<UINT, std::wstring> strings;
    for (UINT block : kBlocks)
    {
        ResourceBytes bytes =
            ProgramUnderTest().Find(RT_STRING, MAKEINTRESOURCEA(block), kEnglishIreland);
        if (!bytes.data)
        {
            ADD_FAILURE() << "string block " << block << " is missing";
            continue;
        }
        DWORD offset = 0;
        for (UINT slot = 0; slot < 16; ++slot)
        {
            // The offset moves only over bytes already checked, so it never passes the size and
            // the unsigned subtraction, here and below, cannot wrap.
            if (bytes.size - offset < 2)
            {
                ADD_FAILURE() << "string block " << block << " ends at slot " << slot;
                // Leaves this block only. Where a slot starts depends on the lengths of all slots
                // before it, so nothing after this point could be located.
                break;
            }
            // The length counts UTF-16 units, not bytes, and no terminator follows the text:
            // "<All>" is the word 5 and then 10 bytes.
            WORD length = ReadWord(bytes.data + offset);
            offset += 2;
            if (bytes.size - offset < 2u * length)
            {
                ADD_FAILURE() << "string block " << block << " ends inside slot " << slot;
                break;
            }
            // A string that does not exist still has its slot, with length 0, and gets no entry in
            // the map.
            if (length)
            {
                std::wstring text;
                for (WORD i = 0; i < length; ++i)
                {
                    text.push_back(static_cast<wchar_t>(ReadWord(bytes.data + offset + 2 * i)));
                }
                // Blocks count from 1 and slots from 0: block 3825, slot 0 is 3824 * 16 = 61184,
                // which is 0xEF00.
                strings[(block - 1) * 16 + slot] = text;
            }
            offset += 2u * length;
        }
    }
    return strings;
}

TEST(StringTable, EveryBlockExistsOnlyInEnglishIreland)
{
    for (UINT block : kBlocks)
    {
        SCOPED_TRACE(testing::Message() << "block " << block);
        // Comparing the whole list catches both an absent block and one that also exists in a
        // second language.
        EXPECT_EQ(ProgramUnderTest().Languages(RT_STRING, MAKEINTRESOURCEA(block)),
                  std::vector<LANGID>{kEnglishIreland});
    }
}

TEST(StringTable, HoldsExactlyTheExpectedTexts)
{
    std::map<UINT, std::wstring> stored = StoredStrings();
    std::map<UINT, std::wstring> expected;
    for (const ExpectedString& entry : kStrings)
    {
        expected[entry.id] = Widen(entry.text);
    }
    // Walks all 96 numbers the six blocks can hold, not just the 80 listed, so the 16 that must
    // stay empty are checked too: 0, 5, 46 and 0xEF13 to 0xEF1F. An entry of kStrings outside
    // these blocks would not be compared here.
    std::vector<UINT> ids;
    for (UINT block : kBlocks)
    {
        for (UINT slot = 0; slot < 16; ++slot)
            ids.push_back((block - 1) * 16 + slot);
    }
    for (UINT id : ids)
    {
        SCOPED_TRACE(testing::Message() << "string " << id);
        auto want = expected.find(id);
        auto got = stored.find(id);
        if (want == expected.end())
        {
            // The message reads got->second, which is valid only if a string was found. gtest
            // evaluates the streamed part only when the expectation fails, and that is exactly
            // this case.
            EXPECT_TRUE(got == stored.end())
                << "unexpected " << testing::PrintToString(got->second);
        }
        else if (got == stored.end())
        {
            ADD_FAILURE() << "missing";
        }
        else
        {
            EXPECT_EQ(got->second, want->second);
        }
    }
}

// What the component's loads see: the entries found without naming a language.
TEST(StringTable, LoadsByNumber)
{
    for (const ExpectedString& entry : kStrings)
    {
        SCOPED_TRACE(testing::Message() << "string " << entry.id);
        // The preset text equals no expected one, so a call that wrote nothing could not pass.
        // LoadStringA cuts a text to the buffer, so an entry of 128 characters or more would need
        // a larger one; the longest now has 67.
        char text[128] = "unchanged";
        int length = LoadStringA(ProgramUnderTest().Handle(), entry.id, text, sizeof text);
        EXPECT_EQ(length, static_cast<int>(std::strlen(entry.text)));
        EXPECT_STREQ(text, entry.text);
    }
    // Both numbers lie in blocks that exist, 5 in block 1 and 46 in block 3 at slot 14, so this
    // shows that an empty slot loads as nothing.
    for (UINT absent : {5u, 46u})
    {
        SCOPED_TRACE(testing::Message() << "string " << absent);
        char text[16] = "";
        EXPECT_EQ(LoadStringA(ProgramUnderTest().Handle(), absent, text, sizeof text), 0);
    }
}

// The table's invariants: 80 entries, the purpose names 8 to 50 without 46,
// and the ready-made chooser's 51 to 63 and 0xEF00 to 0xEF12.
TEST(StringTable, TableCoversThePurposeNumbersOnce)
{
    std::map<UINT, int> seen;
    for (const ExpectedString& entry : kStrings)
    {
        ++seen[entry.id];
    }
    for (UINT id = 8; id <= 50; ++id)
    {
        // Indexing the map adds a count of 0 for a number never seen, so a gap shows as 0 and a
        // duplicate as 2 or more.
        EXPECT_EQ(seen[id], id == 46 ? 0 : 1) << "string " << id;
    }
    for (UINT id = 51; id <= 63; ++id)
    {
        EXPECT_EQ(seen[id], 1) << "string " << id;
    }
    for (UINT id = 0xEF00; id <= 0xEF12; ++id)
    {
        EXPECT_EQ(seen[id], 1) << "string " << id;
    }
    // The ranges above account for 42 + 13 + 19 = 74 entries, which leaves six for 1 to 4, 6 and
    // 7. Adding a string means changing this number as well.
    EXPECT_EQ(std::size(kStrings), 80u);
}

} // namespace
