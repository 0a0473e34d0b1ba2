#include "engine/convert/conv_count.h"

#include "engine/convert/conv_messages.h"
#include "engine/search/search_state.h"

namespace wm {

bool OpenConvSource(text::LineReader& reader, const std::string& path, const ConvSourceOpener& open)
{
    std::unique_ptr<text::ByteSource> source = open ? open(path) : text::openFileSource(path);
    if (!source)
        return false;
    reader.open(std::move(source));
    return true;
}

std::int64_t CountSourceRecords(const std::string& path, ConvFormat format, ConversionHost& host,
                                const ConvSourceOpener& open, text::LineEnds* lineEnds)
{
    if (StopFlag != 0)
        return -1;
    text::LineReader reader;
    bool ok = OpenConvSource(reader, path, open);
    std::int64_t n = 0;
    bool crFound = false;
    if (ok) {
        reader.setLineEnds(text::LineEnds::Detect);
        while (StopFlag == 0 && reader.skip()) {
            ++n;
            if (!crFound && reader.lineEnds() == text::LineEnds::CrOrCrLf) {
                // The first CR: everything before it is the file's first line.
                crFound = true;
                n = 1;
            }
            host.yield();
        }
        ok = !reader.failed();
        reader.close();
    }
    if (lineEnds)
        *lineEnds = crFound ? text::LineEnds::CrOrCrLf : text::LineEnds::Lf;
    if (!ok) {
        host.ask(CountFailedMessage(ConvFormatName(format)));
        StopFlag = 1;
        return -1;
    }
    return StopFlag != 0 ? -1 : n;
}

}  // namespace wm
