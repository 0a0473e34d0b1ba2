// An entry with characters outside the Basic Multilingual Plane, found as the user finds it:
// the page the search writes keeps each such character in one fragment of the shown page,
// wherever the highlights put it, and home.html holds the characters as references.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include "main_window/frm_find.h"
#include "platform/text/cp932.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
namespace ui_t = wm::ui::testing;

namespace {

class PageCharactersTest : public wm::testing::MainWindowTest {
protected:
    PageCharactersTest()
    {
        useDictionary({{"𠮷😀word", "", 1, "訳𠮷😀", ""}, {"apple", "", 1, "りんご", ""}}, "テスト");
    }

    // The places where a fragment of the shown page starts with the second unit of a
    // character or ends with the first.
    static std::vector<int> splitCharacters(const QTextDocument* doc)
    {
        std::vector<int> out;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QString text = it.fragment().text();
                if (text.front().isLowSurrogate() || text.back().isHighSurrogate())
                    out.push_back(it.fragment().position());
            }
        return out;
    }
};

}  // namespace

TEST_F(PageCharactersTest, EveryCharacterStaysWholeOnTheFoundPages)
{
    class frmFind& f = start();
    struct Case {
        const char* name;
        int mode;  // 0: typed into the box
        const char* typed;
        const char* spans;  // in home.html
    };
    const Case cases[] = {
        {"the incremental lookup", 0, "𠮷", "<SPAN ID=sty1>&#134071;&#128512;word</SPAN>"},
        {"a translation search for 𠮷", 4, "𠮷",
         "<SPAN ID=sty3>訳</SPAN><SPAN ID=sty6>&#134071;</SPAN><SPAN ID=sty3>&#128512;</SPAN>"},
        {"a prefix search for 𠮷", 1, "𠮷", "<SPAN ID=sty5>&#134071;</SPAN><SPAN ID=sty1>&#128512;word</SPAN>"},
        {"the compound search 𠮷/T:訳𠮷", 1, "𠮷/T:訳𠮷",
         "<SPAN ID=sty3></SPAN><SPAN ID=sty6>訳&#134071;</SPAN><SPAN ID=sty3>&#128512;</SPAN>"},
        {"a middle search for 😀", 2, "😀",
         "<SPAN ID=sty1>&#134071;</SPAN><SPAN ID=sty5>&#128512;</SPAN><SPAN ID=sty1>word</SPAN>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mode == 0) {
            f.mnuIncSrch->choose();
            f.txtFind.setText(c.typed);
        } else {
            f.ListModeCommand(c.mode);
            f.txtFind.setText(c.typed);
            ui_t::pressKey(f.txtFind, Qt::Key_Return);
        }
        ui_t::processEvents();
        ASSERT_EQ(listRows(), std::vector<std::string>{"𠮷😀word"});
        const std::string page = wm::text::fromCp932(wm::testing::readBytes(file("home.html")));
        EXPECT_NE(page.find(c.spans), std::string::npos) << page;
        const QTextDocument* doc = f.WebBrowser1.browser()->document();
        EXPECT_EQ(splitCharacters(doc), std::vector<int>{});
        EXPECT_NE(f.WebBrowser1.documentText().find("𠮷😀word"), std::string::npos);
        EXPECT_NE(f.WebBrowser1.documentText().find("訳𠮷😀"), std::string::npos);
    }
}
