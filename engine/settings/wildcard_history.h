// Wildhist.dat: the wildcard builder's five inputs carried from one opening to the next, a
// Shift-JIS text file of five lines each ended by CR LF.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/notice.h"

namespace wm {

inline constexpr const char* kWildhistFileName = "Wildhist.dat";

struct WildcardHistory {
    std::string startsWith;  // Text1
    std::string contains;    // Text2
    std::string endsWith;    // Text3
    std::string count1;      // Combo1
    std::string count2;      // Combo2
    bool operator==(const WildcardHistory&) const = default;
};

struct WildcardHistoryRead {
    // The file's first lines (at most five), each trimmed of spaces at both ends, in the
    // order of the fields above; none when the file is missing.
    std::vector<std::string> lines;
    std::optional<Notice> failure;  // the box to show when the file is there but unreadable
    // The file is larger than kWildhistFileLimit: nothing was read from it, and it is
    // written at closing only when the inputs were changed.
    bool tooLarge = false;
    // The path holds no regular file (a folder, a FIFO, a device, or a link to one): nothing
    // was read from it, and nothing is ever written there.
    bool notRegular = false;
};
WildcardHistoryRead ReadWildcardHistory();

// The file's bytes for the inputs as they stand: the three texts trimmed, the counts as
// shown, the second count empty whenever the contains text is.
std::string WildcardHistoryBytes(const WildcardHistory& h);

// Replaces the file (through a temporary file, so a failed write leaves the old one; a link
// stays and its file is replaced). nullopt when written, else the box to show. A field that
// holds a character Shift-JIS cannot hold leaves the file as it was; the box names the
// character. A path that holds no regular file is left as it stands, and reported once per
// run (nullopt once it was).
std::optional<Notice> WriteWildcardHistory(const WildcardHistory& h);

}  // namespace wm
