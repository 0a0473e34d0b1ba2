// Fuzzes the CP932 codec, the CP932 byte length and the fixed-width field encoder.
//
// The input is read twice: as CP932 bytes (decoded, re-encoded) and as UTF-8 text
// (encoded directly). For both readings:
//   - text that came from CP932 encodes completely and survives the round trip unchanged;
//     for any text, encoding what the encoder wrote after decoding it gives the same bytes;
//   - cp932Length equals the number of bytes the encoder writes;
//   - cp932Field(text, w) is exactly w bytes: the longest whole-character prefix of the
//     full encoding that fits, padded with spaces, so decoding it never yields half a
//     double-byte character.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/cp932.h"
#include "platform/text/utf8.h"

namespace {

std::string hex(std::string_view s)
{
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

void check(bool ok, const char* what, std::string_view input)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_cp932: %s\n  input: %s\n", what, hex(input).c_str());
    std::abort();
}

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Byte offsets where the characters of encoder output start, plus its end.
std::vector<std::size_t> boundaries(std::string_view enc)
{
    std::vector<std::size_t> out{0};
    for (std::size_t i = 0; i < enc.size();) {
        i += isLeadByte(static_cast<unsigned char>(enc[i])) ? 2 : 1;
        out.push_back(i);
    }
    return out;
}

// True when s is well-formed UTF-8 (every code point re-encodes to the same bytes).
bool wellFormed(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        std::string again;
        wm::text::appendUtf8(again, wm::text::nextCodePoint(s, i));
        if (s.substr(start, i - start) != again)
            return false;
    }
    return true;
}

// The field checks for one text and its full encoding.
void checkFields(std::string_view text, std::string_view enc, std::string_view input, unsigned extra)
{
    const std::vector<std::size_t> ends = boundaries(enc);
    check(ends.back() == enc.size(), "the encoding ends inside a double-byte character", input);
    const std::size_t n = enc.size();
    const std::size_t widths[] = {0, 1, 2, 3, n > 0 ? n - 1 : 0, n, n + 1, n + 2, extra % (n + 4)};
    for (std::size_t w : widths) {
        const std::string field = wm::text::cp932Field(text, w);
        check(field.size() == w, "the field is not exactly its width", input);
        std::size_t k = 0;
        for (std::size_t e : ends)
            if (e <= w)
                k = e;
        check(field == std::string(enc.substr(0, k)) + std::string(w - k, ' '),
              "the field is not the longest whole-character prefix padded with spaces", input);
        check(wm::text::fromCp932(field) == wm::text::fromCp932(enc.substr(0, k)) + std::string(w - k, ' '),
              "the field decodes with a character cut in two", input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const unsigned extra = size > 0 ? data[0] : 0;

    // The input as CP932 bytes.
    {
        const std::string text = wm::text::fromCp932(input);
        check(wellFormed(text), "decoding gives malformed UTF-8", input);
        std::size_t missing = 0;
        const std::string enc = wm::text::toCp932(text, &missing);
        check(missing == 0, "a decoded character cannot be encoded again", input);
        check(wm::text::isCp932Encodable(text), "decoded text is reported as not encodable", input);
        check(wm::text::fromCp932(enc) == text, "decode(encode(decode(bytes))) differs from decode(bytes)", input);
        check(wm::text::toCp932(wm::text::fromCp932(enc)) == enc, "re-encoding is not stable", input);
        check(wm::text::cp932Length(text) == enc.size(), "cp932Length differs from the encoded size", input);
        check(wm::text::toCp932Html(text) == enc, "the HTML encoding differs for encodable text", input);
        bool ascii = true;
        for (unsigned char c : input)
            ascii = ascii && c < 0x80;
        if (ascii)
            check(text == input && enc == input, "ASCII does not pass through unchanged", input);
        checkFields(text, enc, input, extra);
    }

    // The input as UTF-8 text.
    {
        std::size_t missing = 0;
        const std::string enc = wm::text::toCp932(input, &missing);
        check(wm::text::cp932Length(input) == enc.size(), "cp932Length differs from the encoded size", input);
        check(wm::text::isCp932Encodable(input) == (missing == 0), "isCp932Encodable disagrees with toCp932",
              input);
        const std::string html = wm::text::toCp932Html(input);
        if (missing == 0)
            check(html == enc, "the HTML encoding differs for encodable text", input);
        // Some characters have a one-way code (the wave dash U+301C writes as the code that
        // reads back as U+FF5E), so the text may change, but the bytes must then be stable.
        check(wm::text::toCp932(wm::text::fromCp932(enc)) == enc, "re-encoding is not stable", input);
        checkFields(input, enc, input, extra);
    }
    return 0;
}
