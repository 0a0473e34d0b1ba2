// The generated page `home.html`: a result page (the page head, one entry line per entry,
// the closing tags) or a message page. Written in Shift-JIS; a character Shift-JIS cannot
// hold is written as a numeric character reference, so nothing is lost on the page.
#pragma once

#include <string>
#include <vector>

namespace wm {

inline constexpr const char* kPageFileName = "home.html";
inline constexpr const char* kPageEnd = "</BODY></HTML>";

// "&", "<" and ">" as character references; nothing else changes.
std::string HtmlEscape(const std::string& s);

// One entry of a result page. `word`, `pronunciation`, `description` and `example` are the
// fields as stored; they are trimmed of spaces and escaped here. The *Html variants take
// text that is already trimmed, escaped and marked up (the highlighted pages).
std::string EntryLine(const std::string& word, const std::string& pronunciation, const std::string& description,
                      const std::string& example);
std::string EntryLineHtml(const std::string& wordHtml, const std::string& pronunciationHtml,
                          const std::string& descriptionHtml, const std::string& exampleHtml);
// The same with the headword, translation and example given as whole spans (tags included).
std::string EntryLineSpans(const std::string& headwordSpans, const std::string& pronunciationHtml,
                           const std::string& translationSpans, const std::string& exampleSpans);

// The two lines of a message page.
std::vector<std::string> MessagePage(const std::string& message);

// Replaces `home.html` with a message page (the empty message gives the blank page).
void WriteMessagePage(const std::string& message);

// Writes `home.html` line by line (each line followed by CR LF).
class PageFile {
public:
    // Replaces the file with the given lines.
    static void replace(const std::vector<std::string>& lines);
    // Appends lines to the file.
    static void append(const std::vector<std::string>& lines);
    // The lines of the page head: every line of HTMLHeaderLines but its spare last element.
    static std::vector<std::string> headLines();
};

}  // namespace wm
