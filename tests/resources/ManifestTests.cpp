// The application manifest, byte for byte.
#include "ResourceModule.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A byte-order mark, then the document: run as invoker, DPI-aware, nothing else.
const std::string kManifest = "\xEF\xBB\xBF"
                              R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
    </windowsSettings>
  </application>
</assembly>
)";

TEST(ApplicationManifest, ExistsOnlyInEnglishUnitedStates)
{
    EXPECT_EQ(ProgramUnderTest().Languages(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID),
              std::vector<LANGID>{kEnglishUnitedStates});
}

TEST(ApplicationManifest, ExactBytes)
{
    ResourceBytes manifest = ProgramUnderTest().Find(
        RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID, kEnglishUnitedStates);
    ASSERT_TRUE(manifest.data);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(manifest.data), manifest.size), kManifest);
}

// What the document must not declare, spelt out for a reader of a failure.
TEST(ApplicationManifest, DeclaresNoDependencyOrCompatibility)
{
    for (const char* element :
         {"<dependency", "<compatibility", "<assemblyIdentity", "dpiAwareness"})
    {
        EXPECT_EQ(kManifest.find(element), std::string::npos) << element;
    }
}

} // namespace
