#include "engine/convert/conv_line_ends.h"

#include <cstring>
#include <exception>

#include "engine/convert/conv_messages.h"
#include "engine/search/search_state.h"
#include "platform/text/cp932.h"

namespace wm {

namespace {

std::uint64_t lineEndSize(text::LineEndKind kind)
{
    return std::strlen(text::lineEndBytes(kind));
}

// Whether the format stores `raw` as its line `lineNo` (from 1): its parse accepts it.
bool formatTakes(const ConvFormatRules& rules, const std::string& raw, std::uint64_t lineNo)
{
    if (raw.size() > kConvMaxLineBytes)
        return false;
    if (rules.pairs || lineNo <= static_cast<std::uint64_t>(rules.headerLines))
        return true;
    if (!rules.parseLine)
        return false;
    try {
        ConvEntry entry;
        return rules.parseLine(text::fromCp932(ConvLineForParse(rules, raw)), entry);
    } catch (const std::exception&) {
        return false;  // a line that would stop the run is no line the format stores
    }
}

bool blank(const std::string& raw)
{
    return raw.find_first_not_of(' ') == std::string::npos;
}

// Goes through the source's pieces (the text between two line ends of any kind) up to the end
// of its text: `onPiece(piece, kind, at)` for each, with the kind and position of the line end
// after it, None for the text's last line. Yields once per piece; stops when StopFlag is set or
// onPiece answers false. A piece longer than the run takes ends the walk (the run stops at its
// line whatever the reading): onPiece then gets `tooLong` set. False when the source could not
// be opened or read (reported, StopFlag set) or a stop was asked for.
template <typename OnPiece>
bool walkText(const std::string& path, const ConvFormatRules& rules, ConversionHost& host,
              const ConvSourceOpener& open, std::uint64_t contentEnd, OnPiece onPiece)
{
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
    std::string piece;
    while (StopFlag == 0 && reader.position() < contentEnd) {
        if (!reader.next(piece)) {
            if (reader.tooLong())
                onPiece(piece, text::LineEndKind::None, contentEnd, true);
            break;
        }
        text::LineEndKind kind = reader.lastLineEnd();
        const std::uint64_t at = reader.position() - lineEndSize(kind);
        if (at >= contentEnd)
            kind = text::LineEndKind::None;  // the text's last line
        if (!onPiece(piece, kind, at, false))
            break;
        host.yield();
    }
    if (reader.failed()) {
        host.ask(CountFailedMessage(ConvFormatName(rules.format)));
        StopFlag = 1;
        return false;
    }
    return StopFlag == 0;
}

// One class's reading of the text, a line at a time: what the format makes of each line.
class ClassReading {
public:
    ClassReading(ConvLineEndClass cls, const ConvFormatRules& rules, ConvClassReading& figures)
        : cls_(cls), rules_(rules), figures_(figures)
    {
    }
    ConvLineEndClass cls() const { return cls_; }
    void add(const char* bytes, std::size_t n)
    {
        if (over_)
            return;
        if (line_.size() + n > kConvMaxLineBytes) {
            over_ = true;
            std::string().swap(line_);
            return;
        }
        line_.append(bytes, n);
    }
    void add(const std::string& bytes) { add(bytes.data(), bytes.size()); }
    void tooLong() { over_ = true; }
    // The line in hand ends.
    void end()
    {
        if (!over_ && formatTakes(rules_, line_, lineNo_))
            ++figures_.stored;
        else if (over_ || !blank(line_))
            ++figures_.rejected;
        ++lineNo_;
        line_.clear();
        over_ = false;
    }
    // The most lines the reading can store: its lines but those it did not store, and the line
    // in hand when it is longer than the run takes already.
    std::uint64_t mostStored() const
    {
        const std::uint64_t notStored = (lineNo_ - 1 - figures_.stored) + (over_ ? 1 : 0);
        return figures_.lines > notStored ? figures_.lines - notStored : 0;
    }
    std::uint64_t stored() const { return figures_.stored; }

private:
    ConvLineEndClass cls_;
    const ConvFormatRules& rules_;
    ConvClassReading& figures_;
    std::string line_;
    bool over_ = false;
    std::uint64_t lineNo_ = 1;
};

// The main class of a source whose text holds both: both readings go through the text side by
// side, each piece added to the line in hand of both, and a line end ending the line of its
// class's reading and joining the other's. Once one reading stores more lines than the other
// can (its lines but those it did not store), the choice is made.
bool chooseMainClass(const std::string& path, const ConvFormatRules& rules, ConversionHost& host,
                     const ConvSourceOpener& open, ConvLineEndCounts& c)
{
    const text::LineEndTally& t = c.tally;
    c.byCr = {t.textCrLfs + t.textLoneCrs + 1, 0, 0, false};
    c.byLf = {t.textLoneLfs + 1, 0, 0, false};
    ClassReading byCr(ConvLineEndClass::Cr, rules, c.byCr);
    ClassReading byLf(ConvLineEndClass::Lf, rules, c.byLf);
    bool whole = false;
    const bool walked = walkText(path, rules, host, open, t.contentEnd,
                                 [&](const std::string& piece, text::LineEndKind kind, std::uint64_t, bool tooLong) {
                                     if (tooLong) {
                                         byCr.tooLong();
                                         byLf.tooLong();
                                     }
                                     byCr.add(piece);
                                     byLf.add(piece);
                                     if (tooLong || kind == text::LineEndKind::None) {
                                         byCr.end();
                                         byLf.end();
                                         whole = !tooLong;
                                         return false;
                                     }
                                     ClassReading& ends = ConvClassOf(kind) == ConvLineEndClass::Cr ? byCr : byLf;
                                     ClassReading& joins = &ends == &byCr ? byLf : byCr;
                                     ends.end();
                                     joins.add(text::lineEndBytes(kind), lineEndSize(kind));
                                     return byCr.stored() <= byLf.mostStored() && byLf.stored() <= byCr.mostStored();
                                 });
    if (!walked)
        return false;
    c.byCr.whole = c.byLf.whole = whole;
    const ConvClassReading& cr = c.byCr;
    const ConvClassReading& lf = c.byLf;
    const bool lfWins = lf.stored != cr.stored ? lf.stored > cr.stored : lf.rejected < cr.rejected;
    c.main = lfWins ? ConvLineEndClass::Lf : ConvLineEndClass::Cr;
    c.mainEnds = lfWins ? t.textLoneLfs : t.textCrLfs + t.textLoneCrs;
    return true;
}

// The line ends of the other class that may end a line, going through the text from its start.
bool findMayEnds(const std::string& path, const ConvFormatRules& rules, ConversionHost& host,
                 const ConvSourceOpener& open, ConvSourceLineEnds& found)
{
    ConvLineEndCounts& c = found.counts;
    // `line` is the current line under MayEnd so far: the pieces since the last line end that
    // ended a line, joined by the line ends that are text.
    std::string line;
    bool lineOver = false;          // `line` grew past the longest line taken (not kept whole)
    bool lineTaken = false;         // the format stores `line` (known once a line end of the other class ends it)
    bool lineTakenKnown = false;
    std::uint64_t lineNo = 1;       // the number of the current line under MayEnd
    bool pending = false;           // `line` ends at a line end of the other class, decided once the next piece is in
    text::LineEndKind pendingKind = text::LineEndKind::None;
    std::uint64_t pendingAt = 0;
    auto append = [&](const char* bytes, std::size_t n) {
        if (lineOver || line.size() + n > kConvMaxLineBytes) {
            lineOver = true;
            line.clear();
            return;
        }
        line.append(bytes, n);
    };
    return walkText(path, rules, host, open, c.tally.contentEnd,
                    [&](std::string& piece, text::LineEndKind kind, std::uint64_t at, bool tooLong) {
                        if (tooLong)
                            return false;
                        if (pending) {
                            // The line end may end a line where the line before it and this piece are both stored.
                            pending = false;
                            if (lineTaken && formatTakes(rules, piece, lineNo + 1)) {
                                found.mayEndAt.push_back(pendingAt);
                                ++(pendingKind == text::LineEndKind::Lf     ? c.mayEndLfs
                                   : pendingKind == text::LineEndKind::CrLf ? c.mayEndCrLfs
                                                                            : c.mayEndCrs);
                                ++lineNo;
                                line.swap(piece);
                                lineOver = false;
                                lineTakenKnown = true;  // the parse of this piece is the parse of the new line
                            } else {
                                append(text::lineEndBytes(pendingKind), lineEndSize(pendingKind));
                                append(piece.data(), piece.size());
                                lineTakenKnown = false;
                            }
                        } else {
                            line.swap(piece);
                            lineOver = false;
                            lineTakenKnown = false;
                        }
                        if (kind == text::LineEndKind::None)
                            return false;  // the text's last line
                        if (ConvClassOf(kind) == c.main) {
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
                        return true;
                    });
}

}  // namespace

ConvLineEndClass ConvClassOf(text::LineEndKind kind)
{
    switch (kind) {
    case text::LineEndKind::CrLf:
    case text::LineEndKind::Cr: return ConvLineEndClass::Cr;
    case text::LineEndKind::Lf: return ConvLineEndClass::Lf;
    case text::LineEndKind::None: break;
    }
    return ConvLineEndClass::None;
}

std::uint64_t ConvLineEndCounts::lines(ConvReading reading) const
{
    switch (reading) {
    case ConvReading::Every: return tally.textLines();
    case ConvReading::Main: return linesByMain;
    case ConvReading::MayEnd: return linesByMayEnd;
    case ConvReading::CrOrCrLf: return tally.contentEnd == 0 ? 0 : tally.textCrLfs + tally.textLoneCrs + 1;
    }
    return tally.textLines();
}

bool FindLineEndsThatMayEndALine(const std::string& path, const ConvFormatRules& rules, ConversionHost& host,
                                 const ConvSourceOpener& open, ConvSourceLineEnds& found)
{
    ConvLineEndCounts& c = found.counts;
    found.mayEndAt.clear();
    c.main = ConvLineEndClass::None;
    c.byCr = c.byLf = {};
    c.mainEnds = c.mayEndLfs = c.mayEndCrLfs = c.mayEndCrs = 0;
    c.linesByMain = c.linesByMayEnd = c.tally.textLines();
    if (StopFlag != 0)
        return false;
    if (!c.tally.textMixed())
        return true;
    if (!chooseMainClass(path, rules, host, open, c) || !findMayEnds(path, rules, host, open, found))
        return false;
    c.linesByMain = c.mainEnds + 1;
    c.linesByMayEnd = c.linesByMain + c.mayEnds();
    return true;
}

bool ConvSourceLines::open(const std::string& path, const ConvSourceOpener& opener, ConvReading reading,
                           const ConvSourceLineEnds& found)
{
    close();
    reading_ = reading;
    found_ = &found;
    nextMayEnd_ = 0;
    tooLong_ = false;
    if (!OpenConvSource(reader_, path, opener))
        return false;
    reader_.setLineLimit(kConvMaxLineBytes);
    reader_.setLineEnds(text::LineEnds::Any);
    return true;
}

void ConvSourceLines::close()
{
    reader_.close();
}

bool ConvSourceLines::endsLine(text::LineEndKind kind, std::uint64_t at)
{
    const ConvLineEndCounts& c = found_->counts;
    if (at >= c.tally.contentEnd)
        return true;
    switch (reading_) {
    case ConvReading::Every: return true;
    case ConvReading::CrOrCrLf: return ConvClassOf(kind) == ConvLineEndClass::Cr;
    case ConvReading::Main:
    case ConvReading::MayEnd: break;
    }
    // A source of one class has no main class: its every line end ends a line.
    if (!c.mixed() || ConvClassOf(kind) == c.main)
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
    raw.clear();
    if (tooLong_)
        return false;
    // The text ends before the line ends and spaces after its last line, which make no lines.
    // Text after them is a line past the count: the file changed since (the run finds that out).
    if (reader_.position() >= found_->counts.tally.contentEnd) {
        while (reader_.next(raw))
            if (!blank(raw))
                return true;
        return false;
    }
    if (reading_ == ConvReading::Every)
        return reader_.next(raw);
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
