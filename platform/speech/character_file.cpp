/*
 * Turns a character file on disk into a CharacterDefinition and the full path of its picture.
 * readCharacterFile reads the file with readCappedFile, which accepts only a regular file within
 * the size cap. It then hands the bytes to parseCharacterDefinition, which first checks the whole
 * text as strict UTF-8 and then walks it line by line, passing each known key's value to that
 * key's own validator. Every failure leaves a reason string, and readCharacterFile wraps it into a
 * kErrCharacterFile status that names the path.
 */
#include "platform/speech/character_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace wm::speech {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte sets the sequence length and the bits it carries, and min is the smallest
        // code point that length may encode. For example, E0 80 80 builds code point 0 in three
        // bytes, is below 0x800 and fails as overlong. A stray continuation byte (80 to BF) or a
        // lead byte F8 to FF falls to the final else.
        std::size_t len = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if ((b & 0xE0) == 0xC0) {
            len = 2, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, cp = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // A sequence cut short by the end of the text fails here instead of reading past it.
        if (s.size() - i < len)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string_view trimBlanks(std::string_view s)
{
    // Only spaces and tabs are trimmed; a carriage return is handled by the line loop.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Any C0 control but the tab, or DEL (a NUL of a binary file among them).
bool hasControlCharacter(std::string_view s)
{
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b < 0x20 && b != '\t') || b == 0x7F)
            return true;
    }
    return false;
}

bool endsWithPngIgnoringCase(std::string_view s)
{
    if (s.size() < 4)
        return false;
    std::string_view ext = s.substr(s.size() - 4);
    const char want[] = ".png";
    // Only ASCII A to Z is lowered, so "x.PnG" passes. A bare ".png" also passes here, but
    // validPicture refuses it for its leading dot.
    for (std::size_t i = 0; i < 4; ++i) {
        char c = ext[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != want[i])
            return false;
    }
    return true;
}

bool validPicture(std::string_view v, std::string& reason)
{
    if (v.empty() || v.size() > 255) {
        reason = "the picture needs a file name of 1 to 255 bytes";
        return false;
    }
    // Slashes, backslashes, ".." anywhere and a leading dot are refused. This keeps the name
    // inside the character file's folder once readCharacterFile joins the two.
    if (v.find('/') != std::string_view::npos || v.find('\\') != std::string_view::npos || v.find("..") != std::string_view::npos
        || v.front() == '.') {
        reason = "the picture must be a bare file name in the character's folder";
        return false;
    }
    if (!endsWithPngIgnoringCase(v)) {
        reason = "the picture must be a PNG file (\".png\")";
        return false;
    }
    return true;
}

bool validVoice(std::string_view v, std::string& reason)
{
    // ok accumulates across every byte. "en-gb" passes, "-v" fails on its first byte, and "en gb"
    // fails on the space.
    bool ok = !v.empty() && v.size() <= kMaxVoiceLength && v.front() != '-';
    for (const char c : v)
        ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '_' || c == '-');
    if (!ok)
        reason = "the voice must be a name of letters, digits, \"+\", \"_\" and \"-\" that does not start with \"-\"";
    return ok;
}

bool validRate(std::string_view v, int& rate, std::string& reason)
{
    // At most three digits, so n stays below 1000 and cannot overflow. "0160" fails on its length
    // although 160 is in range, and "+90" fails on the sign.
    bool ok = !v.empty() && v.size() <= 3;
    int n = 0;
    for (const char c : v) {
        ok = ok && c >= '0' && c <= '9';
        if (ok)
            n = n * 10 + (c - '0');
    }
    ok = ok && n >= kMinSpeechRate && n <= kMaxSpeechRate;
    if (!ok) {
        reason = "the rate must be a whole number of words per minute from " + std::to_string(kMinSpeechRate) + " to "
            + std::to_string(kMaxSpeechRate);
        return false;
    }
    // rate is written only on success, so out.rate keeps 0 when the value is refused.
    rate = n;
    return true;
}

}  // namespace

bool parseCharacterDefinition(std::string_view bytes, CharacterDefinition& out, std::string& reason)
{
    // Reset first so that nothing from an earlier parse survives. On failure, out may still hold
    // the keys accepted before the bad line.
    out = CharacterDefinition{};
    if (bytes.size() > kMaxCharacterFileBytes) {
        reason = "the file is larger than " + std::to_string(kMaxCharacterFileBytes) + " bytes";
        return false;
    }
    // The byte order mark is dropped only at the very start, before the UTF-8 check.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (!isValidUtf8(bytes)) {
        reason = "the file is not UTF-8 text";
        return false;
    }
    bool seenPicture = false, seenVoice = false, seenRate = false;
    std::size_t lineNo = 0;
    while (!bytes.empty()) {
        // Blank lines are counted too, so the number in a reason matches the line in an editor.
        ++lineNo;
        const std::size_t nl = bytes.find('\n');
        std::string_view line = bytes.substr(0, nl);
        // A last line without a newline is still parsed, and a text ending in "\n" yields no extra
        // empty line because the loop stops once bytes is empty.
        bytes.remove_prefix(nl == std::string_view::npos ? bytes.size() : nl + 1);
        // Only a CR right before the line end is dropped; a CR elsewhere in the line trips the
        // control-character check.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string at = "line " + std::to_string(lineNo) + ": ";
        if (hasControlCharacter(line)) {
            reason = at + "a control character";
            return false;
        }
        if (trimBlanks(line).empty())
            continue;
        // The split is at the first "=", so "voice=a=b" gives the value "a=b", which then fails
        // the voice check. "=x" gives an empty key, reported as unknown.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            reason = at + "not a key=value line";
            return false;
        }
        const std::string_view key = trimBlanks(line.substr(0, eq));
        const std::string_view value = trimBlanks(line.substr(eq + 1));
        std::string why;
        if (key == "picture") {
            // A repeated key is refused even when it repeats the same value.
            if (seenPicture || !validPicture(value, why)) {
                reason = at + (seenPicture ? "a second picture" : why);
                return false;
            }
            seenPicture = true;
            out.picture = std::string(value);
        } else if (key == "voice") {
            if (seenVoice || !validVoice(value, why)) {
                reason = at + (seenVoice ? "a second voice" : why);
                return false;
            }
            seenVoice = true;
            out.voice = std::string(value);
        } else if (key == "rate") {
            if (seenRate || !validRate(value, out.rate, why)) {
                reason = at + (seenRate ? "a second rate" : why);
                return false;
            }
            seenRate = true;
        } else {
            reason = at + "an unknown key \"" + std::string(key) + "\"";
            return false;
        }
    }
    // Only the picture is required; a missing voice or rate keeps "" or 0.
    if (!seenPicture) {
        reason = "the file names no picture";
        return false;
    }
    return true;
}

bool readCappedFile(const std::string& path, std::size_t cap, std::string& bytes, std::string& reason)
{
    bytes.clear();
    // Non-blocking, so that a pipe put in the file's place cannot stall the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat st {};
    // fstat works on the descriptor already opened, so the checks apply to the same file that is
    // then read.
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        ok = false;
    } else if (ok && static_cast<std::uint64_t>(st.st_size) > cap) {
        reason = "larger than " + std::to_string(cap) + " bytes";
        ok = false;
    }
    if (ok) {
        // One byte more than the cap tells a file that grew meanwhile.
        bytes.resize(cap + 1);
        std::size_t got = 0;
        // Reads until end of file or cap + 1 bytes, retrying a call interrupted by a signal and
        // continuing after short reads.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                reason = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        // More than cap bytes read means the file grew past the cap after fstat.
        if (ok && got > cap) {
            reason = "larger than " + std::to_string(cap) + " bytes";
            ok = false;
        }
    }
    ::close(fd);
    // On any failure, bytes is emptied, so a caller never sees a partial read.
    if (!ok)
        bytes.clear();
    return ok;
}

Status readCharacterFile(const std::string& path, CharacterDefinition& out, std::string& pictureFile)
{
    std::string bytes, reason;
    if (!readCappedFile(path, kMaxCharacterFileBytes, bytes, reason))
        return failure(kErrCharacterFile, "The character file \"" + path + "\" cannot be read: " + reason);
    if (!parseCharacterDefinition(bytes, out, reason))
        return failure(kErrCharacterFile, "The character file \"" + path + "\" is not valid: " + reason);
    const std::size_t slash = path.rfind('/');
    // "chars/Moss.acs" gives "chars" and "chars/Moss.png"; "Moss.acs" gives "." and "./Moss.png";
    // "/Moss.acs" gives "" and "/Moss.png".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "" : path.substr(0, slash);
    pictureFile = folder + "/" + out.picture;
    return {};
}

}  // namespace wm::speech
