/*
 * Rewrites a path by prefix and separators alone: /src/a.txt becomes Z:\src\a.txt, and an empty
 * path stays empty.
 */
#include "HostPaths.h"

namespace pellavin::test
{

std::string WindowsPath(const std::string& hostPath)
{
    std::string path = hostPath;
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

} // namespace pellavin::test
