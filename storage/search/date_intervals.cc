#include "storage/search/date_intervals.h"

#include <algorithm>

namespace {

bool intervals_meet(int64_t a, int64_t b, int64_t c, int64_t d)
{
    return a < c ? c <= b : a <= d;
}

// Writes the combined interval when the two intervals meet.
bool store_if_met(bool met, int64_t combined_low, int64_t combined_high, int64_t& low,
                  int64_t& high)
{
    if (!met)
        return false;
    low = combined_low;
    high = combined_high;
    return true;
}

} // namespace

bool intersect_intervals(int64_t a, int64_t b, int64_t c, int64_t d, int64_t& low, int64_t& high)
{
    return store_if_met(intervals_meet(a, b, c, d), std::max(a, c), std::min(b, d), low, high);
}

bool unite_intervals(int64_t a, int64_t b, int64_t c, int64_t d, int64_t& low, int64_t& high)
{
    return store_if_met(intervals_meet(a, b, c, d), std::min(a, c), std::max(b, d), low, high);
}
