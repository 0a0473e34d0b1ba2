/*
 * Tests finding text in a page view, both by calling findNext directly and through the find window
 * that the view opens. findNext starts from the current selection, searches up or down, optionally
 * matching case, and never wraps around. When nothing more is found it returns false and leaves
 * the selection where it was. The find window's tests check its captions, defaults and placement,
 * and that it is reused while open but opens fresh after Cancel. They also check the Return and
 * Escape keys and the message box shown when a search finds nothing. All of them use the PageTest
 * fixture's form, its host's message-box queue and show().
 */
#include <gtest/gtest.h>

#include <QTextBrowser>
#include <QTextCursor>

#include "platform/browser/page_find_form.h"
#include "tests/platform_browser/page_support.h"

using namespace wm::browser;
using namespace wm::browser::testing;
namespace t = wm::ui::testing;
namespace mb = wm::ui::mb;

namespace {

// The selection as "start-end" in characters of the page.
std::string selection(PageView& view)
{
    // Both ends are character positions in the page's document; with no selection they are equal.
    const QTextCursor c = view.browser()->textCursor();
    return std::to_string(c.selectionStart()) + "-" + std::to_string(c.selectionEnd());
}

}  // namespace

TEST_F(PageTest, FindNextSearchesOnFromTheSelection)
{
    show("<SPAN ID=sty1>Apple apple APPLE pineapple</SPAN>");
    // 0-5 Apple, 6-11 apple, 12-17 APPLE, 22-27 the end of pineapple.
    struct Step {
        const char* text;
        bool matchCase, forward;
        bool found;
        const char* selection;  // afterwards
    };
    // Each step searches on from the selection the step before left, so the order matters. In the
    // third step, matching case from 6-11 skips "APPLE" at 12-17 and lands on the "apple" inside
    // pineapple at 22-27. Searching up for "APPLE" from there finds 12-17.
    const Step steps[] = {
        {"apple", false, true, true, "0-5"},
        {"apple", false, true, true, "6-11"},
        {"apple", true, true, true, "22-27"},
        {"apple", true, true, false, "22-27"},   // no more: the selection stays
        {"APPLE", true, false, true, "12-17"},
        {"apple", false, false, true, "6-11"},
        {"apple", false, false, true, "0-5"},
        {"apple", false, false, false, "0-5"},   // no wrapping around
        {"pineapple", false, true, true, "18-27"},
        {"", false, true, false, "18-27"},
    };
    for (const Step& s : steps) {
        // Names the failing step by its text, direction and case, since several steps share the
        // same text.
        SCOPED_TRACE(std::string(s.text) + (s.forward ? " down" : " up") + (s.matchCase ? " case" : ""));
        EXPECT_EQ(form.view.findNext(s.text, s.matchCase, s.forward), s.found);
        EXPECT_EQ(selection(form.view), s.selection);
    }
    // The last selection, 18-27, spans the whole of "pineapple".
    EXPECT_EQ(form.view.selectedText(), "pineapple");
}

TEST_F(PageTest, FindNextFindsJapaneseTextAcrossTheEntries)
{
    // "りんご" appears twice on the page, in the first entry's translation and in its example, so a
    // third search down fails.
    show(entryLine("apple", "", "りんご", "【用例】 りんごを食べる") + entryLine("pineapple", "", "パイナップル", ""));
    ASSERT_TRUE(form.view.findNext("りんご", true, true));
    EXPECT_EQ(form.view.selectedText(), "りんご");
    ASSERT_TRUE(form.view.findNext("りんご", true, true));
    EXPECT_EQ(form.view.selectedText(), "りんご");
    EXPECT_FALSE(form.view.findNext("りんご", true, true));
    ASSERT_TRUE(form.view.findNext("ナップ", true, true));
    EXPECT_EQ(form.view.selectedText(), "ナップ");
}

TEST_F(PageTest, TheFindWindowFindsAndSaysWhenThereIsNoMore)
{
    form.show();
    show("<SPAN ID=sty1>Apple apple APPLE</SPAN>");
    EXPECT_EQ(form.view.findDialog(), nullptr);
    form.view.showFindDialog();
    PageFindForm* find = form.view.findDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->name(), "frmPageFind");
    EXPECT_EQ(find->caption(), "検索");
    EXPECT_TRUE(find->visible());
    EXPECT_FALSE(find->isModal());
    EXPECT_EQ(find->chkMatchCase.caption(), "大文字と小文字を区別する");
    EXPECT_EQ(find->optUp.caption(), "上へ");
    EXPECT_EQ(find->optDown.caption(), "下へ");
    EXPECT_EQ(find->cmdFindNext.caption(), "次を検索");
    EXPECT_EQ(find->cmdCancel.caption(), "キャンセル");
    EXPECT_TRUE(find->optDown.value());
    EXPECT_FALSE(find->optUp.value());
    EXPECT_EQ(find->chkMatchCase.value(), 0);
    // The button is enabled only once the text box holds something.
    EXPECT_FALSE(find->cmdFindNext.enabled());  // nothing to find yet

    // Runs pending events so the shown window is ready before keystrokes are sent to it.
    t::processEvents();
    t::typeText(find->txtFind, "apple");
    EXPECT_EQ(find->txtFind.text(), "apple");
    EXPECT_TRUE(find->cmdFindNext.enabled());
    t::mouseClick(find->cmdFindNext);
    EXPECT_EQ(selection(form.view), "0-5");
    find->cmdFindNext.press();
    EXPECT_EQ(selection(form.view), "6-11");
    find->cmdFindNext.press();
    EXPECT_EQ(selection(form.view), "12-17");
    EXPECT_TRUE(host.boxes.empty());

    // The answer is queued before the press that raises the box. expectAllAnswersUsed at the end
    // checks that every queued answer was taken.
    host.answerMessageBox(mb::OK);
    find->cmdFindNext.press();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "指定された文字列は見つかりませんでした。");
    EXPECT_EQ(host.boxes[0].title, "検索");
    EXPECT_EQ(host.boxes[0].style, mb::OKOnly | mb::Information);
    EXPECT_EQ(selection(form.view), "12-17");

    // Upward, matching case.
    find->optUp.setValue(true);
    EXPECT_FALSE(find->optDown.value());
    find->chkMatchCase.setValue(1);
    find->txtFind.setText("Apple");
    find->cmdFindNext.press();
    // Matching case upward from 12-17 passes over "apple" at 6-11 and stops at "Apple" at 0-5. The
    // next press finds nothing above, which raises the second box.
    EXPECT_EQ(selection(form.view), "0-5");
    host.answerMessageBox(mb::OK);
    find->cmdFindNext.press();
    EXPECT_EQ(host.boxes.size(), 2u);
    host.expectAllAnswersUsed();
}

TEST_F(PageTest, TheFindWindowOpensCentredOnTheWindowOfThePage)
{
    form.move(3000, 1500);
    form.setWidth(9000);
    form.setHeight(6000);
    form.show();
    t::processEvents();
    form.view.showFindDialog();
    PageFindForm* find = form.view.findDialog();
    ASSERT_NE(find, nullptr);
    // The centres meet, to a pixel of rounding.
    EXPECT_NEAR(find->left() + find->width() / 2, form.left() + form.width() / 2, 15);
    EXPECT_NEAR(find->top() + find->height() / 2, form.top() + form.height() / 2, 15);
    // Open again, it stays where it is.
    find->move(0, 0);
    form.view.showFindDialog();
    EXPECT_EQ(find->left(), 0);
    EXPECT_EQ(find->top(), 0);
}

TEST_F(PageTest, CancelClosesTheFindWindowAndItOpensAfresh)
{
    form.show();
    show("<SPAN ID=sty1>apple</SPAN>");
    form.view.showFindDialog();
    PageFindForm* first = form.view.findDialog();
    ASSERT_NE(first, nullptr);
    first->txtFind.setText("apple");
    form.view.showFindDialog();  // already open: the same window
    EXPECT_EQ(form.view.findDialog(), first);

    // Cancel clears findDialog at once. destroyRetiredForms at the end of the test disposes of the
    // closed window.
    first->cmdCancel.press();
    EXPECT_EQ(form.view.findDialog(), nullptr);
    t::processEvents();

    form.view.showFindDialog();
    PageFindForm* second = form.view.findDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->visible());
    // The new window does not keep the text typed into the first one.
    EXPECT_EQ(second->txtFind.text(), "");
    EXPECT_TRUE(second->optDown.value());
    second->txtFind.setText("apple");
    second->cmdFindNext.press();
    EXPECT_EQ(form.view.selectedText(), "apple");
    wm::ui::destroyRetiredForms();
}

TEST_F(PageTest, EnterFindsAndEscapeClosesTheFindWindow)
{
    form.show();
    show("<SPAN ID=sty1>apple apple</SPAN>");
    form.view.showFindDialog();
    PageFindForm* find = form.view.findDialog();
    ASSERT_NE(find, nullptr);
    t::processEvents();
    t::typeText(find->txtFind, "apple");
    // Return acts as Find Next and Escape as Cancel. Both searches succeed, so no message box is
    // raised.
    t::pressKey(find->txtFind, Qt::Key_Return);
    EXPECT_EQ(selection(form.view), "0-5");
    t::pressKey(find->txtFind, Qt::Key_Return);
    EXPECT_EQ(selection(form.view), "6-11");
    t::pressKey(find->txtFind, Qt::Key_Escape);
    EXPECT_EQ(form.view.findDialog(), nullptr);
    EXPECT_TRUE(host.boxes.empty());
}
