// The loader of the root-certificate bundle over any bytes.
#include "fuzz/fuzz_input.h"
#include "wrapper/tls/root_bundle.h"

#include <vmime/exception.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        vmime::wrapper::ParseRootBundle(vandrel::fuzz::Bytes(data, size));
    }
    catch (const vmime::exception&)
    {
        // "Error loading root certificate <name>": a record that does not import.
    }
    return 0;
}
