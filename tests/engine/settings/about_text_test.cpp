/*
 * Checks the text builders of the about box by feeding fixed figures and comparing whole strings,
 * CRLF separators included. The credits line joins character names after two fixed lines. The
 * Windows platform name comes from version and platform id, and the processor name from its type
 * number. Megabytes and percentages are formatted on their own and then inside the Windows and
 * Linux system blocks. A zero percentage prints as nothing, so a block built from it shows "(%
 * 使用)".
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/settings/about_text.h"

using namespace wm;

namespace {
// 2^20 bytes, the unit FormatMegabytes divides by, so 512 * MiB prints as "512.00".
constexpr std::uint64_t MiB = 1048576;
}

// Any number of names is joined with ", " after the two fixed lines, and a single name gets no
// separator.
TEST(AboutText, VersionTextWithTheCredits)
{
    EXPECT_EQ(AboutVersionText({"Moss", "Wren"}),
              "Wordmoor   Version 2.0.2\r\nIncludes the espeak-ng speech synthesizer\r\nWordmoor characters Moss, Wren");
    EXPECT_EQ(AboutVersionText({"Moss"}),
              "Wordmoor   Version 2.0.2\r\nIncludes the espeak-ng speech synthesizer\r\nWordmoor characters Moss");
    // Wrapping in std::string compares the heading by content rather than by pointer.
    EXPECT_EQ(std::string(kAboutSystemHeading), "システム情報:");
}

// Above 5.0 the result is XP for any platform id. At or below 5.0, id 1 gives 95/98, id 2 gives
// NT/2000, and other ids give an empty name. The minor number is read as a decimal fraction, so
// 4.10 counts as 4.1 and 5.10 as 5.1.
TEST(AboutText, PlatformByVersionAndPlatformId)
{
    struct Case {
        std::uint32_t major, minor, platformId;
        const char* expected;
    } cases[] = {
        {5, 0, 2, "Windows NT/2000"},  // Windows 2000
        {5, 1, 2, "Windows XP"},
        {5, 2, 2, "Windows XP"},
        {6, 0, 2, "Windows XP"},       // every later version too
        {10, 0, 2, "Windows XP"},
        {4, 10, 1, "Windows 95/98"},   // Windows 98: 4.10 reads as 4.1
        {4, 90, 1, "Windows 95/98"},   // 4.9 × 10 = 49
        {4, 99, 1, "Windows 95/98"},   // 49.9 rounds to 50, not above it
        {4, 0, 2, "Windows NT/2000"},
        {3, 51, 2, "Windows NT/2000"},
        {5, 0, 1, "Windows 95/98"},
        {4, 0, 0, ""},                 // an unknown platform
        {5, 0, 3, ""},
        {5, 1, 0, "Windows XP"},       // the version decides above 5.0 whatever the platform
        {5, 10, 2, "Windows XP"},      // 5.10 reads as 5.1
    };
    // The streamed version and id name the failing row, since one test runs every case.
    for (const Case& c : cases)
        EXPECT_EQ(WindowsPlatformName(c.major, c.minor, c.platformId), c.expected) << c.major << "." << c.minor << " " << c.platformId;
}

// Only 386, 486 and 586 have names, and every other number gives "Non-Intel", 0 and 686 included.
TEST(AboutText, ProcessorType)
{
    const std::pair<std::uint32_t, const char*> cases[] = {
        {386, "Intel 386"}, {486, "Intel 486"}, {586, "Intel Pentium"},
        {0, "Non-Intel"},   {8664, "Non-Intel"}, {2200, "Non-Intel"}, {686, "Non-Intel"},
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(ProcessorTypeName(type), name) << type;
}

// Output has two decimals and thousands commas, and no zero before the point below one. Halves
// round up: 131072 / 1048576 = 0.125 gives ".13". UINT64_MAX / 2^20 is 2^44 minus a tiny fraction,
// so it rounds up to 17,592,186,044,416.00.
TEST(AboutText, NumberPatterns)
{
    const std::pair<std::uint64_t, const char*> megabytes[] = {
        {512 * MiB, "512.00"},
        {1024 * MiB, "1,024.00"},
        {1000 * MiB, "1,000.00"},
        {999 * MiB, "999.00"},
        {0, ".00"},
        {MiB / 2, ".50"},
        {131072, ".13"},                       // 0.125: a half rounds up
        {MiB + 5242, "1.00"},                  // 1.004999...
        {MiB + 5243, "1.01"},                  // 1.005000...
        {4096 * MiB + 1, "4,096.00"},          // beyond 32 bits
        {65536 * MiB, "65,536.00"},
        {5242880 * MiB, "5,242,880.00"},
        {UINT64_MAX, "17,592,186,044,416.00"},
    };
    for (const auto& [bytes, text] : megabytes)
        EXPECT_EQ(FormatMegabytes(bytes), text) << bytes;

    // Zero gives an empty string rather than "0", and other values print as plain integers.
    EXPECT_EQ(FormatPercent(0), "");
    EXPECT_EQ(FormatPercent(7), "7");
    EXPECT_EQ(FormatPercent(100), "100");
}

// The block is four CRLF-joined lines: version "major.minor (Build n)", platform name, CPU name,
// and RAM with its load percentage.
TEST(AboutText, WindowsLines)
{
    WindowsSystemFigures f;
    f.majorVersion = 5;
    f.minorVersion = 1;
    f.buildNumber = 2600;
    f.platformId = 2;
    f.processorType = 586;
    f.totalPhysicalBytes = 512 * MiB;
    f.memoryLoad = 43;
    EXPECT_EQ(WindowsSystemInfoText(f),
              "Windows バージョン: 5.1 (Build 2600)\r\nWindows プラットフォーム: Windows XP\r\nCPU タイプ: Intel Pentium\r\n"
              "RAM: 512.00 MB (43% 使用)");

    // The same figures object is reused, and every field the block prints is set again here.
    f.majorVersion = 4;
    // The version line prints minor 10 as "10", though the platform rule reads 4.10 as 4.1.
    f.minorVersion = 10;
    f.buildNumber = 67766222;
    f.platformId = 1;
    f.processorType = 486;
    f.totalPhysicalBytes = 1024 * MiB;
    // A zero load leaves the percentage empty, giving "(% 使用)".
    f.memoryLoad = 0;
    EXPECT_EQ(WindowsSystemInfoText(f),
              "Windows バージョン: 4.10 (Build 67766222)\r\nWindows プラットフォーム: Windows 95/98\r\nCPU タイプ: Intel 486\r\n"
              "RAM: 1,024.00 MB (% 使用)");
}

// OS name, kernel release and processor model are copied verbatim, and RAM is formatted as in the
// Windows block.
TEST(AboutText, LinuxLines)
{
    LinuxSystemFigures f;
    f.osName = "Debian GNU/Linux 12 (bookworm)";
    f.kernelRelease = "6.1.0-18-amd64";
    f.processorModel = "Intel(R) Xeon(R) CPU E5-2686 v4 @ 2.30GHz";
    f.totalPhysicalBytes = 16384 * MiB;
    f.memoryLoad = 37;
    EXPECT_EQ(LinuxSystemInfoText(f),
              "OS: Debian GNU/Linux 12 (bookworm)\r\nカーネル: 6.1.0-18-amd64\r\n"
              "CPU タイプ: Intel(R) Xeon(R) CPU E5-2686 v4 @ 2.30GHz\r\nRAM: 16,384.00 MB (37% 使用)");

    // Default figures give empty strings, ".00" for zero bytes and an empty percentage, so every
    // label still appears.
    const LinuxSystemFigures empty;
    EXPECT_EQ(LinuxSystemInfoText(empty), "OS: \r\nカーネル: \r\nCPU タイプ: \r\nRAM: .00 MB (% 使用)");
}
