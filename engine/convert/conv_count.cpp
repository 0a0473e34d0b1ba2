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
                                const ConvSourceOpener& open)
{
    if (StopFlag != 0)
        return -1;
    text::LineReader reader;
    bool ok = OpenConvSource(reader, path, open);
    std::int64_t n = 0;
    if (ok) {
        while (StopFlag == 0 && reader.skip()) {
            ++n;
            host.yield();
        }
        ok = !reader.failed();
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
