/*
 * Describes the system from uname and from small text files in /etc and /proc. Each public reader
 * loads its file with readText and passes the text to a parser that works only on a string_view,
 * so the parsers can be tested on text alone. eachLine feeds a callback one line at a time until
 * the callback returns true. trimBlanks and unquote clean up values, and kilobytes turns a meminfo
 * number into bytes.
 */
#include "platform/sys/system_info.h"

#include <sys/utsname.h>

#include <fstream>
#include <optional>

namespace wm::sys {
namespace {

// These files are small; a cap keeps a strange one from being read whole.
constexpr std::size_t kMaxRead = 4 * 1024 * 1024;

std::optional<std::string> readText(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text;
    char buf[8192];
    // The cap is checked before each read, so the text can run past kMaxRead by less than one
    // buffer. A short final read still has its gcount bytes appended.
    while (text.size() < kMaxRead && in.read(buf, sizeof buf).gcount() > 0)
        text.append(buf, static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Calls f(line) for each line until it returns true.
template <typename F>
void eachLine(std::string_view text, F f)
{
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        // With no newline left, substr takes the rest, so "a\nb" yields "a" and then "b".
        const std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (f(line))
            return;
    }
}

// An os-release value: shell-style quoting with double or single quotes, backslash escapes.
std::string unquote(std::string_view v)
{
    v = trimBlanks(v);
    std::string out;
    char quote = 0;
    // "A\"B" becomes A"B, while 'A\B' stays A\B because a backslash inside single quotes is kept.
    // An unclosed quote takes the rest of the value literally.
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
        } else if (quote != 0 && c == quote) {
            quote = 0;
        } else if (c == '\\' && quote != '\'' && i + 1 < v.size()) {
            out += v[++i];
        } else {
            out += c;
        }
    }
    return out;
}

std::uint64_t kilobytes(std::string_view value)
{
    value = trimBlanks(value);
    std::uint64_t n = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            break;
        // Digits are read up to the first non-digit, so "16384 kB" gives 16384 and then 16777216
        // bytes. The guard returns 0 before the number times 1024 could overflow.
        if (n > (UINT64_MAX - 9) / 10 / 1024)
            return 0;  // beyond any machine; read as unknown
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n * 1024;
}

}  // namespace

std::string prettyNameFromOsRelease(std::string_view text)
{
    std::string name;
    eachLine(text, [&](std::string_view line) {
        line = trimBlanks(line);
        // The file is read as the shell reads it: the last assignment wins.
        if (line.substr(0, 12) == "PRETTY_NAME=")
            name = unquote(line.substr(12));
        return false;
    });
    return name;
}

std::string modelNameFromCpuInfo(std::string_view text)
{
    // Each key is tried over the whole text, in order. A key's first matching line ends its search
    // even when its value is empty, and the next key is then tried.
    for (const std::string_view key : {"model name", "Processor", "cpu model"}) {
        std::string found;
        eachLine(text, [&](std::string_view line) {
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos || trimBlanks(line.substr(0, colon)) != key)
                return false;
            found = std::string(trimBlanks(line.substr(colon + 1)));
            return true;
        });
        if (!found.empty())
            return found;
    }
    return "";
}

MemoryStatus memoryFromMemInfo(std::string_view text)
{
    std::uint64_t total = 0, available = 0, freeMem = 0, buffers = 0, cached = 0;
    bool haveAvailable = false;
    eachLine(text, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return false;
        const std::string_view key = line.substr(0, colon);
        const std::string_view value = line.substr(colon + 1);
        if (key == "MemTotal")
            total = kilobytes(value);
        else if (key == "MemAvailable")
            available = kilobytes(value), haveAvailable = true;
        else if (key == "MemFree")
            freeMem = kilobytes(value);
        else if (key == "Buffers")
            buffers = kilobytes(value);
        else if (key == "Cached")
            cached = kilobytes(value);
        return false;
    });
    if (!haveAvailable)
        available = freeMem + buffers + cached;
    MemoryStatus m;
    m.totalBytes = total;
    if (total > 0) {
        // An available figure at or above the total clamps the used amount to 0.
        const std::uint64_t used = available >= total ? 0 : total - available;
        // Whole per cent, rounded half up; done in kilobytes so that it cannot overflow.
        const std::uint64_t usedKb = used / 1024, totalKb = total / 1024;
        // Computing (2u + t) / (2t) adds half a per cent before truncating. With 1005 kB used of
        // 3000 kB the load is 33.5%, giving (201000 + 3000) / 6000 = 34. Below 1 kB of total,
        // totalKb is 0 and the load stays 0.
        m.loadPercent = totalKb == 0 ? 0 : static_cast<std::uint32_t>((usedKb * 200 + totalKb) / (totalKb * 2));
    }
    return m;
}

std::string osPrettyName()
{
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (const auto text = readText(path)) {
            const std::string name = prettyNameFromOsRelease(*text);
            // The first file that opens decides, and the second is not read even when the first
            // names nothing.
            return name.empty() ? "Linux" : name;
        }
    }
    return "Linux";
}

std::string kernelRelease()
{
    struct utsname u {};
    return ::uname(&u) == 0 ? std::string(u.release) : std::string();
}

std::string processorModelName()
{
    if (const auto text = readText("/proc/cpuinfo")) {
        const std::string model = modelNameFromCpuInfo(*text);
        if (!model.empty())
            return model;
    }
    struct utsname u {};
    // When cpuinfo names no model, the machine type from uname is used instead, for example
    // "x86_64".
    return ::uname(&u) == 0 ? std::string(u.machine) : std::string();
}

MemoryStatus memoryStatus()
{
    const auto text = readText("/proc/meminfo");
    return text ? memoryFromMemInfo(*text) : MemoryStatus{};
}

}  // namespace wm::sys
