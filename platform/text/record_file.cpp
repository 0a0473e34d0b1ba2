/*
 * Writes and reads fixed-length records. RecordWriter appends each field's bytes to one string
 * (text through cp932Field, integers little-endian), and RecordReader takes fields in the same
 * order from a view, reading NUL bytes past its end. recordCount rounds a file's length to a whole
 * number of records, recordAt cuts record n from the file's bytes, and readRecords joins the two
 * over a whole file.
 */
#include "record_file.h"

#include "cp932.h"
#include "file_io.h"

namespace wm::text {

RecordWriter& RecordWriter::text(std::string_view utf8, std::size_t width)
{
    bytes_ += cp932Field(utf8, width);
    return *this;
}

RecordWriter& RecordWriter::i16(std::int16_t v)
{
    // Going through the unsigned type gives a negative value its two's-complement bytes: -2 writes
    // FE FF.
    const auto u = static_cast<std::uint16_t>(v);
    bytes_.push_back(static_cast<char>(u & 0xFF));
    bytes_.push_back(static_cast<char>(u >> 8));
    return *this;
}

RecordWriter& RecordWriter::i32(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k)
        bytes_.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
    return *this;
}

RecordWriter& RecordWriter::u8(std::uint8_t v)
{
    bytes_.push_back(static_cast<char>(v));
    return *this;
}

std::string RecordReader::take(std::size_t n)
{
    std::string out(n, '\0');
    if (pos_ < bytes_.size()) {
        const std::size_t avail = std::min(n, bytes_.size() - pos_);
        out.replace(0, avail, bytes_.substr(pos_, avail));
    }
    // pos_ advances by the full `n` even when fewer bytes were there, so every later field reads
    // as all NUL.
    pos_ += n;
    return out;
}

std::string RecordReader::text(std::size_t width)
{
    return fromCp932(take(width));
}

std::int16_t RecordReader::i16()
{
    const std::string b = take(2);
    // b[0] is the low byte: FE FF gives 0xFFFE, which casts to -2.
    return static_cast<std::int16_t>(static_cast<unsigned char>(b[0]) | (static_cast<unsigned char>(b[1]) << 8));
}

std::int32_t RecordReader::i32()
{
    const std::string b = take(4);
    std::uint32_t u = 0;
    for (int k = 3; k >= 0; --k)
        u = (u << 8) | static_cast<unsigned char>(b[k]);
    return static_cast<std::int32_t>(u);
}

std::uint8_t RecordReader::u8()
{
    return static_cast<std::uint8_t>(take(1)[0]);
}

std::uint64_t recordCount(std::uint64_t fileLength, std::size_t recordLength)
{
    if (recordLength == 0)
        return 0;
    // With record length 10: 25 bytes gives q 2, r 5, an exact half with q even, so 2 records; 35
    // gives 4; 26 gives 3.
    const std::uint64_t q = fileLength / recordLength;
    const std::uint64_t r = fileLength % recordLength;
    const std::uint64_t twice = 2 * r;
    if (twice > recordLength || (twice == recordLength && (q % 2) == 1))
        return q + 1;
    return q;
}

std::string recordAt(std::string_view fileBytes, std::size_t recordLength, std::uint64_t n)
{
    std::string out(recordLength, '\0');
    // There is no record 0: it reads as all NUL.
    if (n == 0)
        return out;
    const std::uint64_t start = (n - 1) * recordLength;
    if (start < fileBytes.size()) {
        const std::size_t avail = std::min<std::uint64_t>(recordLength, fileBytes.size() - start);
        out.replace(0, avail, fileBytes.substr(start, avail));
    }
    return out;
}

std::optional<std::vector<std::string>> readRecords(const std::string& path, std::size_t recordLength)
{
    const auto bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    std::vector<std::string> records;
    // When the count rounds up, the last record is NUL-padded; when it rounds down, a trailing
    // part of half a record or less is dropped.
    const std::uint64_t count = recordCount(bytes->size(), recordLength);
    records.reserve(count);
    for (std::uint64_t n = 1; n <= count; ++n)
        records.push_back(recordAt(*bytes, recordLength, n));
    return records;
}

}  // namespace wm::text
