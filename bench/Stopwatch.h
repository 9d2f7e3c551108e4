// Wall-clock time from the performance counter, and the median of samples.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace pellavin::bench
{

// Seconds since an arbitrary start, from QueryPerformanceCounter.
inline double Now()
{
    static const double frequency = []
    {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / frequency;
}

// The middle sample (the mean of the two middle ones for an even count); 0
// for none.
inline double Median(std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    if (samples.size() % 2 != 0)
        return samples[middle];
    return (samples[middle - 1] + samples[middle]) / 2.0;
}

inline double Smallest(const std::vector<double>& samples)
{
    return samples.empty() ? 0.0 : *std::min_element(samples.begin(), samples.end());
}

inline double Largest(const std::vector<double>& samples)
{
    return samples.empty() ? 0.0 : *std::max_element(samples.begin(), samples.end());
}

} // namespace pellavin::bench
