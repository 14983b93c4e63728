#include "storage/mailbox/utf8_to_utf16.h"

#include <cstdint>

namespace {

struct Decoded
{
    uint32_t code_point;
    size_t length;
};

// The character that starts at `at`, none when the bytes there are not well-formed UTF-8
// (overlong forms, surrogates and values beyond U+10FFFF included).
std::optional<Decoded> decode_one(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return Decoded{lead, 1};
    // Lead byte pattern, sequence length, smallest code point that needs that length.
    struct Sequence
    {
        unsigned char mask, pattern;
        size_t length;
        uint32_t minimum;
    };
    static const Sequence sequences[] = {{0xE0, 0xC0, 2, 0x80},
                                         {0xF0, 0xE0, 3, 0x800},
                                         {0xF8, 0xF0, 4, 0x10000}};
    const Sequence* sequence = nullptr;
    for (const auto& candidate : sequences)
        if ((lead & candidate.mask) == candidate.pattern)
            sequence = &candidate;
    if (sequence == nullptr)
        return std::nullopt;
    const size_t length = sequence->length;
    const uint32_t minimum = sequence->minimum;
    if (at + length > text.size())
        return std::nullopt;
    uint32_t code_point = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
    {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    if (code_point < minimum || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF))
        return std::nullopt;
    return Decoded{code_point, length};
}

} // namespace

std::optional<std::wstring> utf8_to_utf16(std::string_view text)
{
    std::wstring units;
    for (size_t at = 0; at < text.size();)
    {
        const auto decoded = decode_one(text, at);
        if (!decoded)
            return std::nullopt;
        at += decoded->length;
        if (decoded->code_point < 0x10000)
        {
            units += static_cast<wchar_t>(decoded->code_point);
            continue;
        }
        const uint32_t offset = decoded->code_point - 0x10000;
        units += static_cast<wchar_t>(0xD800 + (offset >> 10));
        units += static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
    }
    return units;
}
