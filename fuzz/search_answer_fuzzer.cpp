// The answer parser of the engine's IMAP SEARCH over any text a server could send.
#include "fuzz/fuzz_input.h"
#include "storage/search/search_answer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PositionSet positions;
    add_search_answer(vandrel::fuzz::Bytes(data, size), positions);
    // A position is a sequence number minus one: never negative.
    if (!positions.empty() && *positions.begin() < 0)
        std::abort();
    return 0;
}
