/*
 * Holds the five formats' list texts and one rules table, each indexed by the enum's value, plus
 * the space trimming a format may ask for before its parse. ConvLineForParse and ConvFormatBuilt
 * both read a format's rules through ConvFormatRulesOf.
 */
#include "engine/convert/conv_format.h"

#include "engine/convert/line_parsers.h"


namespace wm {

const char* const kConvFormatNames[kConvFormatCount] = {
    "英辞郎／和英辞郎", "１行テキスト", "ＰＤＩＣテキスト", "ＣＳＶ（カンマ区切り）", "MS Glossary",
};

const char* const kConvFormatDescs[kConvFormatCount] = {
    "見出し語と他の項目が主にコロンで区切られたデータです。",
    "見出し語と他の項目が「///」で区切られたデータです。",
    "見出し語と他の項目が改行コードで区切られたデータです。",
    "各データ項目がカンマで区切られたデータです。",
    "ＭＳ社製品中に含まれる文字列を集めた対訳データです。",
};

const char* ConvFormatName(ConvFormat format)
{
    return kConvFormatNames[static_cast<int>(format)];
}

const ConvFormatRules& ConvFormatRulesOf(ConvFormat format)
{
    // Rows must follow the enum's order, since the format's value indexes them. PDIC text has no
    // parse and runs the pair loop instead.
    static const ConvFormatRules all[kConvFormatCount] = {
        {ConvFormat::Eijiro, ParseEijiroLine},
        {ConvFormat::OneLineText, ParseOneLineTextLine},
        {ConvFormat::PDICText, nullptr, /*pairs*/ true, false, 0, true, true,
         "変換元テキストファイルの内容とレコード数を調べています。"},
        {ConvFormat::CSV, ParseCSVLine, false, /*trimLines*/ true, 0, /*frontAfterCount*/ false,
         /*preparingDialog*/ false},
        {ConvFormat::MSGlossary, ParseMSGlossaryLine, false, /*trimLines*/ true, /*headerLines*/ 2},
    };
    return all[static_cast<int>(format)];
}

std::string_view TrimSpaceBytes(std::string_view raw)
{
    const std::size_t first = raw.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // Example: "  ab " gives first 2 and last 3, so a length of 2 yields "ab".
    return raw.substr(first, raw.find_last_not_of(' ') - first + 1);
}

std::string_view ConvLineForParse(const ConvFormatRules& rules, std::string_view raw)
{
    return rules.trimLines ? TrimSpaceBytes(raw) : raw;
}

bool ConvFormatBuilt(ConvFormat format)
{
    const ConvFormatRules& rules = ConvFormatRulesOf(format);
    // PDIC text counts as built through pairs, though its parse is null.
    return rules.pairs || rules.parseLine != nullptr;
}

}  // namespace wm
