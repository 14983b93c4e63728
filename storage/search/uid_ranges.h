#ifndef VANDREL_STORAGE_SEARCH_UID_RANGES_H
#define VANDREL_STORAGE_SEARCH_UID_RANGES_H

#include <cstdint>
#include <vector>

// Most messages that one search command covers. Its answer names at most this many UIDs of at
// most ten digits each: about 55 KB, far below the longest line the transfer receives whole.
constexpr int32_t kMessagesPerSearch = 5000;

// The UIDs first to last, which `messages` messages held when the fetching connection looked.
// UIDs only grow, so a later search of the range can find no more messages than that.
struct UidRange
{
    uint32_t first = 1;
    uint32_t last = 1;
    int32_t messages = 0;
};

// Where a search looks: the ranges that cover INBOX as the fetching connection sees it, and the
// UIDVALIDITY under which their UIDs name messages (0: the server gave none).
struct SearchScope
{
    uint32_t uidvalidity = 0;
    std::vector<UidRange> ranges;
};

// The UID of the message at a zero-based position.
struct PositionUid
{
    int32_t position = 0;
    uint32_t uid = 0;
};

// The positions whose UIDs close the ranges of a folder of `count` messages: every
// kMessagesPerSearch-th and the last, ascending.
std::vector<int32_t> range_ends(int32_t count);

// The ranges that end at the given UIDs (ascending positions, as range_ends asked for them):
// the first begins at UID 1, each other one after the end of the one before. A position that
// is missing (its message went) merges two ranges.
std::vector<UidRange> ranges_ending_at(const std::vector<PositionUid>& ends);

#endif
