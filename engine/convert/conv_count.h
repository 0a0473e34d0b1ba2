// The line count of a conversion source (CountSourceRecords) and the way the conversion
// opens its source.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/convert/conv_format.h"
#include "engine/convert/conv_host.h"
#include "platform/text/line_reader.h"

namespace wm {

// Opens a source for reading; nullptr when it cannot be opened (errno tells why). Empty:
// the file itself. Tests give sources that fail partway through.
using ConvSourceOpener = std::function<std::unique_ptr<text::ByteSource>(const std::string& path)>;

// Opens the source at `path` into `reader`; false when it cannot be opened (errno tells why).
bool OpenConvSource(text::LineReader& reader, const std::string& path, const ConvSourceOpener& open);

// The number of lines of the text file at `path` when every line end (CR LF, LF, CR) ends a
// line, up to the end of its text (conv_line_ends.h): the line ends and spaces after its last
// byte that is no space and no line end end its last line and make no lines. 0 for a file
// without text, or -1 when StopFlag asked for a stop (read after host.yield(), once per line
// end) or the count failed. `tally`, when given, receives the kinds of line end passed and
// where the file's text ends (for a completed count): the run takes the count of the reading
// it reads by, and goes through a source whose text holds both classes of line end once more
// (conv_line_ends.h). A failure (the file cannot be opened or read) is reported with
// CountFailedMessage and sets StopFlag. When StopFlag is 1 already, nothing is opened. No
// line is held in memory.
std::int64_t CountSourceRecords(const std::string& path, ConvFormat format, ConversionHost& host,
                                const ConvSourceOpener& open = {}, text::LineEndTally* tally = nullptr);

}  // namespace wm
