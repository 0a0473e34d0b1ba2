// The line ends of a conversion source, and the lines they make.
//
// Line ends come in two classes: CR LF and a lone CR (a line ends at CR or CR LF, as in the
// program's own files) and a lone LF (as text written on Unix). The text of a source ends at
// its last byte that is no space and no line end: the line end after it ends its last line,
// and the line ends and spaces after that make no lines and count for nothing.
//
// A source whose text holds one class only has one line per line end. A source whose text
// holds both is read once with only the CR class ending lines and once with only LF: the main
// class is the one whose reading stores more lines (lines the format's parse accepts), then
// rejects fewer lines that are not blank (a line longer than the run takes counts as rejected),
// then the CR class. Its line ends always end a line. Going through the source from its start,
// a line end of the other class may end a line only where the text from the last line end that
// ended a line up to it, and the text from it up to the next line end of any kind, are both
// lines the format stores (PDIC text stores every line, MS Glossary its two header lines); one
// that may not is text of its line, whatever the reading. Where none may, the source is read by
// its main class; where some may, the user chooses (conv_run.h): those end a line too, or only
// the main class does.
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
// error path, and is no line a format stores (1 MiB).
inline constexpr std::size_t kConvMaxLineBytes = 1 << 20;

// The classes of line end.
enum class ConvLineEndClass : std::uint8_t {
    None,
    Cr,  // CR LF and a lone CR
    Lf,  // a lone LF
};

// The class of a kind of line end (None for None).
ConvLineEndClass ConvClassOf(text::LineEndKind kind);

// Which line ends of a source end a line. Those after the source's text always end the text's
// last line, and no line is read after it.
enum class ConvReading {
    Every,     // every line end: a source whose text holds one class
    Main,      // the main class; the others are text
    MayEnd,    // as Main, and every line end of the other class that may end a line
    CrOrCrLf,  // the CR class (CR LF and CR); a lone LF is text (wordmoor-convert --line-ends cr)
};

// How the run chooses the reading of a source.
enum class ConvLineEnds {
    // A source where a line end of the other class may end a line is asked about
    // (MixedLineEndsPrompt); one of both classes where none may reads by its main class; any
    // other by every line end.
    Ask,
    All,     // as Ask, but where it would ask, the line ends that may end a line end one (MayEnd)
    Main,    // as Ask, but where it would ask, only the main class ends a line (Main)
    Cr,      // CR LF and CR end a line, a lone LF stays in its line, in any source (CrOrCrLf)
    Refuse,  // as Ask, but where it would ask, the source is refused
};

// What one class's reading of a source of both classes makes of its text.
struct ConvClassReading {
    std::uint64_t lines = 0;     // the lines of the reading
    std::uint64_t stored = 0;    // of those read, the lines the format stores
    std::uint64_t rejected = 0;  // of those read, the lines it rejects that are not blank
    bool whole = false;          // every line was read (else the choice was clear before the end)
};

// What the count found of a source's line ends.
struct ConvLineEndCounts {
    text::LineEndTally tally;                      // every line end, by kind, and where the text ends
    ConvLineEndClass main = ConvLineEndClass::None;  // the main class of a source of both; None: one class
    ConvClassReading byCr, byLf;  // the two readings the main class was chosen by
    std::uint64_t mainEnds = 0;     // line ends of the main class in the text
    std::uint64_t mayEndLfs = 0;    // lone LFs of the other class that may end a line
    std::uint64_t mayEndCrLfs = 0;  // CR LFs of the other class that may end a line
    std::uint64_t mayEndCrs = 0;    // lone CRs of the other class that may end a line
    std::uint64_t linesByMain = 0;    // the lines read by ConvReading::Main
    std::uint64_t linesByMayEnd = 0;  // the lines read by ConvReading::MayEnd
    bool mixed() const { return main != ConvLineEndClass::None; }
    std::uint64_t mayEnds() const { return mayEndLfs + mayEndCrLfs + mayEndCrs; }
    // Some line end of the other class may end a line: the reading is the user's to choose.
    bool asks() const { return mayEnds() > 0; }
    // The lines read by a reading.
    std::uint64_t lines(ConvReading reading) const;
};

// A source's line ends as the count found them, and where the ones of the other class that may
// end a line stand (the position of each one's first byte, in file order).
struct ConvSourceLineEnds {
    ConvLineEndCounts counts;
    std::vector<std::uint64_t> mayEndAt;
};

// Goes through a source whose text holds both classes of line end (`found.counts.tally` as
// CountSourceRecords found it, with `rules`' parse) and fills in `found`: the main class, by
// both readings, then the line ends of the other class that may end a line. A source of one
// class is left as it is (main None). Like the count, it yields once per line end and stops when
// StopFlag is set; a source that cannot be read is reported with CountFailedMessage and sets
// StopFlag. Answers false when it stopped or failed. The readings parse their lines only until
// one stores more lines than the other can; the look for the line ends that may end a line
// parses only the lines beside one of the other class, each once. No more than two lines are held.
bool FindLineEndsThatMayEndALine(const std::string& path, const ConvFormatRules& rules, ConversionHost& host,
                                 const ConvSourceOpener& open, ConvSourceLineEnds& found);

// The lines of a source by a reading, each at most kConvMaxLineBytes long.
class ConvSourceLines {
public:
    // Opens the source (false when it cannot be opened: errno tells why). `found` (the count's
    // tally, and for Main and MayEnd what FindLineEndsThatMayEndALine found) must outlive the
    // reading.
    bool open(const std::string& path, const ConvSourceOpener& opener, ConvReading reading,
              const ConvSourceLineEnds& found);
    void close();
    // The next line's bytes without its line end (a line end that is text stays in it). False
    // after the text's last line, after a read error (failed()) and at a line longer than the
    // limit (tooLong()).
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
