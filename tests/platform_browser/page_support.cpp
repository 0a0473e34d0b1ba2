/*
 * Builds result pages in the shape the program generates and gives the tests a form and fixture to
 * show them in. entryLine marks up one entry in sty1 to sty4 spans. pageText wraps a body in the
 * header, the kStyleRules style block and the footer, and pageBytes turns that into the CP932
 * bytes stored on disk. PageTest::show writes those bytes to the fixture's home file and navigates
 * the form's view to it.
 */
#include "tests/platform_browser/page_support.h"

#include <gtest/gtest.h>

#include "platform/text/cp932.h"

namespace wm::browser::testing {

// Each rule sets line height, decoration, family, point size, colour, weight and style. sty5 and
// sty6 are the highlight styles that tests nest inside the other spans.
const char* const kStyleRules =
    "#sty1 {line-height: 1.5; text-decoration: none;font-family: \"ＭＳ Ｐゴシック\"; font-size: 12pt;"
    "color: Blue;font-weight: bold;font-style: normal;}\r\n"
    "#sty2 {line-height: 1.5; text-decoration: none;font-family: \"ＭＳ Ｐゴシック\"; font-size: 9pt;"
    "color: Fuchsia;font-weight: normal;font-style: normal;}\r\n"
    "#sty3 {line-height: 1.5; text-decoration: Underline;font-family: \"ＭＳ 明朝\"; font-size: 10pt;"
    "color: Teal;font-weight: normal;font-style: normal;}\r\n"
    "#sty4 {line-height: 1.5; text-decoration: none;font-family: \"MS UI Gothic\"; font-size: 9pt;"
    "color: Green;font-weight: normal;font-style: Italic;}\r\n"
    "#sty5 {line-height: 1.5; text-decoration: none;font-family: \"メイリオ\"; font-size: 14pt;"
    "color: Red;font-weight: bold;font-style: normal;}\r\n"
    "#sty6 {line-height: 1.5; text-decoration: Underline;font-family: \"ＭＳ ゴシック\"; font-size: 11pt;"
    "color: Maroon;font-weight: normal;font-style: Italic;}\r\n";

std::string entryLine(std::string_view word, std::string_view pronunciation, std::string_view description,
                      std::string_view example)
{
    // Fields are pasted in as given, so spans or character references inside them reach the page
    // unchanged; that is how tests nest highlights.
    std::string s = "<SPAN ID=sty1>" + std::string(word) + "</SPAN>";
    s += "<SPAN ID=sty2>" + std::string(pronunciation) + "</SPAN>";
    // The description and the example sit in two rows of a table. This is why each entry's fields
    // are separated by blank lines in the document text.
    s += "<table width=\"97%\" border=\"0%\"><tr><td width=\"2%\"></td><td width=\"98%\">";
    s += "<SPAN ID=sty3>" + std::string(description) + "</SPAN></td> </tr> <tr> <td></td> <td>";
    s += "<SPAN ID=sty4>" + std::string(example) + "</SPAN></td></tr></table>\r\n";
    return s;
}

std::string pageText(std::string_view body, std::string_view title)
{
    // The header declares x-sjis, which matches the bytes that pageBytes produces.
    std::string s =
        "<HTML><html lang=\"ja\"><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;CHARSET=x-sjis\">"
        "<TITLE>";
    s += title;
    s += "</TITLE><STYLE TYPE=\"text/css\">\r\n";
    s += kStyleRules;
    s += "</STYLE></HEAD><BODY oncontextmenu=\"return false\">\r\n";
    s += body;
    s += "</BODY></HTML>\r\n";
    return s;
}

std::string pageBytes(std::string_view body, std::string_view title)
{
    return wm::text::toCp932Html(pageText(body, title));
}

PageForm::PageForm() : Form("frmPage")
{
    // The view is moved to fill the form's whole client area.
    setClientSize(6000, 3000);
    view.move(0, 0, 6000, 3000);
}

void PageTest::show(std::string_view body, std::string_view title)
{
    wm::testing::writeBytes(home, pageBytes(body, title));
    form.view.navigate(home);
}

}  // namespace wm::browser::testing
