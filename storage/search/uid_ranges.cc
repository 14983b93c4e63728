#include "storage/search/uid_ranges.h"

std::vector<int32_t> range_ends(int32_t count)
{
    std::vector<int32_t> ends;
    for (int32_t end = kMessagesPerSearch - 1; end < count - 1; end += kMessagesPerSearch)
        ends.push_back(end);
    if (count > 0)
        ends.push_back(count - 1);
    return ends;
}

std::vector<UidRange> ranges_ending_at(const std::vector<PositionUid>& ends)
{
    std::vector<UidRange> ranges;
    UidRange next;
    int32_t next_position = 0;
    for (const auto& end : ends)
    {
        if (end.uid < next.first)
            continue;
        next.last = end.uid;
        next.messages = end.position + 1 - next_position;
        ranges.push_back(next);
        next.first = end.uid + 1;
        next_position = end.position + 1;
        if (end.uid == UINT32_MAX)
            break;
    }
    return ranges;
}
