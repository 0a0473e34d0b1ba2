// The texts of the about box: the version text with its credits, and the system information
// made from the system's figures (the Windows rules, and the lines shown on Linux). Pure
// functions; the figures are read by platform/sys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wm {

// The heading of the information area.
inline constexpr const char* kAboutSystemHeading = "システム情報:";

// "Wordmoor   Version 2.0.2", the speech synthesizer's credit and "Wordmoor characters "
// with the character names joined by ", ", joined by CR LF.
std::string AboutVersionText(const std::vector<std::string>& characterNames);

// Megabytes (bytes ÷ 1,048,576) by the pattern "##,###.00": thousands grouped with ",", two
// decimals rounded half up, no digit before the point below 1 (".50").
std::string FormatMegabytes(std::uint64_t bytes);
// A percentage by the pattern "###": no digit at all for 0.
std::string FormatPercent(std::uint32_t percent);

// The Windows figures and the names the rules make of them.
struct WindowsSystemFigures {
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t buildNumber = 0;
    std::uint32_t platformId = 0;     // 1 Windows 95/98, 2 Windows NT/2000
    std::uint32_t processorType = 0;  // 386, 486, 586, ...
    std::uint64_t totalPhysicalBytes = 0;
    std::uint32_t memoryLoad = 0;     // per cent
};

// "Windows 95/98", "Windows NT/2000" or "" by the platform; "Windows XP" whenever the version
// read as a decimal number, times 10 and rounded, is above 50.
std::string WindowsPlatformName(std::uint32_t majorVersion, std::uint32_t minorVersion, std::uint32_t platformId);
// "Intel 386", "Intel 486", "Intel Pentium" (586) or "Non-Intel".
std::string ProcessorTypeName(std::uint32_t processorType);
// The four lines "Windows バージョン: ", "Windows プラットフォーム: ", "CPU タイプ: ", "RAM: ",
// joined by CR LF.
std::string WindowsSystemInfoText(const WindowsSystemFigures& f);

// The figures of a Linux system.
struct LinuxSystemFigures {
    std::string osName;          // PRETTY_NAME of os-release
    std::string kernelRelease;   // uname -r
    std::string processorModel;  // model name of /proc/cpuinfo
    std::uint64_t totalPhysicalBytes = 0;
    std::uint32_t memoryLoad = 0;  // per cent
};

// The four lines "OS: ", "カーネル: ", "CPU タイプ: ", "RAM: ", joined by CR LF.
std::string LinuxSystemInfoText(const LinuxSystemFigures& f);

}  // namespace wm
