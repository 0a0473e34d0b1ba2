// Shift-JIS (Windows code page 932) codec. Files on disk hold CP932; memory holds UTF-8.
// The tables come from iconv's "CP932" converter, which keeps 0x5C as the backslash
// and 0x7E as the tilde (glibc's "SHIFT_JIS" would turn them into yen and overline).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wm::text {

// Decodes CP932 bytes to UTF-8. A byte sequence that is not CP932 decodes as "?".
std::string fromCp932(std::string_view bytes);

// Decodes the bytes of a fixed-width CP932 field as fromCp932 does, except that a double-byte
// character cut by the field's end (a lead byte as the field's last character) is dropped:
// a writer that cut the text at the field's width left it, and cp932Field never writes one.
std::string fromCp932Field(std::string_view bytes);

// Encodes UTF-8 text to CP932. A character CP932 cannot hold becomes "?";
// `unmappable`, when given, receives how many characters were replaced.
std::string toCp932(std::string_view utf8, std::size_t* unmappable = nullptr);

// Encodes UTF-8 text to CP932 for an HTML page: a character CP932 cannot hold is
// written as a numeric character reference ("&#233;"), so nothing is lost on the page.
std::string toCp932Html(std::string_view utf8);

// True when every character of the text has a CP932 code.
bool isCp932Encodable(std::string_view utf8);

// The first character of the text that has no CP932 code, as the text holds it; "" when
// every character has one.
std::string firstNonCp932Character(std::string_view utf8);

// Length of the text in CP932 bytes (one per single-byte character, two per
// double-byte character; a character CP932 cannot hold counts as its "?").
std::size_t cp932Length(std::string_view utf8);

// The CP932 code of one character: 0..255 for a single-byte character, the two-byte
// code (lead byte × 256 + trail byte) for a double-byte one; '?' (63) when CP932 has none.
unsigned cp932Code(char32_t cp);

// The CP932 code read as a signed 16-bit number, as the system's character code
// functions give it: every double-byte code is negative (the ideographic space is -32448).
int cp932SignedCode(char32_t cp);

// The text as a CP932 file gives it back: encoded and decoded again. CP932 has one code for
// some pairs of characters (〜 and ～, − and －, ‖ and ∥, ¬ and ￢, — and ―), and such a
// character comes back as the one its code decodes to. A character CP932 cannot hold is
// kept as it is (not turned into "?"), so a check for such characters still finds it.
std::string cp932RoundTrip(std::string_view utf8);

// Encodes the text into a fixed-width CP932 field: cut after the last whole character
// that fits (never inside a double-byte character) and padded with spaces to `width`.
std::string cp932Field(std::string_view utf8, std::size_t width);

}  // namespace wm::text
