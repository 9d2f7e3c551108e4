// Run by the string limit tests in a process of its own: joins two strings
// whose lengths add up to more than a string can hold, in the way its
// argument names. Returning at all is wrong: the join must end the process
// as running out of memory does.
#include <afx.h>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    // Two strings of 1.1 * 10^9 characters: 2.2 * 10^9 joined, past INT_MAX.
    const int nLength = 1100000000;
    CStringA strFirst('a', nLength);
    const CStringA strSecond('b', nLength);
    if (strFirst.GetLength() != nLength || strSecond.GetLength() != nLength)
        return 3;
    if (std::strcmp(argv[1], "append") == 0)
        strFirst += strSecond;
    else if (std::strcmp(argv[1], "insert") == 0)
        strFirst.Insert(0, strSecond);
    else if (std::strcmp(argv[1], "append_format") == 0)
        strFirst.AppendFormat("%s", strSecond);
    else
        return 2;
    return 1;
}
