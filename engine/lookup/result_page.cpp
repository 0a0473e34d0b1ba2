/*
 * Builds the HTML of result-page entries and message pages, and writes page lines to the page
 * file. EntryLine trims and escapes the four stored fields and passes them to EntryLineHtml.
 * EntryLineHtml wraps each field in its style span, and EntryLineSpans lays the spans out as
 * headword and pronunciation followed by a two-row table. PageFile's replace and append both go
 * through writeLines. writeLines turns each line into Shift-JIS text with CR LF and writes it to
 * one path from GetAppFilePath.
 */
#include "engine/lookup/result_page.h"

#include "engine/errors.h"
#include "engine/settings/app_files.h"
#include "engine/settings/display_styles.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"
#include "platform/text/utf8.h"

namespace wm {

std::string HtmlEscape(const std::string& s)
{
    std::string out;
    // The eight spare bytes cover a few escapes; the string still grows on its own when there are
    // more.
    out.reserve(s.size() + 8);
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string EntryLineSpans(const std::string& headwordSpans, const std::string& p, const std::string& translationSpans,
                           const std::string& exampleSpans)
{
    // The double quote is held once so quoted attribute values can be joined by concatenation.
    const std::string Q = "\"";
    std::string line;
    line.reserve(headwordSpans.size() + p.size() + translationSpans.size() + exampleSpans.size() + 256);
    line += headwordSpans;
    // The pronunciation span is written even when `p` is empty, giving an empty sty2 span.
    line += "<SPAN ID=sty2>" + p + "</SPAN>";
    // The 2% empty first cell in each row indents the translation and puts the example under it.
    line += "<table width=" + Q + "97%" + Q + " border=" + Q + "0%" + Q + ">";
    line += "<tr>";
    line += "<td width=" + Q + "2%" + Q + "></td>";
    line += "<td width=" + Q + "98%" + Q + ">" + translationSpans + "</td>";
    line += " </tr>";
    line += " <tr>";
    line += " <td></td>";
    line += " <td>" + exampleSpans + "</td>";
    line += "</tr>";
    line += "</table>";
    return line;
}

std::string EntryLineHtml(const std::string& w, const std::string& p, const std::string& d, const std::string& e)
{
    return EntryLineSpans("<SPAN ID=sty1>" + w + "</SPAN>", p, "<SPAN ID=sty3>" + d + "</SPAN>",
                          "<SPAN ID=sty4>" + e + "</SPAN>");
}

std::string EntryLine(const std::string& word, const std::string& pronunciation, const std::string& description,
                      const std::string& example)
{
    // Fields are trimmed before escaping. A pronunciation " ae " becomes " [ae]", and one of only
    // spaces gives "" with no brackets. An example of only spaces likewise drops the 【用例】 label.
    const std::string pron = text::trimSpaces(pronunciation);
    const std::string ex = text::trimSpaces(example);
    return EntryLineHtml(HtmlEscape(text::trimSpaces(word)), pron.empty() ? "" : " [" + HtmlEscape(pron) + "]",
                         HtmlEscape(text::trimSpaces(description)), ex.empty() ? "" : "【用例】 " + HtmlEscape(ex));
}

std::vector<std::string> MessagePage(const std::string& message)
{
    const std::string Q = "\"";
    // The declared x-sjis charset matches the Shift-JIS bytes writeLines produces, and
    // oncontextmenu returning false turns off the page's context menu.
    return {"<html lang=" + Q + "ja" + Q + "><head><meta http-equiv=" + Q + "Content-Type" + Q + " content=" + Q +
                "text/html;CHARSET=x-sjis" + Q + "><title></title></head><BODY oncontextmenu=" + Q + "return false" + Q +
                "><p>",
            "<FONT COLOR=" + Q + "#0000FF" + Q + ">" + message + "</FONT></p></body></html>"};
}

void WriteMessagePage(const std::string& message)
{
    PageFile::replace(MessagePage(message));
}

namespace {
void writeLines(const std::vector<std::string>& lines, bool replace)
{
    std::string bytes;
    for (const std::string& l : lines)
        bytes += text::toCp932Html(l) + "\r\n";
    const std::string path = GetAppFilePath(kPageFileName);
    bool written;
    if (replace) {
        written = text::overwriteFile(path, bytes);
    } else {
        text::AppendFile file;
        // The && chain stops at the first step that fails, so a failed open skips append and
        // close, and any failure leaves `written` false.
        written = file.openForAppend(path) && file.append(bytes) && file.close();
    }
    if (!written)
        throwFileError(path, "ページを書き出せません");
}
}  // namespace

void PageFile::replace(const std::vector<std::string>& lines)
{
    writeLines(lines, true);
}

void PageFile::append(const std::vector<std::string>& lines)
{
    writeLines(lines, false);
}

std::vector<std::string> PageFile::headLines()
{
    // The guard is needed because end() - 1 on an empty vector is undefined. With five header
    // lines, the first four are returned.
    if (HTMLHeaderLines.empty())
        return {};
    return std::vector<std::string>(HTMLHeaderLines.begin(), HTMLHeaderLines.end() - 1);
}

}  // namespace wm
