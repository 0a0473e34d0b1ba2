#include "engine/convert/conv_line_ends.h"

#include <cstring>
#include <exception>
#include <stdexcept>

#include "engine/convert/conv_messages.h"
#include "engine/search/search_state.h"
#include "platform/text/cp932.h"

namespace wm {

namespace {

std::uint64_t lineEndSize(text::LineEndKind kind)
{
    return std::strlen(text::lineEndBytes(kind));
}

// Whether the format takes `raw` as its line `lineNo` (from 1): its parse stores it.
bool formatTakes(const ConvFormatRules& rules, const std::string& raw, std::uint64_t lineNo)
{
    if (rules.pairs || lineNo <= static_cast<std::uint64_t>(rules.headerLines))
        return true;
    if (!rules.parseLine || raw.size() > kConvMaxLineBytes)
        return false;
    try {
        ConvEntry entry;
        return rules.parseLine(text::fromCp932(ConvLineForParse(rules, raw)), entry);
    } catch (const std::exception&) {
        return false;  // a line that would stop the run is no line the format takes
    }
}

}  // namespace

std::uint64_t ConvLineEndCounts::lines(ConvReading reading) const
{
    switch (reading) {
    case ConvReading::Every: return tally.linesByAll;
    case ConvReading::Main: return linesByMain;
    case ConvReading::MayEnd: return linesByMayEnd;
    case ConvReading::CrOrCrLf: return tally.linesByCr;
    }
    return tally.linesByAll;
}

text::LineEndKind MainLineEnd(const text::LineEndTally& tally)
{
    if (!tally.mixed())
        return text::LineEndKind::None;
    if (tally.crLfs > 0)
        return text::LineEndKind::CrLf;
    return tally.loneLfs >= tally.loneCrs ? text::LineEndKind::Lf : text::LineEndKind::Cr;
}

bool FindLineEndsThatMayEndALine(const std::string& path, const ConvFormatRules& rules, ConversionHost& host,
                                 const ConvSourceOpener& open, ConvSourceLineEnds& found)
{
    ConvLineEndCounts& c = found.counts;
    const text::LineEndTally& t = c.tally;
    found.mayEndAt.clear();
    c.main = MainLineEnd(t);
    c.mainEnds = c.main == text::LineEndKind::CrLf ? t.crLfs : c.main == text::LineEndKind::Lf ? t.loneLfs : t.loneCrs;
    c.mayEndLfs = c.mayEndCrs = 0;
    c.linesByMain = c.linesByMayEnd = 0;
    if (StopFlag != 0)
        return false;
    text::LineReader reader;
    if (!OpenConvSource(reader, path, open)) {
        host.ask(CountFailedMessage(ConvFormatName(rules.format)));
        StopFlag = 1;
        return false;
    }
    reader.setLineEnds(text::LineEnds::Any);
    reader.setLineLimit(kConvMaxLineBytes);

    // The pieces between two line ends of any kind, one at a time. `line` is the current line
    // under MayEnd so far: the pieces since the last line end that ended a line, joined by the
    // line ends that are text.
    std::string piece, line;
    bool lineOver = false;          // `line` grew past the longest line taken (not kept whole)
    bool lineTaken = false;         // the format takes `line` (known once a line end of another kind ends it)
    bool lineTakenKnown = false;
    std::uint64_t lineNo = 1;       // the number of the current line under MayEnd
    bool pending = false;           // `line` ends at a line end of another kind, decided once the next piece is in
    text::LineEndKind pendingKind = text::LineEndKind::None;
    std::uint64_t pendingAt = 0;
    std::uint64_t mainLineEnds = 0;    // line ends that end a line under Main (main kind, or at the end)
    std::uint64_t afterMain = 0;       // the position after the last of them
    std::uint64_t afterMayEnd = 0;     // the position after the last line end that ended a line under MayEnd
    auto append = [&](const char* bytes, std::size_t n) {
        if (lineOver || line.size() + n > kConvMaxLineBytes) {
            lineOver = true;
            line.clear();
            return;
        }
        line.append(bytes, n);
    };
    while (StopFlag == 0 && reader.next(piece)) {
        const text::LineEndKind kind = reader.lastLineEnd();
        const std::uint64_t after = reader.position();
        const std::uint64_t at = after - lineEndSize(kind);
        if (pending) {
            // The line end may end a line where the line before it and this piece are both taken.
            pending = false;
            const bool pieceTaken = lineTaken && formatTakes(rules, piece, lineNo + 1);
            if (pieceTaken) {
                found.mayEndAt.push_back(pendingAt);
                ++(pendingKind == text::LineEndKind::Lf ? c.mayEndLfs : c.mayEndCrs);
                afterMayEnd = pendingAt + lineEndSize(pendingKind);
                ++lineNo;
                line.swap(piece);
                lineOver = false;
                lineTakenKnown = true;  // the parse of this piece is the parse of the new line
            } else {
                const char* bytes = text::lineEndBytes(pendingKind);
                append(bytes, std::strlen(bytes));
                append(piece.data(), piece.size());
                lineTakenKnown = false;
            }
        } else {
            line.swap(piece);
            lineOver = false;
            lineTakenKnown = false;
        }
        if (kind == text::LineEndKind::None)
            break;  // the last line, without a line end
        if (kind == c.main || at >= t.contentEnd) {
            ++mainLineEnds;
            afterMain = afterMayEnd = after;
            ++lineNo;
            line.clear();
            lineOver = false;
        } else {
            pending = true;
            pendingKind = kind;
            pendingAt = at;
            if (!lineTakenKnown)
                lineTaken = !lineOver && formatTakes(rules, line, lineNo);
        }
        host.yield();
    }
    if (reader.failed()) {
        host.ask(CountFailedMessage(ConvFormatName(rules.format)));
        StopFlag = 1;
        return false;
    }
    if (StopFlag != 0)
        return false;
    // A line longer than the run takes ends the look there: the run stops at that line.
    const std::uint64_t end = reader.position();
    const std::uint64_t mayEnds = c.mayEndLfs + c.mayEndCrs;
    c.linesByMain = mainLineEnds + (reader.tooLong() || end > afterMain ? 1 : 0);
    c.linesByMayEnd = mainLineEnds + mayEnds + (reader.tooLong() || end > afterMayEnd ? 1 : 0);
    return true;
}

bool ConvSourceLines::open(const std::string& path, const ConvSourceOpener& opener, ConvReading reading,
                           const ConvSourceLineEnds* found)
{
    close();
    if ((reading == ConvReading::Main || reading == ConvReading::MayEnd) && (!found || !found->counts.mixed()))
        throw std::invalid_argument("a reading by the main kind of line end needs a mixed source's line ends");
    reading_ = reading;
    found_ = found;
    nextMayEnd_ = 0;
    tooLong_ = false;
    if (!OpenConvSource(reader_, path, opener))
        return false;
    reader_.setLineLimit(kConvMaxLineBytes);
    reader_.setLineEnds(reading == ConvReading::CrOrCrLf ? text::LineEnds::CrOrCrLf : text::LineEnds::Any);
    return true;
}

void ConvSourceLines::close()
{
    reader_.close();
}

bool ConvSourceLines::endsLine(text::LineEndKind kind, std::uint64_t at)
{
    const ConvLineEndCounts& c = found_->counts;
    if (kind == c.main || at >= c.tally.contentEnd)
        return true;
    if (reading_ != ConvReading::MayEnd)
        return false;
    const std::vector<std::uint64_t>& mayEndAt = found_->mayEndAt;
    while (nextMayEnd_ < mayEndAt.size() && mayEndAt[nextMayEnd_] < at)
        ++nextMayEnd_;
    return nextMayEnd_ < mayEndAt.size() && mayEndAt[nextMayEnd_] == at;
}

bool ConvSourceLines::next(std::string& raw)
{
    if (reading_ == ConvReading::Every || reading_ == ConvReading::CrOrCrLf)
        return reader_.next(raw);
    raw.clear();
    if (tooLong_)
        return false;
    bool joined = false;
    while (reader_.next(piece_)) {
        if (raw.empty())
            raw.swap(piece_);  // most lines are one piece: no copy
        else
            raw += piece_;
        const text::LineEndKind kind = reader_.lastLineEnd();
        if (kind == text::LineEndKind::None || endsLine(kind, reader_.position() - lineEndSize(kind))) {
            if (raw.size() > kConvMaxLineBytes) {
                tooLong_ = true;
                return false;
            }
            return true;
        }
        raw += text::lineEndBytes(kind);  // text of its line
        joined = true;
        if (raw.size() > kConvMaxLineBytes) {
            tooLong_ = true;
            return false;
        }
    }
    // The file ended after a line end that is text: only a file that changed since its count
    // ends so (the run finds that out from the lines).
    return joined && !reader_.failed() && !reader_.tooLong();
}

}  // namespace wm
