// The error the program's handlers report: a number, a source and a description, from the
// database layer, from file access, or from the program itself.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace wm {

// Error numbers of file access, as the handlers report them.
inline constexpr std::int32_t kErrFileNotFound = 53;
inline constexpr std::int32_t kErrFileAccess = 75;   // path or file access error
inline constexpr std::int32_t kErrDiskFull = 61;
inline constexpr std::int32_t kErrPermission = 70;
inline constexpr std::int32_t kErrInvalidArgument = 5;

class AppError : public std::runtime_error {
public:
    AppError(std::int32_t number, std::string description, std::string source = "Wordmoor")
        : std::runtime_error(description), number_(number), source_(std::move(source)), description_(std::move(description)) {}
    std::int32_t number() const { return number_; }
    const std::string& source() const { return source_; }
    const std::string& description() const { return description_; }

private:
    std::int32_t number_;
    std::string source_;
    std::string description_;
};

struct ErrInfo {
    std::int32_t number = 0;
    std::string source;
    std::string description;
};

// The number, source and description of any error the program catches.
ErrInfo errorInfo(const std::exception& e);

// True for the two errors that mean the dictionary database is missing (or cannot be opened).
bool isDictionaryMissing(const ErrInfo& e);

// Throws the file error for a failed write or open of `path` (errno decides the number).
[[noreturn]] void throwFileError(const std::string& path, const std::string& what);

}  // namespace wm
