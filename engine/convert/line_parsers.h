// The parse of one source line for each line format of the conversion. Each is given the
// decoded line (trimmed first where the format says so) and answers true with the entry's
// texts, or false when the format rejects the line.
#pragma once

#include <string>
#include <string_view>

#include "engine/convert/conv_entry.h"

namespace wm {

// "英辞郎／和英辞郎": "■" headword " : " or " {", with an optional pronunciation mark and example mark.
bool ParseEijiroLine(std::string_view line, ConvEntry& out);
// "１行テキスト": headword " /// " translation.
bool ParseOneLineTextLine(std::string_view line, ConvEntry& out);
// "ＣＳＶ（カンマ区切り）": four fields in double quotes, separated by commas.
bool ParseCSVLine(std::string_view line, ConvEntry& out);
// "MS Glossary": up to seven comma-separated fields, the category and the programs in the example.
bool ParseMSGlossaryLine(std::string_view line, ConvEntry& out);

// The English name of an MS Glossary string-category code ("Unknown" for any other code).
// The code is upper-cased in place first.
std::string GetStringCategoryName(std::string& code);

}  // namespace wm
