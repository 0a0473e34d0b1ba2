// The conversion run: one text dictionary file into new rows of `Dictionary` of one
// dictionary database, for any of the five formats. The run counts the source's lines,
// opens the target and the log, reads the source line by line (or pair by pair) through
// the format's parse, stores good lines, logs rejected ones, shows its progress, honours a
// stop and ends with its message. Everything it shows or asks goes through the
// ConversionHost (conv_host.h), in the order described there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/convert/conv_count.h"
#include "engine/convert/conv_format.h"
#include "engine/convert/conv_host.h"
#include "engine/convert/conv_line_ends.h"
#include "engine/errors.h"
#include "platform/db/db.h"

namespace wm {

// 1 while no run converts or once a stop of the running one was asked for (the Start
// button captioned "キャンセル", Cancel in BadRecordsPrompt, a run-time error); 0 while a
// run converts. Only the conversion reads and writes it.
extern int ConvStopFlag;

// True from the start of a run to its very end, also while a stopped run is still
// unwinding: the conversion window must not close while it is true.
bool ConversionRunning();

// Error numbers of the run's own run-time errors.
inline constexpr std::int32_t kErrConvOverflow = 6;     // a source line longer than kConvMaxLineBytes
inline constexpr std::int32_t kErrConvReadError = 57;   // the source could not be read
inline constexpr std::int32_t kErrConvPastEnd = 62;     // the source ended where a line was needed
// The source holds more or fewer lines than its count found, or is no longer the file it was
// (its identity, size or times): it changed during the run.
inline constexpr std::int32_t kErrConvSourceChanged = kErrFileAccess;

struct ConversionOptions {
    // ConvErr.log (the window's run: GetAppFilePath("ConvErr.log")).
    std::string logPath;
    // Rows per committed transaction. Appending to a big dictionary changes index pages all
    // over it, and every commit writes them all: few commits keep that affordable, and
    // 300,000 rows still fit the run's page cache (conv_output.cpp) with the index pages
    // of a dictionary of a few million entries.
    std::int64_t batchRows = 300000;
    // How the source is opened (empty: the file); tests give sources that fail.
    ConvSourceOpener openSource;
    // Called once the target database is open (tests set a commit guard there).
    std::function<void(db::Connection&)> targetOpened;
    // How the source's line ends are read (conv_line_ends.h): the window asks where a line end
    // of another kind may end a line (MixedLineEndsPrompt), the command line takes the reading
    // its user chose or refuses.
    ConvLineEnds lineEnds = ConvLineEnds::Ask;
};

enum class ConvOutcome {
    Busy,              // a run was under way: this start only asked it to stop
    Refused,           // CheckConvFiles answered 0
    NoData,            // the source has no line
    CountCancelled,    // the count was stopped or failed
    LineEndsDeclined,  // a line end of another kind may end a line, and the user stopped (or the options refuse it)
    OddCountDeclined,  // PDIC text with an odd line count, and the user declined
    FailedBeforeLoop,  // the target, the source or the log could not be opened
    Finished,          // the whole source was read and every row committed
    Stopped,           // stopped by the user, the prompt, or a run-time error
};

struct ConvSummary {
    ConvOutcome outcome = ConvOutcome::Refused;
    std::int64_t linesRead = 0;  // CurrentRecNo: lines read (without MS Glossary's header lines)
    std::int64_t rejected = 0;   // BadRecCount
    std::int64_t stored = 0;     // rows committed to the database
    bool failed = false;         // a run-time error was reported
    ConvLineEndCounts lineEnds;  // what the count found of the source's line ends
    ConvReading reading = ConvReading::Every;  // the reading the run read by
};

// Runs the frame with a format's rules (tests give rules of their own; the window and the command
// line give ConvFormatRulesOf(format)).
ConvSummary RunConversion(const ConvFormatRules& rules, ConversionHost& host, const ConversionOptions& options);

}  // namespace wm
