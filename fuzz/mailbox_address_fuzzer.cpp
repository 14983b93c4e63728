// The address parser of the message builder over any UTF-16 text, and the header text the
// mail library makes of what it parsed.
#include "fuzz/fuzz_input.h"
#include "wrapper/email_builder.h"
#include "wrapper/text_conversion.h"

#include <vmime/exception.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring address = vandrel::fuzz::Units(data, size);
    try
    {
        const auto mailbox = vmime::wrapper::cEmailBuilder::ParseMailbox(address.c_str());
        mailbox->generate();
        vmime::wrapper::Utf8ToWide(mailbox->getEmail().toString());
    }
    catch (const vmime::exception&)
    {
        // A text the conversions refuse.
    }
    return 0;
}
