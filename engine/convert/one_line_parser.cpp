// The "１行テキスト" line: the headword, the separator " /// " (found by text comparison,
// so its full-width form counts too) and the translation, in which a backslash followed by
// a space becomes "●". The line is decoded first, so the 0x5C second byte of 表, ソ or 能
// in the file is never taken for a backslash.
#include "engine/convert/line_parsers.h"
#include "platform/text/text_compare.h"
#include "platform/text/utf8.h"

namespace wm {

bool ParseOneLineTextLine(std::string_view line, ConvEntry& out)
{
    std::size_t end = 0;
    const std::size_t at = text::textFind(line, " /// ", 0, &end);
    if (at == std::string_view::npos)
        return false;
    out.headword.assign(line.substr(0, at));
    out.description = text::replaceAll(line.substr(end), "\\ ", "●");
    return true;
}

}  // namespace wm
