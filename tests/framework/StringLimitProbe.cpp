// Run by the string limit tests in a process of its own: joins two strings
// whose lengths add up to more than a string can hold, in the way its
// argument names. Returning at all is wrong: the join must end the process
// as running out of memory does.
#include <afx.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "from_c_string") == 0)
    {
        // A C string of 2.2 * 10^9 characters, past INT_MAX.
        const size_t nChars = 2200000000u;
        char* psz = static_cast<char*>(std::malloc(nChars + 1));
        if (psz == nullptr)
            return 4;
        std::memset(psz, 'c', nChars);
        psz[nChars] = 0;
        const CStringA str(psz);
        std::free(psz);
        return str.GetLength() == 0 ? 1 : 5;
    }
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
