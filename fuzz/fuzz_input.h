#ifndef VANDREL_FUZZ_FUZZ_INPUT_H
#define VANDREL_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace vandrel::fuzz {

// The fuzzer's bytes as text.
inline std::string Bytes(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The fuzzer's bytes as UTF-16 code units, two bytes (low first) a unit, as the mail library's
// wide strings hold them; any unit at all, lone surrogates included.
inline std::wstring Units(const uint8_t* data, size_t size)
{
    std::wstring units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    return units;
}

} // namespace vandrel::fuzz

#endif
