// The nesting depth told before parsing against the tree the mail library's parser builds:
// never less, or the guard against a deep parse could be outrun.
#include "fuzz/fuzz_input.h"
#include "wrapper/mime/mime_nesting.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include <vmime/body.hpp>
#include <vmime/message.hpp>

namespace {

const size_t kLimit = 64;

size_t ParsedDepth(const vmime::bodyPart& message)
{
    size_t deepest = 0;
    std::vector<std::pair<const vmime::bodyPart*, size_t>> pending{{&message, 1}};
    while (!pending.empty())
    {
        const auto [part, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (size_t i = 0; i < part->getBody()->getPartCount(); ++i)
            pending.push_back({part->getBody()->getPartAt(i).get(), depth + 1});
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = vandrel::fuzz::Bytes(data, size);
    try
    {
        const size_t counted = vmime::wrapper::MimeNestingDepth(text, kLimit);
        if (counted > kLimit)
            return 0;
        auto message = vmime::make_shared<vmime::message>();
        message->parse(text);
        if (ParsedDepth(*message) > counted)
            std::abort();
    }
    catch (const std::logic_error&)
    {
        // A header the library's parser trips over (the mail library refuses such a message).
    }
    return 0;
}
