// Every resource of the program, and nothing besides.
#include "ResourceModule.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

std::vector<ResourceEntry> ExpectedInventory()
{
    std::vector<ResourceEntry> entries = {
        // The component's: row icon, the ready-made chooser's row icons at four
        // sizes, the selection dialogs of both choosers, string blocks 1 to 4 (0-63)
        // and 3825 and 3826 (0xEF00-0xEF1F).
        {"#2", "#130", kEnglishIreland},
        {"#2", "#131", kEnglishIreland},
        {"#2", "#132", kEnglishIreland},
        {"#2", "#133", kEnglishIreland},
        {"#2", "#134", kEnglishIreland},
        {"#5", "#129", kEnglishIreland},
        {"#5", "#135", kEnglishIreland},
        {"#6", "#1", kEnglishIreland},
        {"#6", "#2", kEnglishIreland},
        {"#6", "#3", kEnglishIreland},
        {"#6", "#4", kEnglishIreland},
        {"#6", "#3825", kEnglishIreland},
        {"#6", "#3826", kEnglishIreland},
        // The class library's: its validation messages (0xF110 on).
        {"#6", "#3858", kEnglishIreland},
        // The host's: main dialog, icon group and its images, manifest.
        {"#5", "#102", kEnglishIreland},
        {"#14", "#128", kEnglishIreland},
        {"#24", "#1", kEnglishUnitedStates},
    };
    for (int id = 1; id <= 12; ++id)
    {
        entries.push_back({"#3", "#" + std::to_string(id), kEnglishIreland});
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// No version resource, menu, accelerators or dialog initialisation data
// either: anything not listed fails here.
TEST(ResourceInventory, ExactlyTheProgramsResources)
{
    std::vector<ResourceEntry> actual = ProgramUnderTest().Inventory();
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, ExpectedInventory());
}

} // namespace
