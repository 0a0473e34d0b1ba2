// Our speech character file (".acs"): UTF-8 text of `key=value` lines.
//
//   picture=Moss.png     required: a bare PNG file name in the file's own folder
//   voice=en-gb          optional: an espeak-ng voice ([A-Za-z0-9+_-], not starting with "-")
//   rate=160             optional: words per minute, 80 to 450
//
// A UTF-8 byte order mark at the start and CR LF line ends are accepted; blank lines are
// skipped; spaces and tabs around a key or a value are ignored. Anything else (an unknown or
// repeated key, a line without "=", a control character, bytes that are not UTF-8, a file over
// 64 KiB, a picture over 64 KiB or 512 × 512 pixels or not a PNG) makes the file invalid.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/speech/agent.h"

namespace wm::speech {

inline constexpr std::size_t kMaxCharacterFileBytes = 64 * 1024;
inline constexpr std::size_t kMaxPictureFileBytes = 64 * 1024;
inline constexpr int kMaxPictureSide = 512;
inline constexpr int kMinSpeechRate = 80;
inline constexpr int kMaxSpeechRate = 450;
inline constexpr std::size_t kMaxVoiceLength = 64;

struct CharacterDefinition {
    std::string picture;  // the bare file name
    std::string voice;    // "" when the file names none
    int rate = 0;         // 0 when the file names none
};

// Parses the text of a character file. On failure returns false with the reason.
bool parseCharacterDefinition(std::string_view bytes, CharacterDefinition& out, std::string& reason);

// Reads a regular file of at most `cap` bytes without following it into a device or a pipe.
// On failure returns false with the reason.
bool readCappedFile(const std::string& path, std::size_t cap, std::string& bytes, std::string& reason);

// Reads and parses the character file at `path`; `pictureFile` receives the picture's full
// path (the file's folder, "/" and the picture's name). Fails with kErrCharacterFile.
Status readCharacterFile(const std::string& path, CharacterDefinition& out, std::string& pictureFile);

}  // namespace wm::speech
