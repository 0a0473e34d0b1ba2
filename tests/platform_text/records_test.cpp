/*
 * Checks the fixed-width record layer: packing and unpacking fields, counting the records in a
 * file length with half-to-even rounding, reading a whole file as records, and reading and writing
 * numbered records in place.
 */
#include <gtest/gtest.h>

#include "platform/text/file_io.h"
#include "platform/text/record_file.h"
#include "tests/support/temp_dir.h"

using namespace wm::text;

TEST(RecordWriter, PacksFieldsWithoutGaps)
{
    RecordWriter w;
    // Each text fills exactly its width, padded with spaces, and integers are little-endian: -2 is
    // FE FF and 0x01020304 is 04 03 02 01, so 6+3+2+4+1 = 16 bytes.
    w.text("辞書", 6).text("/a", 3).i16(-2).i32(0x01020304).u8(7);
    EXPECT_EQ(w.bytes(), std::string("\x8e\xab\x8f\x91  /a \xfe\xff\x04\x03\x02\x01\x07", 16));
}

TEST(RecordReader, ReadsBackAndPadsPastTheEnd)
{
    const std::string bytes("ab  \x01\x00\xff\xff\xff\x7f", 10);
    RecordReader r(bytes);
    EXPECT_EQ(r.text(4), "ab  ");
    // The bytes 01 00 read as 1 and FF FF FF 7F as 0x7fffffff, which shows the little-endian
    // order.
    EXPECT_EQ(r.i16(), 1);
    EXPECT_EQ(r.i32(), 0x7fffffff);
    EXPECT_EQ(r.i16(), 0);                        // past the end reads NULs
    EXPECT_EQ(r.text(2), std::string("\0\0", 2));
}

TEST(RecordCount, RoundsHalfToEven)
{
    struct Case {
        std::uint64_t length;
        std::size_t recordLength;
        std::uint64_t count;
    } cases[] = {
        {0, 309, 0}, {309, 309, 1}, {618, 309, 2}, {154, 309, 0}, {155, 309, 1},
        {5, 10, 0},   // 0.5 -> 0
        {15, 10, 2},  // 1.5 -> 2
        {25, 10, 2},  // 2.5 -> 2
        {35, 10, 4},  // 3.5 -> 4
        {36, 10, 4}, {34, 10, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordCount(c.length, c.recordLength), c.count) << c.length << " / " << c.recordLength;
}

TEST(RecordFiles, ReadRecordsPadsATrailingPartialRecord)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("r.dat");
    wm::testing::writeBytes(path, "abcdefgh" + std::string("xyz"));  // 1.375 records of 8 -> 1
    auto recs = readRecords(path, 8);
    ASSERT_TRUE(recs);
    ASSERT_EQ(recs->size(), 1u);
    wm::testing::writeBytes(path, "abcdefgh" + std::string("xyzuv"));  // 1.625 -> 2
    recs = readRecords(path, 8);
    ASSERT_EQ(recs->size(), 2u);
    // The trailing 5 bytes count as a whole record and are padded with NULs to 8.
    EXPECT_EQ((*recs)[1], std::string("xyzuv\0\0\0", 8));
    EXPECT_FALSE(readRecords(dir.file("missing.dat"), 8));
}

TEST(RecordFiles, RandomAccessFile)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("l.dat");
    RecordFile f;
    ASSERT_TRUE(f.open(path, 4));
    EXPECT_EQ(f.count(), 0u);
    // Records are numbered from 1, and a short write is padded with NULs to the record length of
    // 4.
    EXPECT_TRUE(f.write(1, "abcd"));
    EXPECT_TRUE(f.write(2, "ef"));
    EXPECT_EQ(f.count(), 2u);
    EXPECT_EQ(f.read(2), std::string("ef\0\0", 4));
    // Reading past the last record gives NULs rather than failing.
    EXPECT_EQ(f.read(3), std::string(4, '\0'));
    EXPECT_TRUE(f.close());
    EXPECT_EQ(wm::testing::readBytes(path), std::string("abcdef\0\0", 8));
}
