#include "settings/TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace corvane::settings {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

unsigned char ByteAt(std::string_view text, std::size_t pos)
{
    return static_cast<unsigned char>(text[pos]);
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// Length of the valid UTF-8 character that starts at `pos`, or 0 when none starts there (an invalid
// sequence, or one cut off by the end of `text`). The ranges of the second byte keep out overlong
// forms, surrogates and code points above U+10FFFF.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos)
{
    const unsigned char lead = ByteAt(text, pos);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - pos < length || !InRange(ByteAt(text, pos + 1), secondLow, secondHigh)) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!InRange(ByteAt(text, pos + i), 0x80, 0xBF)) {
            return 0;
        }
    }
    return length;
}

// Bytes that the UTF-8 character at `pos` (`length` bytes) takes in code page 932. Its single-byte
// characters are ASCII and the half-width katakana U+FF61..U+FF9F; every other character it has takes
// two bytes. U+FFFD is the stand-in `DecodeCp932` puts for one byte it could not read.
std::size_t Cp932Width(std::string_view text, std::size_t pos, std::size_t length)
{
    if (length == 1) {
        return 1;
    }
    const auto character = text.substr(pos, length);
    if (character == kReplacementCharacter) {
        return 1;
    }
    // U+FF61..U+FF9F are EF BD A1..EF BD BF and EF BE 80..EF BE 9F.
    if (length == 3 && ByteAt(character, 0) == 0xEF) {
        const unsigned char second = ByteAt(character, 1);
        const unsigned char third = ByteAt(character, 2);
        if ((second == 0xBD && third >= 0xA1) || (second == 0xBE && third <= 0x9F)) {
            return 1;
        }
    }
    return 2;
}

// One conversion descriptor per direction and thread, opened on first use: opening one costs far more
// than a line's conversion, and a file is decoded line by line.
class Cp932Converter
{
public:
    Cp932Converter(const char* to, const char* from)
        : m_descriptor(iconv_open(to, from))
    {}
    ~Cp932Converter()
    {
        if (IsOpen()) {
            iconv_close(m_descriptor);
        }
    }
    Cp932Converter(const Cp932Converter&) = delete;
    Cp932Converter& operator=(const Cp932Converter&) = delete;

    bool IsOpen() const { return m_descriptor != InvalidDescriptor(); }
    iconv_t Descriptor() const { return m_descriptor; }

private:
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open gives (iconv_t)-1 on failure, its only way to say so
    static iconv_t InvalidDescriptor() { return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }

    iconv_t m_descriptor;
};

// Runs `bytes` through the converter, appending to `out`. Where iconv stops at a sequence it cannot
// convert, `onBadSequence(in, inLeft)` either steps past it and gives true, or gives false, which ends
// the conversion with false.
template <typename OnBadSequence>
bool Convert(const Cp932Converter& converter, std::string_view bytes, std::string& out, OnBadSequence onBadSequence)
{
    iconv(converter.Descriptor(), nullptr, nullptr, nullptr, nullptr);
    // iconv takes a non-const input pointer but only reads through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPos = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter.Descriptor(), &in, &inLeft, &outPos, &outLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(outPos - buffer));
        if (result == static_cast<std::size_t>(-1) && error != E2BIG && !onBadSequence(in, inLeft)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::size_t ValidUtf8PrefixLength(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t length = Utf8CharLength(bytes, pos);
        if (length == 0) {
            break;
        }
        pos += length;
    }
    return pos;
}

bool IsValidUtf8(std::string_view bytes)
{
    return ValidUtf8PrefixLength(bytes) == bytes.size();
}

bool IsAscii(std::string_view bytes)
{
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string DecodeCp932(std::string_view bytes)
{
    // glibc's CP932 reads every ASCII byte as itself ("\" and "~" included).
    if (IsAscii(bytes)) {
        return std::string(bytes);
    }
    thread_local const Cp932Converter converter("UTF-8", "CP932");
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    if (!converter.IsOpen()) {
        for (const char byte : bytes) {
            out += static_cast<unsigned char>(byte) < 0x80 ? std::string_view(&byte, 1) : kReplacementCharacter;
        }
        return out;
    }

    Convert(converter, bytes, out, [&out](char*& in, std::size_t& inLeft) {
        // EILSEQ: a byte that begins no character; EINVAL: a lead byte at the very end.
        out += kReplacementCharacter;
        ++in;
        --inLeft;
        return true;
    });
    return out;
}

std::optional<std::string> EncodeCp932(std::string_view text)
{
    if (IsAscii(text)) {
        return std::string(text);
    }
    thread_local const Cp932Converter converter("CP932", "UTF-8");
    if (!converter.IsOpen() || !IsValidUtf8(text)) {
        return std::nullopt;
    }
    std::string out;
    // A character the code page does not have makes the text unstorable in it.
    if (!Convert(converter, text, out, [](char*&, std::size_t&) { return false; })) {
        return std::nullopt;
    }
    return out;
}

std::string_view CutToStoredLength(std::string_view text, std::size_t maxBytes, TextEncoding encoding)
{
    std::size_t pos = 0;
    std::size_t stored = 0;
    while (pos < text.size()) {
        // Bytes that are no valid UTF-8 cannot come from a decoded file; each counts as one byte.
        const std::size_t length = std::max<std::size_t>(Utf8CharLength(text, pos), 1);
        const std::size_t width = encoding == TextEncoding::Utf8 ? length : Cp932Width(text, pos, length);
        if (stored + width > maxBytes) {
            break;
        }
        stored += width;
        pos += length;
    }
    return text.substr(0, pos);
}

} // namespace corvane::settings
