// cEmailParser over any raw message text, without a mail server: every getter, header fields
// and the body operations.
#include "fuzz/fuzz_input.h"
#include "fuzz/message_reader.h"
#include "fuzz/raw_message.h"

#include <memory>
#include <stdexcept>

#include <vmime/exception.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<vmime::wrapper::cEmailParser> message;
    try
    {
        message = vandrel::fuzz::ParserOfRawText(vandrel::fuzz::Bytes(data, size));
    }
    catch (const std::logic_error&)
    {
        // A header the library's parser trips over: a connection's fetch refuses such a message.
        return 0;
    }
    try
    {
        vandrel::fuzz::ReadMessageFields fields;
        vandrel::fuzz::ReadAllFields(*message, fields);
    }
    catch (const vmime::exception&)
    {
        // An unknown charset, or a message nested too deep or too broken to parse.
    }
    return 0;
}
