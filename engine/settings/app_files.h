// Files of the application folder and the small text and path helpers every window uses.
// None of them keeps state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wm {

// The full path of a file in the application folder: the folder, one "/" and the name.
// The name is not examined (it may hold a subfolder; "" gives the folder and "/").
std::string GetAppFilePath(std::string_view fileName);

// 1-based position, as decimal text, of the last character of a padded fixed-length field
// that is not a space, NUL or ideographic space; "0" when there is none.
std::string GetLastCharPos(std::string_view s);

// The field cut: the text up to GetLastCharPos, with ASCII spaces removed at both ends
// (a leading ideographic space stays).
std::string TrimFixedString(std::string_view s);

// The root marker "/" for an absolute path, "" otherwise (a path's "drive").
std::string GetDriveLetter(std::string_view path);

// Mode 1: the path without its extension (folder kept); mode 2: the file name without
// folder and extension. "" when the (trimmed) path has no "."; in mode 2 also when it
// has no "/" or ends with one.
std::string GetFileBaseName(std::string_view path, int mode);

// The text after the last "." of the path, case kept; "" when there is none.
std::string GetFileExtension(std::string_view path);

// Bytes free for the caller (kind 1) or total bytes (kind 2) of the file system holding
// `path` (or its nearest existing folder); 0 on failure or for another kind.
std::uint64_t GetDiskSpace(std::string_view path, int kind);

// The folder of the installation's own system files (where speech characters live).
std::string GetWindowsFolder();

// Length of the text in Shift-JIS bytes.
std::int32_t GetAnsiByteLength(std::string_view s);

// 1 when the text holds a double-byte (full-width) Shift-JIS character, else 0.
// Half-width katakana are single-byte and do not count.
std::uint8_t HasDoubleByteChar(std::string_view v);

// A count with its digits grouped by threes ("1,234,567"; "0" for none).
std::string GroupedNumber(std::uint64_t n);

// hi × 65,536 combined with lo by bitwise OR.
std::int32_t MakeLong(std::int16_t lo, std::int16_t hi);

}  // namespace wm
