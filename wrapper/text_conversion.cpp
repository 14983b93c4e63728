#include "wrapper/text_conversion.h"

#include <cstdint>

#include <vmime/charsetConverter.hpp>
#include <vmime/exception.hpp>

namespace vmime {
namespace wrapper {

namespace {

const char* const kUtf16Le = "utf-16le";

void AppendUnitLittleEndian(std::string& bytes, std::uint32_t unit)
{
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

std::string Utf16LeBytes(const std::wstring& text)
{
    const std::uint32_t kLastCodePoint = 0x10FFFF;
    const std::uint32_t kReplacement = 0xFFFD;
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const wchar_t element : text)
    {
        std::uint32_t value = static_cast<std::uint32_t>(element);
        if (value <= 0xFFFF)
        {
            AppendUnitLittleEndian(bytes, value);
        }
        else if (value <= kLastCodePoint)
        {
            value -= 0x10000;
            AppendUnitLittleEndian(bytes, 0xD800 + (value >> 10));
            AppendUnitLittleEndian(bytes, 0xDC00 + (value & 0x3FF));
        }
        else
        {
            AppendUnitLittleEndian(bytes, kReplacement);
        }
    }
    return bytes;
}

// An odd last byte is no whole unit and is dropped.
std::wstring WideFromUtf16LeBytes(const std::string& bytes)
{
    std::wstring text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        const std::uint32_t low = static_cast<unsigned char>(bytes[i]);
        const std::uint32_t high = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(static_cast<wchar_t>(low | (high << 8)));
    }
    return text;
}

// The library's converter reports an unknown charset only as a failure to set itself up;
// callers get the charset's name instead.
vmime::shared_ptr<vmime::charsetConverter> NewConverter(const vmime::charset& source,
                                                        const vmime::charset& target)
{
    try
    {
        return vmime::charsetConverter::create(source, target);
    }
    catch (const vmime::exceptions::charset_conv_error&)
    {
        throw vmime::exceptions::charset_conv_error("Unknown charset: " + source.getName());
    }
}

// Setting a converter up costs more than converting a header field, and every field passes
// between UTF-8 and UTF-16 twice; those two are made once per thread (a conversion starts by
// resetting the converter, so nothing carries over from one text to the next).
vmime::shared_ptr<vmime::charsetConverter> ConverterFor(const vmime::charset& source,
                                                        const vmime::charset& target)
{
    const vmime::charset utf8(vmime::charsets::UTF_8);
    const vmime::charset utf16(kUtf16Le);
    if (source == utf16 && target == utf8)
    {
        thread_local const auto toUtf8 = NewConverter(utf16, utf8);
        return toUtf8;
    }
    if (source == utf8 && target == utf16)
    {
        thread_local const auto fromUtf8 = NewConverter(utf8, utf16);
        return fromUtf8;
    }
    return NewConverter(source, target);
}

std::string Convert(const std::string& input, const vmime::charset& source,
                    const vmime::charset& target)
{
    std::string output;
    if (source == target)
    {
        output = input;
        return output;
    }
    ConverterFor(source, target)->convert(input, output);
    return output;
}

} // namespace

std::string WideToUtf8(const std::wstring& text)
{
    return Convert(Utf16LeBytes(text), vmime::charset(kUtf16Le),
                   vmime::charset(vmime::charsets::UTF_8));
}

std::wstring Utf8ToWide(const std::string& text)
{
    return CharsetToWide(text, vmime::charset(vmime::charsets::UTF_8));
}

std::wstring CharsetToWide(const std::string& text, const vmime::charset& charset)
{
    return WideFromUtf16LeBytes(Convert(text, charset, vmime::charset(kUtf16Le)));
}

} // namespace wrapper
} // namespace vmime
