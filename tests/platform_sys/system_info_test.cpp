/*
 * Checks the parsers that turn os-release, cpuinfo and meminfo text into a system name, a
 * processor model and a memory status, each fed fixed strings so every rule can be traced, then
 * the live readers on the test machine. When the field a parser looks for is absent, it gives an
 * empty string or zeros.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "platform/sys/system_info.h"

using namespace wm::sys;

TEST(SystemInfo, PrettyNameOfOsRelease)
{
    // Double quotes take backslash escapes, single quotes keep a backslash as written, a bare
    // value runs to the line end, lines starting with # are skipped and a trailing carriage return
    // is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n", "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Fedora Linux 39 (Workstation Edition)'\n", "Fedora Linux 39 (Workstation Edition)"},
        {"PRETTY_NAME=Arch\n", "Arch"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME \\\\ end\"\n", "Say \"hi\" $HOME \\ end"},
        {"PRETTY_NAME='no \\escape'\n", "no \\escape"},
        {"# PRETTY_NAME=\"comment\"\nPRETTY_NAME=\"Real\"\r\n", "Real"},
        {"PRETTY_NAME=\"First\"\nPRETTY_NAME=\"Last\"\n", "Last"},  // read as the shell reads it
        {"NAME=Linux\nID=linux\n", ""},
        {"", ""},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(prettyNameFromOsRelease(text), name) << text;
}

TEST(SystemInfo, ModelNameOfCpuInfo)
{
    // The first model line wins; the ARM and MIPS field names also count as the model.
    const std::pair<const char*, const char*> cases[] = {
        {"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\n\n"
         "processor\t: 1\nmodel name\t: Other\n",
         "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"},
        {"Processor\t: ARMv7 Processor rev 4 (v7l)\nprocessor\t: 0\nBogoMIPS\t: 38.40\n", "ARMv7 Processor rev 4 (v7l)"},
        {"system type\t\t: MT7621\nprocessor\t\t: 0\ncpu model\t\t: MIPS 1004Kc V2.15\n", "MIPS 1004Kc V2.15"},
        {"processor\t: 0\nBogoMIPS\t: 50.00\nCPU implementer\t: 0x41\n", ""},
        {"", ""},
    };
    for (const auto& [text, model] : cases)
        EXPECT_EQ(modelNameFromCpuInfo(text), model) << text;
}

TEST(SystemInfo, MemoryOfMemInfo)
{
    // Total is kB times 1024, which needs 64 bits for the 8 TiB case. Load is the used share
    // rounded: with 1000 and 445 free, 55.5 gives 56. Without MemAvailable, free plus buffers plus
    // cached (400) stands in, giving 60.
    struct Case {
        const char* text;
        std::uint64_t total;
        std::uint32_t load;
    } cases[] = {
        {"MemTotal:       16318480 kB\nMemFree:         1023400 kB\nMemAvailable:    8159240 kB\nBuffers: 1 kB\n",
         16318480ull * 1024, 50},
        {"MemTotal: 1000 kB\nMemAvailable: 445 kB\n", 1024000, 56},  // 55.5 % rounds up
        {"MemTotal: 1000 kB\nMemAvailable: 446 kB\n", 1024000, 55},
        {"MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n", 1024000, 60},  // no MemAvailable
        {"MemTotal: 1000 kB\nMemAvailable: 1000 kB\n", 1024000, 0},
        {"MemTotal: 1000 kB\nMemAvailable: 0 kB\n", 1024000, 100},
        {"MemTotal: 8589934592 kB\nMemAvailable: 4294967296 kB\n", 8589934592ull * 1024, 50},  // 8 TiB: 64-bit
        {"MemFree: 100 kB\n", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const MemoryStatus m = memoryFromMemInfo(c.text);
        EXPECT_EQ(m.totalBytes, c.total) << c.text;
        EXPECT_EQ(m.loadPercent, c.load) << c.text;
    }
}

// The live values can only be checked for presence and range, and the kernel release against
// uname.
TEST(SystemInfo, ThisMachine)
{
    EXPECT_FALSE(osPrettyName().empty());
    struct utsname u {};
    ASSERT_EQ(::uname(&u), 0);
    EXPECT_EQ(kernelRelease(), u.release);
    EXPECT_FALSE(processorModelName().empty());
    const MemoryStatus m = memoryStatus();
    EXPECT_GT(m.totalBytes, 0u);
    EXPECT_LE(m.loadPercent, 100u);
}
