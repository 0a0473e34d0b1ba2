// What the system says about itself, for the about box: the operating system's name, the
// kernel release, the processor's model and the physical memory with its load.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wm::sys {

struct MemoryStatus {
    std::uint64_t totalBytes = 0;  // physical memory
    std::uint32_t loadPercent = 0;  // 0 to 100: the share of it in use
};

// PRETTY_NAME of /etc/os-release (else /usr/lib/os-release); "Linux" when neither names one.
std::string osPrettyName();
// The kernel release (uname -r); "" when it cannot be read.
std::string kernelRelease();
// The first processor's model name in /proc/cpuinfo; the machine type (uname -m) when the
// file names none.
std::string processorModelName();
// From /proc/meminfo; zeros when it cannot be read.
MemoryStatus memoryStatus();

// The parsing behind them, on the files' text.
// The value of PRETTY_NAME in os-release text (quotes and backslash escapes removed); "" when
// the text has none.
std::string prettyNameFromOsRelease(std::string_view text);
// The value of the first "model name" line (else "Processor", else "cpu model") of cpuinfo text.
std::string modelNameFromCpuInfo(std::string_view text);
// MemTotal, and the load as (total − available) ÷ total in whole per cent, rounded; available
// is MemAvailable, or MemFree + Buffers + Cached on a kernel that does not report it.
MemoryStatus memoryFromMemInfo(std::string_view text);

}  // namespace wm::sys
