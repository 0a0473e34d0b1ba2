// Fixed-length record files: no header, records numbered from 1, fields packed without
// gaps (CP932 text padded with spaces to its width, little-endian integers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wm::text {

// Builds one record field by field.
class RecordWriter {
public:
    // A text field: CP932, cut on a character boundary, padded with spaces to `width` bytes.
    RecordWriter& text(std::string_view utf8, std::size_t width);
    RecordWriter& i16(std::int16_t v);
    RecordWriter& i32(std::int32_t v);
    RecordWriter& u8(std::uint8_t v);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Reads one record field by field. Reading past the record's bytes reads NUL bytes, so a
// trailing partial record reads as if padded.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
    // The whole field decoded from CP932, padding included (cut it with the field cut).
    std::string text(std::size_t width);
    std::int16_t i16();
    std::int32_t i32();
    std::uint8_t u8();

private:
    std::string take(std::size_t n);
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Number of records in a file of `fileLength` bytes: the length divided by the record
// length, rounded to the nearest whole number, halves to the even number.
std::uint64_t recordCount(std::uint64_t fileLength, std::size_t recordLength);

// Reads every record of a record file (recordCount of its length; the last one padded with
// NUL bytes when the file ends inside it). nullopt when the file cannot be read.
std::optional<std::vector<std::string>> readRecords(const std::string& path, std::size_t recordLength);

// Reads record n (1-based) of an open record file's bytes; NUL-padded past the end.
std::string recordAt(std::string_view fileBytes, std::size_t recordLength, std::uint64_t n);

}  // namespace wm::text
