#ifndef VANDREL_STORAGE_SEARCH_DATE_INTERVALS_H
#define VANDREL_STORAGE_SEARCH_DATE_INTERVALS_H

#include <cstdint>

// Closed intervals [a, b] and [c, d] of unsigned 32-bit numbers meet when the later start is not
// past the end of the interval that starts first; on equal starts the end of [c, d] decides.
// Neither operation requires low <= high. Both write low and high only when they return true.

// The intersection of [a, b] and [c, d] when they meet.
bool intersect_intervals(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t& low,
                         uint32_t& high);

// The union of [a, b] and [c, d] when they meet; merely adjacent intervals do not.
bool unite_intervals(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t& low,
                     uint32_t& high);

#endif
