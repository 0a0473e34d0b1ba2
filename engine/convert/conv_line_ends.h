// The line ends of a conversion source, and the lines they make.
//
// A source of one kind of line end (CR LF, LF or CR alone, or CR LF with lone CRs) has one
// line per line end. A source that holds lone LFs beside CR LFs or lone CRs is mixed: its
// main kind is CR LF where it holds any, else the more frequent of lone LF and lone CR (LF on
// a tie), and a line end of the main kind always ends a line; so does a line end followed
// only by line ends and spaces up to the end of the file. Going through the file from its
// start, a line end of another kind may end a line only where the text from the last line
// end that ended a line up to it, and the text from it up to the next line end of any kind,
// are both lines the format takes (its parse stores them; PDIC text takes every line, and MS
// Glossary its two header lines). One that may not is text of its line, whatever the reading.
// Where none may, the source is read by its main kind; where some may, the user chooses
// (conv_run.h): those end a line too, or only the main kind does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/convert/conv_count.h"
#include "engine/convert/conv_format.h"
#include "engine/convert/conv_host.h"
#include "platform/text/line_reader.h"

namespace wm {

// The longest source line the run takes, in bytes: a longer line stops the run through its
// error path, and is no line a format takes (1 MiB).
inline constexpr std::size_t kConvMaxLineBytes = 1 << 20;

// Which line ends of a source end a line.
enum class ConvReading {
    Every,     // every line end (CR LF, LF, CR): a source of one kind
    Main,      // the main kind, and the line ends at the end of the file; the others are text
    MayEnd,    // as Main, and every line end of another kind that may end a line
    CrOrCrLf,  // CR LF and CR; a lone LF is text (what wordmoor-convert --line-ends cr asks for)
};

// How the run chooses the reading of a source.
enum class ConvLineEnds {
    // A source where a line end of another kind may end a line is asked about
    // (MixedLineEndsPrompt); a mixed one where none may reads by its main kind; any other by
    // every line end.
    Ask,
    All,     // as Ask, but where it would ask, the line ends that may end a line end one (MayEnd)
    Main,    // as Ask, but where it would ask, only the main kind ends a line (Main)
    Cr,      // CR LF and CR end a line, a lone LF stays in its line, in any source (CrOrCrLf)
    Refuse,  // as Ask, but where it would ask, the source is refused
};

// What the count found of a source's line ends.
struct ConvLineEndCounts {
    text::LineEndTally tally;                          // every line end, by kind
    text::LineEndKind main = text::LineEndKind::None;  // a mixed source's main kind; None: not mixed
    std::uint64_t mainEnds = 0;   // line ends of the main kind
    std::uint64_t mayEndLfs = 0;  // lone LFs of another kind that may end a line (not at the end)
    std::uint64_t mayEndCrs = 0;  // lone CRs of another kind that may end a line (not at the end)
    std::uint64_t linesByMain = 0;    // the lines read by ConvReading::Main
    std::uint64_t linesByMayEnd = 0;  // the lines read by ConvReading::MayEnd
    bool mixed() const { return main != text::LineEndKind::None; }
    // Some line end of another kind may end a line: the reading is the user's to choose.
    bool asks() const { return mayEndLfs + mayEndCrs > 0; }
    // The lines read by a reading.
    std::uint64_t lines(ConvReading reading) const;
};

// A source's line ends as the count found them, and where the ones of another kind that may
// end a line stand (the position of each one's byte, in file order).
struct ConvSourceLineEnds {
    ConvLineEndCounts counts;
    std::vector<std::uint64_t> mayEndAt;
};

// The main kind of a mixed source's line ends (None for a source of one kind).
text::LineEndKind MainLineEnd(const text::LineEndTally& tally);

// Goes through a mixed source (`found.counts.tally` as CountSourceRecords found it, with
// `rules`' parse) and fills in `found`. Like the count, it yields once per line end and
// stops when StopFlag is set; a source that cannot be read is reported with
// CountFailedMessage and sets StopFlag. Answers false when it stopped or failed. Only the
// lines beside a line end of another kind are parsed, each once; no more than one line is held.
bool FindLineEndsThatMayEndALine(const std::string& path, const ConvFormatRules& rules, ConversionHost& host,
                                 const ConvSourceOpener& open, ConvSourceLineEnds& found);

// The lines of a source by a reading, each at most kConvMaxLineBytes long.
class ConvSourceLines {
public:
    // Opens the source (false when it cannot be opened: errno tells why). `found` (for Main
    // and MayEnd, from FindLineEndsThatMayEndALine) must outlive the reading.
    bool open(const std::string& path, const ConvSourceOpener& opener, ConvReading reading,
              const ConvSourceLineEnds* found = nullptr);
    void close();
    // The next line's bytes without its line end (a line end that is text stays in it). False
    // at the end, after a read error (failed()) and at a line longer than the limit (tooLong()).
    bool next(std::string& raw);
    bool failed() const { return reader_.failed(); }
    int error() const { return reader_.error(); }
    bool tooLong() const { return tooLong_ || reader_.tooLong(); }

private:
    bool endsLine(text::LineEndKind kind, std::uint64_t at);
    text::LineReader reader_;
    ConvReading reading_ = ConvReading::Every;
    const ConvSourceLineEnds* found_ = nullptr;
    std::size_t nextMayEnd_ = 0;  // the first of found_->mayEndAt not passed yet
    std::string piece_;
    bool tooLong_ = false;
};

}  // namespace wm
