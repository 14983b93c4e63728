// The answer parser of the engine's UID SEARCH over any text a server could send.
#include "fuzz/fuzz_input.h"
#include "storage/mailbox/engine_error.h"
#include "storage/search/search_answer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const UidRange range{2, 4000000000u, 3};
    UidSet uids;
    try
    {
        add_uid_search_answer(vandrel::fuzz::Bytes(data, size), range, uids);
    }
    catch (const EngineError&)
    {
        if (!uids.empty())
            std::abort(); // an answer that is not whole adds nothing
        return 0;
    }
    // An answer taken as whole names no more messages than the range held, all inside it.
    if (uids.size() > 3 ||
        (!uids.empty() && (*uids.begin() < range.first || *uids.rbegin() > range.last)))
        std::abort();
    return 0;
}
