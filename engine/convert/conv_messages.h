// The texts of the conversion: its messages and questions (as Notices the windows show),
// the record-count dialog's texts and the conversion window's fixed texts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/errors.h"
#include "engine/notice.h"

namespace wm {

struct ConvLineEndCounts;  // conv_line_ends.h

// A count as the messages write it: digits grouped by three with commas ("#,##0").
std::string FormatConvCount(std::int64_t n);

// ------------------------------------------------------------------ the run

Notice NoSourceDataMessage(const std::string& sourcePath);
Notice CountCancelledMessage();
// Asked (after the question beep) once more than 100 lines were rejected: OK goes on.
Notice BadRecordsPrompt(const std::string& formatName);
// A run-time error: its number, source and description.
Notice ConversionErrorMessage(const ErrInfo& e);
// A run-time error in writing the target database or the log (a full disk): the same box,
// led by the file that could not be written instead of the advice to check the source.
Notice ConversionWriteErrorMessage(bool log, const std::string& path, const ErrInfo& e);
// The end of a stopped run; with rejected lines it names their count and the log.
Notice ConversionCancelledMessage(bool badRecFound, std::int64_t badRecCount, const std::string& logPath);
// The end of a run that read the whole source.
Notice ConversionFinishedMessage(std::int64_t currentRecNo, std::int64_t badRecCount, bool badRecFound,
                                 const std::string& logPath);
// The line count failed (the file could not be opened or read).
Notice CountFailedMessage(const std::string& formatName);
// A source of both classes of line end in which a line end of the other class than the main
// one may end a line (conv_line_ends.h), asked about after its count and before anything is
// made: the count of the main class's line ends, of the others that may end a line, by kind,
// and the lines under each reading. Yes: those end a line too; No: only the main class does,
// the others stay in their lines; Cancel: stop. Either answer may join or split entries, so
// the default is Cancel: Enter makes nothing.
Notice MixedLineEndsPrompt(const std::string& sourcePath, const ConvLineEndCounts& counts);

// The PDIC text format's own messages.
Notice OddLineCountPrompt(const std::string& formatName);
Notice PDICFormatErrorMessage();
Notice PDICFinishedMessage();

// ------------------------------------------------------------------ the record-count dialog

struct CountDialogTexts {
    std::string caption;
    std::string label1;
    std::string label2;
};
// While the source lines are counted (`label1` is the format's own for PDIC text).
CountDialogTexts CountingDialogTexts(const std::string& formatName, const char* label1 = nullptr);
// Shown once after the count, while the target is made ready.
CountDialogTexts PreparingDialogTexts();

// ------------------------------------------------------------------ the conversion window

// The question before a run starts (Yes starts it).
Notice ConversionStartPrompt(const std::string& formatName);
// The close box while a run is under way.
Notice ConversionCloseRefusedMessage();
// The hint over the Start button while no run is under way.
extern const char* const kConvStartHint;
extern const char* const kConvWindowCaption;    // "データ変換"
extern const char* const kConvStartCaption;     // "スタート"
extern const char* const kConvCancelCaption;    // "キャンセル"
// The file dialogs: titles and filters.
extern const char* const kConvSourceDialogTitle;
extern const char* const kConvSourceDialogFilter;
extern const char* const kConvTargetDialogTitle;
extern const char* const kConvTargetDialogFilter;

// ------------------------------------------------------------------ the file checks

Notice ConvSourceNotChosenMessage();
Notice ConvSourceMissingMessage();
// A source that is there but no regular file (a FIFO, a device, a folder's kin).
Notice ConvSourceNotRegularMessage(const std::string& sourcePath);
// The log of rejected lines cannot be written: what stands at its path is no regular file
// (a folder, a FIFO, a device, or a link to one).
Notice ConvLogNotRegularMessage(const std::string& logPath);
// The log of rejected lines could not be written where it goes (errno's text given): a loop
// of links, a link into a folder that is not there, no permission.
Notice ConvLogNotWritableMessage(const std::string& logPath, const std::string& why);
// The file system could not tell whether a file is there (errno's text given).
Notice ConvPathTestFailedMessage(const std::string& path, const std::string& why);
// The target could not be created.
Notice ConvTargetCreateFailedMessage(const std::string& targetPath, const std::string& why);
// The files of a run, as the box that refuses two of them as one file names them.
enum class ConvFileRole { Source, Target, Log };
// Two of the run's files are one file: the run would empty or overwrite what it reads.
Notice ConvSameFileMessage(ConvFileRole first, const std::string& firstPath, ConvFileRole second,
                           const std::string& secondPath);
// An existing target: Yes appends to it.
Notice ConvAppendPrompt(const std::string& targetPath);
// PDIC text from a file named *.DIC: Yes goes on.
Notice ConvPDICExtensionPrompt(const std::string& sourceBaseName);
// MS Glossary from a file whose extension is not CSV: Yes goes on.
Notice ConvMSGlossaryExtensionPrompt(const std::string& sourceBaseName, const std::string& upperExtension);

}  // namespace wm
