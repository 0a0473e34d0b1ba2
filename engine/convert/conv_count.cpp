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
                                const ConvSourceOpener& open, text::LineEndTally* tally)
{
    if (StopFlag != 0)
        return -1;
    text::LineReader reader;
    bool ok = OpenConvSource(reader, path, open);
    std::int64_t n = 0;
    if (ok) {
        // Every line end of any kind is passed over once; the tally at the end tells the kinds
        // and where the file's text ends.
        reader.setLineEnds(text::LineEnds::Any);
        while (StopFlag == 0 && reader.skip())
            host.yield();
        ok = !reader.failed();
        const text::LineEndTally found = reader.tally();
        n = static_cast<std::int64_t>(found.textLines());
        if (tally)
            *tally = found;
        reader.close();
    }
    if (!ok) {
        host.ask(CountFailedMessage(ConvFormatName(format)));
        StopFlag = 1;
        return -1;
    }
    return StopFlag != 0 ? -1 : n;
}

}  // namespace wm
