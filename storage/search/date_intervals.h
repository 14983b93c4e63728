#ifndef VANDREL_STORAGE_SEARCH_DATE_INTERVALS_H
#define VANDREL_STORAGE_SEARCH_DATE_INTERVALS_H

#include <cstdint>

// Closed intervals [a, b] and [c, d] of calendar seconds meet when the later start is not past
// the end of the interval that starts first; on equal starts the end of [c, d] decides.
// Neither operation requires low <= high. Both write low and high only when they return true.

// The intersection of [a, b] and [c, d] when they meet.
bool intersect_intervals(int64_t a, int64_t b, int64_t c, int64_t d, int64_t& low, int64_t& high);

// The union of [a, b] and [c, d] when they meet; merely adjacent intervals do not.
bool unite_intervals(int64_t a, int64_t b, int64_t c, int64_t d, int64_t& low, int64_t& high);

#endif
