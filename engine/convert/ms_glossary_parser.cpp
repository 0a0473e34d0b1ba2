// The "MS Glossary" line (trimmed by the run before): up to seven comma-separated fields,
// source text, -, translation, -, string-category code, OS, application. Fields 1 and 3 may
// be enclosed in double quotes, up to the first quote-comma pair. Commas and quote-comma
// pairs are found by exact comparison: a full-width comma in a Japanese translation is text.
#include <algorithm>
#include <array>

#include "engine/convert/line_parsers.h"
#include "platform/text/utf8.h"

namespace wm {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Field 1 or 3 at the start of `s`: quoted up to the first quote-comma pair, or plain up to
// the first comma. `rest` begins after the comma that ends it. False when it has no end.
bool takeTextField(std::string_view s, std::string_view& field, std::string_view& rest)
{
    if (!s.empty() && s.front() == '"') {
        const std::size_t pair = s.find("\",", 1);
        if (pair == npos)
            return false;
        field = s.substr(1, pair - 1);
        rest = s.substr(pair + 2);
        return true;
    }
    const std::size_t comma = s.find(',');
    if (comma == npos)
        return false;
    field = s.substr(0, comma);
    rest = s.substr(comma + 1);
    return true;
}

// The rest of `s` after its first comma; false when it has none.
bool skipField(std::string_view& s)
{
    const std::size_t comma = s.find(',');
    if (comma == npos)
        return false;
    s.remove_prefix(comma + 1);
    return true;
}

struct Category {
    const char* code;
    const char* name;
};

constexpr std::array<Category, 73> kCategories = {{
    {"TXT", "Text"}, {"MSG", "Message"}, {"CMT", "Comment"}, {"STS", "Status Bar"}, {"TOL", "Tool Tip"},
    {"KEY", "Key Name"}, {"ARG", "Argument Name"}, {"FUN", "Function Name"}, {"FLD", "Folder Name"},
    {"FNT", "Font Name"}, {"TXB", "Static Text"}, {"TDB", "Dialog Title"}, {"TAB", "Tab Control"},
    {"GBT", "Group Box Title"}, {"EDT", "Edit Box"}, {"BUT", "Button"}, {"OPT", "Option Button"},
    {"CHK", "Check Box"}, {"CST", "Custom Control"}, {"TKB", "Slider Bar"}, {"PGB", "Progress Bar"},
    {"DRV", "Drive Control"}, {"FLC", "Folder Control"}, {"MNU", "Menu Item"}, {"ACL", "Accelerator"},
    {"VER", "Version"}, {"TRX", "Translation Record"}, {"LBX", "List Box"}, {"SLB", "Scroll Bar"},
    {"CBX", "Combo Box"}, {"RDB", "Radio Button"}, {"GRP", "Group Box"}, {"GEN", "General"}, {"UNK", "Unknown"},
    {"KWD", "KeyWord"}, {"TTL", "Topic Title"}, {"PTL", "Page Title"}, {"COM", "Command"}, {"ADR", "Address"},
    {"ALT", "Alternative Text"}, {"HTX", "HTML Text"}, {"HTT", "HTML Title"}, {"JST", "Java Text"},
    {"NUM", "Number"}, {"PGI", "Page Information"}, {"STY", "Style"}, {"VST", "VB Script Text"},
    {"PTY", "Property"}, {"MAC", "Macro Action"}, {"FIL", "File Name"}, {"BIL", "Billboards"},
    {"DIA", "Dialog Item"}, {"DES", "Description"}, {"FTL", "Feature Title"}, {"FDS", "Feature Description"},
    {"IFN", "INI File Name"}, {"IFK", "INI File Key"}, {"IFS", "INI File Section"}, {"IFV", "INI File Value"},
    {"APD", "AppData"}, {"RGV", "Registry Value"}, {"RSD", "Resource Data"}, {"SHD", "Shortcut Description"},
    {"SHN", "Shortcut Name"}, {"SHH", "Shortcut HotKey"}, {"SHA", "Shortcut Argument"}, {"VRB", "Verb"},
    {"ARM", "Argument"}, {"CID", "ComponentId"}, {"FLS", "File Size"}, {"FLV", "File Version"},
    {"FLL", "File Language"}, {"DOC", "Documentation"},
}};

}  // namespace

std::string GetStringCategoryName(std::string& code)
{
    for (char& c : code)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    for (const Category& k : kCategories)
        if (code == k.code)
            return k.name;
    return "Unknown";
}

bool ParseMSGlossaryLine(std::string_view line, ConvEntry& out)
{
    if (line.empty())
        return false;
    if (std::count(line.begin(), line.end(), ',') < 4)
        return false;
    std::string_view source, translation, rest;
    if (!takeTextField(line, source, rest) || source.empty())
        return false;
    if (!skipField(rest))  // field 2
        return false;
    if (rest.empty() || !takeTextField(rest, translation, rest))
        return false;
    if (!skipField(rest))  // field 4
        return false;

    std::string code;
    std::string os = "N/A", application = "N/A";
    std::size_t comma = rest.find(',');
    if (comma == npos) {
        code = text::trimSpaces(rest);
    } else {
        code.assign(rest.substr(0, comma));
        rest.remove_prefix(comma + 1);
        comma = rest.find(',');
        if (comma == npos) {
            os.assign(rest);
        } else {
            os.assign(rest.substr(0, comma));
            rest.remove_prefix(comma + 1);
            application.assign(rest.substr(0, rest.find(',')));
        }
    }
    const std::string category = GetStringCategoryName(code);

    // Text beyond the headword's and the translation's cut goes to the example, in front
    // of the three labelled lines.
    const std::size_t wordCut = text::byteOffsetOfChar(source, kWordChars);
    const std::size_t translationCut = text::byteOffsetOfChar(translation, kDescriptionChars);
    std::string example;
    if (wordCut < source.size())
        example += "【見出し語続き】" + std::string(source.substr(wordCut)) + "\r\n";
    if (translationCut < translation.size())
        example += "【訳語続き】" + std::string(translation.substr(translationCut)) + "\r\n";
    example += "【String Category】" + category + "\r\n【OS】" + os + "\r\n【Application】" + application;

    // The headword is cut first and trimmed afterwards: a space beyond character 255 makes
    // no phrase.
    out.headword.assign(source.substr(0, wordCut));
    out.description.assign(translation);
    out.example = std::move(example);
    return true;
}

}  // namespace wm
