// Reading the display styles from FontDefi.dat when the file holds fewer than nine whole
// records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/settings/display_styles.h"
#include "tests/support/temp_dir.h"

using namespace wm;

namespace {

std::string le16(std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

std::string le32(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
            static_cast<char>(u >> 24)};
}

// Row r as stored in the file: font "Style r", size 10 + r, colour 0x1000 + r, bold on,
// italic off, strikethrough on and underline off for even rows (the other way round for
// odd ones).
StyleRow storedRow(int r)
{
    const std::int16_t on = -1, off = 0;
    const bool even = r % 2 == 0;
    return StyleRow{"Style " + std::to_string(r), static_cast<std::int16_t>(10 + r), 0x1000 + r,
                    even ? on : off, even ? off : on, even ? on : off, even ? off : on};
}

std::string storedRecord(int r)
{
    const StyleRow s = storedRow(r);
    return s.fontName + std::string(30 - s.fontName.size(), ' ') + le16(s.fontSize) + le32(s.colour) + le16(s.bold) +
           le16(s.italic) + le16(s.strikethru) + le16(s.underline);
}

// The rows of the first start.
StyleRow defaultRow(int r)
{
    const std::int32_t colours[] = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0x000000,
                                    0x000000, 0x000000, 0x0000FF, 0x0000FF};
    const bool bold = r == 3 || r == 7 || r == 8;
    return StyleRow{"ＭＳ Ｐゴシック", 9, colours[r], static_cast<std::int16_t>(bold ? -1 : 0),
                    static_cast<std::int16_t>(r == 6 ? -1 : 0), 0, static_cast<std::int16_t>(r == 8 ? -1 : 0)};
}

}  // namespace

TEST(LoadFontDefiFile, RowsTheFileDoesNotHoldWholeTakeTheirDefaults)
{
    wm::testing::AppFolder app;
    // Ten records, then a few bytes more: every length below is a start of this file.
    std::string full;
    for (int r = 0; r < 10; ++r)
        full += storedRecord(r);
    full += "tail";
    ASSERT_EQ(full.size(), 444u);

    struct Case {
        std::size_t bytes;
        int wholeRows;  // rows read from the file; the rest are defaults
    } cases[] = {
        {0, 0}, {1, 0}, {43, 0}, {44, 1}, {45, 1}, {395, 8}, {396, 9}, {440, 9}, {444, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string bytes = full.substr(0, c.bytes);
        wm::testing::writeBytes(app.file("FontDefi.dat"), bytes);
        StyleTable.fill(StyleRow{"old", 77, 0x123456, 1, 1, 1, 1});  // nothing of this may stay
        LoadFontDefiFile("FontDefi.dat");
        for (int r = 0; r < kStyleRows; ++r)
            EXPECT_EQ(StyleTable[r], r < c.wholeRows ? storedRow(r) : defaultRow(r)) << "row " << r;
        EXPECT_EQ(wm::testing::readBytes(app.file("FontDefi.dat")), bytes);  // reading changes nothing
    }
}

TEST(LoadFontDefiFile, AWholeRecordIsAppliedAsReadEvenWithValuesNoDialogWrites)
{
    wm::testing::AppFolder app;
    // Zeros and other values in a whole record are the user's file, not a short file.
    const std::string record = std::string(30, ' ') + le16(0) + le32(-1) + le16(1) + le16(255) + le16(0) + le16(-2);
    wm::testing::writeBytes(app.file("FontDefi.dat"), record);
    LoadFontDefiFile("FontDefi.dat");
    EXPECT_EQ(StyleTable[0], (StyleRow{"", 0, -1, 1, 255, 0, -2}));
    EXPECT_EQ(StyleTable[1], defaultRow(1));
}

// The page's style rule names a colour in HTML, whatever names the font dialog shows: the
// sixteen named values and any other value (Black).
TEST(HTMLHeaderFromStyles, NamesTheColoursInHTML)
{
    const std::pair<std::int32_t, const char*> colours[] = {
        {0x000000, "Black"}, {0x000080, "Maroon"}, {0x0000FF, "Red"},     {0x008000, "Green"},  {0x008080, "Olive"},
        {0x00FF00, "Lime"},  {0x00FFFF, "Yellow"}, {0xFFFF00, "Aqua"},    {0x800000, "Navy"},   {0x800080, "Purple"},
        {0x808000, "Teal"},  {0x808080, "Gray"},   {0xC0C0C0, "Silver"},  {0xFF0000, "Blue"},   {0xFF00FF, "Fuchsia"},
        {0xFFFFFF, "White"}, {0x123456, "Black"},  {-1, "Black"}};
    SetDefaultFontStyles();
    std::array<StyleRow, kStyleRows> rows = StyleTable;
    for (const auto& [value, name] : colours) {
        rows[5].colour = value;  // sty3
        const std::vector<std::string> head = HTMLHeaderFromStyles(rows);
        ASSERT_EQ(head.size(), 8u);
        EXPECT_NE(head[3].find(std::string(";color: ") + name + ";font-weight"), std::string::npos) << head[3];
    }
}
