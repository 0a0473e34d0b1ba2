// The five source formats of the conversion: their names and descriptions as the format
// list shows them, and how each one runs the conversion frame (conv_run.h).
#pragma once

#include <string_view>

#include "engine/convert/conv_entry.h"

namespace wm {

// frmDataConv.FormatIndex: the index of a format in the list.
enum class ConvFormat : int { Eijiro = 0, OneLineText = 1, PDICText = 2, CSV = 3, MSGlossary = 4 };
inline constexpr int kConvFormatCount = 5;

// FormatNames and FormatDescs, by index.
extern const char* const kConvFormatNames[kConvFormatCount];
extern const char* const kConvFormatDescs[kConvFormatCount];
const char* ConvFormatName(ConvFormat format);

// A line format's parse: true and the entry's texts for a good line, false for a line the
// format rejects. A line that must stop the run raises an error.
using ConvLineParser = bool (*)(std::string_view line, ConvEntry& out);

// Where a format departs from the frame.
struct ConvFormatRules {
    ConvFormat format = ConvFormat::Eijiro;  // the name its messages quote
    ConvLineParser parseLine = nullptr;      // null: the pair loop (pairs) or a format not built
    bool pairs = false;            // headword and translation on two lines: no rejected line, no log, own messages
    bool trimLines = false;        // each line trimmed of spaces before its parse, and logged trimmed
    int headerLines = 0;           // lines read and thrown away before the loop (not counted as read)
    bool frontAfterCount = true;   // the conversion window is brought to the front after the count
    bool preparingDialog = true;   // the record-count dialog shows the preparing texts once after the count
    const char* countingLabel1 = nullptr;  // the count dialog's first label while counting
};

// The rules of a format.
const ConvFormatRules& ConvFormatRulesOf(ConvFormat format);

// A source line's bytes without ASCII spaces at either end (a CP932 trail byte is never a space).
std::string_view TrimSpaceBytes(std::string_view raw);

// The bytes of a source line that the format's parse is given (decoded first): the line as
// read, or without its ASCII spaces at either end where the format trims its lines.
std::string_view ConvLineForParse(const ConvFormatRules& rules, std::string_view raw);

// True when the format converts (its parse or its loop is built).
bool ConvFormatBuilt(ConvFormat format);

}  // namespace wm
