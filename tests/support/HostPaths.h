// Paths of the build tree, which CMake writes as the host sees them.
#pragma once

#include <string>

namespace pellavin::test
{

// The path as a Windows program under Wine sees it: the host's root is drive Z:.
// Paths that are already Windows paths come back with backslashes only.
std::string WindowsPath(const std::string& hostPath);

} // namespace pellavin::test
