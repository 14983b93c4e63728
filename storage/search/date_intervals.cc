/*
 * Tests two closed intervals for a common point and, if there is one, writes their intersection or
 * union.
 */
#include "date_intervals.h"

#include <algorithm>

namespace {

bool intervals_meet(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // [10, 20] and [20, 30] meet, since 10 < 20 and 20 <= 20; [10, 20] and [21, 30] do not, since
    // 21 > 20.
    return a < c ? c <= b : a <= d;
}

// Writes the combined interval when the two intervals meet.
bool store_if_met(bool met, uint32_t combined_low, uint32_t combined_high, uint32_t& low,
                  uint32_t& high)
{
    if (!met)
        return false;
    low = combined_low;
    high = combined_high;
    return true;
}

} // namespace

bool intersect_intervals(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t& low,
                         uint32_t& high)
{
    return store_if_met(intervals_meet(a, b, c, d), std::max(a, c), std::min(b, d), low, high);
}

bool unite_intervals(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t& low,
                     uint32_t& high)
{
    return store_if_met(intervals_meet(a, b, c, d), std::min(a, c), std::max(b, d), low, high);
}
