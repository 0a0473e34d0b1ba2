/*
 * Builds the about box's texts: a version block with its credits and the character names, and four
 * system-information lines made from Windows or Linux figures. Every function here is pure and
 * returns lines joined by CR LF. The caller reads the figures and passes them in. Megabytes and
 * percentages get their own formatting, and the Windows platform name comes from the version
 * rounded to tenths.
 */
#include "engine/settings/about_text.h"

#include "engine/settings/app_files.h"

namespace wm {
namespace {

constexpr const char* kCrLf = "\r\n";

// The whole number nearest to ten times "major.minor" read as a decimal number (an exact
// half goes to the even neighbour).
std::uint64_t tenfoldVersionRounded(std::uint32_t major, std::uint32_t minor)
{
    // minor is read as the digits after the point, so scale is 10 raised to its digit count: minor
    // 1 gives scale 10, and minor 25 gives 100. The 128-bit type keeps the product below from
    // overflowing for any pair of 32-bit inputs.
    unsigned __int128 scale = 10;  // 10 ^ (digits of minor)
    for (std::uint32_t m = minor; m >= 10; m /= 10)
        scale *= 10;
    const unsigned __int128 numerator = (static_cast<unsigned __int128>(major) * scale + minor) * 10;
    const unsigned __int128 whole = numerator / scale;
    const unsigned __int128 rest = numerator % scale;
    // This rounds half to even. For 5.25, numerator = (500+25)×10 = 5250, whole 52, rest 50 equals
    // half of 100, and 52 is even, so the result stays 52. For 5.35 the odd 53 goes up to 54.
    const bool up = rest * 2 > scale || (rest * 2 == scale && (whole % 2) == 1);
    return static_cast<std::uint64_t>(whole + (up ? 1 : 0));
}

}  // namespace

std::string AboutVersionText(const std::vector<std::string>& characterNames)
{
    // An empty list leaves names empty, so the last line ends in a space with nothing after it.
    std::string names;
    for (const std::string& n : characterNames)
        names += (names.empty() ? "" : ", ") + n;
    return std::string("Wordmoor   Version 2.0.2") + kCrLf + "Includes the espeak-ng speech synthesizer" + kCrLf
        + "Wordmoor characters " + names;
}

std::string FormatMegabytes(std::uint64_t bytes)
{
    constexpr std::uint64_t kMiB = 1048576;
    // Whole MiB and the remainder are scaled separately so bytes×100 never overflows. For
    // 1,572,864 bytes: 1×100 + (524,288×100 + 524,288) ÷ 1,048,576 = 100 + 50 = 150, which gives
    // "1.50".
    const std::uint64_t hundredths = bytes / kMiB * 100 + (bytes % kMiB * 100 + kMiB / 2) / kMiB;
    const std::uint64_t whole = hundredths / 100, cents = hundredths % 100;
    // A value below one MiB drops the leading digit (".50"), and cents below 10 get a leading "0"
    // ("1.03").
    return (whole == 0 ? std::string() : GroupedNumber(whole)) + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

std::string FormatPercent(std::uint32_t percent)
{
    // For 0 the RAM line reads "(% 使用)".
    return percent == 0 ? std::string() : std::to_string(percent);
}

std::string WindowsPlatformName(std::uint32_t majorVersion, std::uint32_t minorVersion, std::uint32_t platformId)
{
    std::string platform = platformId == 1 ? "Windows 95/98" : platformId == 2 ? "Windows NT/2000" : "";
    // 5.0 gives 50 and keeps the platform-id name. 5.04 also rounds to 50. 5.1 gives 51 and 6.0
    // gives 60, and both become "Windows XP".
    if (tenfoldVersionRounded(majorVersion, minorVersion) > 50)
        platform = "Windows XP";
    return platform;
}

// Only these three codes are named; any other value, such as 686, gives "Non-Intel".
std::string ProcessorTypeName(std::uint32_t processorType)
{
    switch (processorType) {
    case 386:
        return "Intel 386";
    case 486:
        return "Intel 486";
    case 586:
        return "Intel Pentium";
    default:
        return "Non-Intel";
    }
}

std::string WindowsSystemInfoText(const WindowsSystemFigures& f)
{
    // The version is shown as given, not rounded.
    const std::string version = std::to_string(f.majorVersion) + "." + std::to_string(f.minorVersion);
    return "Windows バージョン: " + version + " (Build " + std::to_string(f.buildNumber) + ")" + kCrLf
        + "Windows プラットフォーム: " + WindowsPlatformName(f.majorVersion, f.minorVersion, f.platformId) + kCrLf
        + "CPU タイプ: " + ProcessorTypeName(f.processorType) + kCrLf + "RAM: " + FormatMegabytes(f.totalPhysicalBytes)
        + " MB (" + FormatPercent(f.memoryLoad) + "% 使用)";
}

std::string LinuxSystemInfoText(const LinuxSystemFigures& f)
{
    return "OS: " + f.osName + kCrLf + "カーネル: " + f.kernelRelease + kCrLf + "CPU タイプ: " + f.processorModel + kCrLf
        + "RAM: " + FormatMegabytes(f.totalPhysicalBytes) + " MB (" + FormatPercent(f.memoryLoad) + "% 使用)";
}

}  // namespace wm
