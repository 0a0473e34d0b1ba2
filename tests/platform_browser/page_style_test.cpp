/*
 * Checks that the page view turns a generated page's style rules, colour names and FONT colours
 * into Qt character formats, and that Windows Japanese font names resolve to installed families.
 * Each test writes a page to the fixture's home file, through show() or writeBytes, and navigates
 * the view to it. It then inspects the QTextDocument behind the view's QTextBrowser. formatOf is
 * the shared probe: it finds text in that document and returns the format at the end of the match,
 * so a case's text must be the first match from where the search starts.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/text/cp932.h"
#include "tests/platform_browser/page_support.h"

using namespace wm::browser;
using namespace wm::browser::testing;

namespace {

// The character format of the last character of the first occurrence of `text` at or after
// the first occurrence of `after`.
QTextCharFormat formatOf(PageView& view, const char* text, const char* after = nullptr)
{
    // This is the document the browser shows now, so formatOf only sees a page after navigate has
    // run.
    QTextDocument* doc = view.browser()->document();
    // The cursor starts at position 0, so with no `after` the search runs from the start of the
    // document.
    QTextCursor from(doc);
    if (after)
        from = doc->find(QString::fromUtf8(after));
    // find starts after the end of the selection in `from`. For "app" with after "day", this skips
    // the first entry's headword and example and lands on the second entry's sty5 span.
    const QTextCursor c = doc->find(QString::fromUtf8(text), from);
    EXPECT_FALSE(c.isNull()) << text;
    // With a selection, charFormat is the format of the character just before the cursor position,
    // which is the last matched character.
    return c.charFormat();
}

}  // namespace

// The cases cover each field of the two entries. sty1 is the headword, sty2 the pronunciation,
// sty3 the description and sty4 the example. sty5 and sty6 are the highlights nested inside a
// headword and inside a description, and the text right after each highlight goes back to its
// enclosing span's style.
TEST_F(PageTest, TheStyleRulesReachTheTextFormats)
{
    // The second entry wraps "app" in sty5 inside the sty1 headword, and wraps the first two
    // characters of the sty3 description in sty6.
    show(entryLine("apple", " [&#230;pl]", "りんご", "【用例】 an apple a day") +
         entryLine("<SPAN ID=sty5>app</SPAN>ly", "", "<SPAN ID=sty6>適用</SPAN>する", ""));
    struct Case {
        const char* text;
        const char* after;  // where the text is looked for from
        const char* family;
        double points;
        bool bold, italic, underline;
        const char* colour;
    };
    // Sizes, families and flags follow kStyleRules rule by rule. "pl]" is searched for so that the
    // match avoids the character reference at the start of the pronunciation.
    const Case cases[] = {
        {"apple", nullptr, "ＭＳ Ｐゴシック", 12, true, false, false, "#0000ff"},    // headword: Blue, bold
        {"pl]", nullptr, "ＭＳ Ｐゴシック", 9, false, false, false, "#ff00ff"},      // pronunciation: Fuchsia
        {"りんご", nullptr, "ＭＳ 明朝", 10, false, false, true, "#008080"},         // description: Teal, Underline
        {"a day", nullptr, "MS UI Gothic", 9, false, true, false, "#008000"},        // example: Green, Italic
        {"app", "day", "メイリオ", 14, true, false, false, "#ff0000"},               // a match inside a headword
        {"ly", "day", "ＭＳ Ｐゴシック", 12, true, false, false, "#0000ff"},         // the rest of that headword
        {"適用", nullptr, "ＭＳ ゴシック", 11, false, true, true, "#800000"},        // a match inside a description
        {"する", nullptr, "ＭＳ 明朝", 10, false, false, true, "#008080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QTextCharFormat f = formatOf(form.view, c.text, c.after);
        // The format holds only the family named in the rule, before any substitution; the
        // resolved family is checked by the font tests below.
        EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QString::fromUtf8(c.family)});
        // An exact comparison of doubles is sound here because every rule gives a whole number of
        // points.
        EXPECT_EQ(f.fontPointSize(), c.points);
        EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold);
        EXPECT_EQ(f.fontItalic(), c.italic);
        EXPECT_EQ(f.fontUnderline(), c.underline);
        // QColor::name() gives lower-case #rrggbb, so the expected colours are written that way.
        EXPECT_EQ(f.foreground().color().name().toStdString(), c.colour);
    }
}

// Gives each of the sixteen colour names its own span id, c1 to c16, and makes the span's text the
// name itself. Each name's text must then come out in the listed RGB.
TEST_F(PageTest, EveryColourNameOfThePageStylesIsKnown)
{
    const std::pair<const char*, const char*> colours[] = {
        {"Black", "#000000"}, {"Maroon", "#800000"}, {"Red", "#ff0000"},    {"Green", "#008000"},
        {"Olive", "#808000"}, {"Lime", "#00ff00"},   {"Yellow", "#ffff00"}, {"Aqua", "#00ffff"},
        {"Navy", "#000080"},  {"Purple", "#800080"}, {"Teal", "#008080"},   {"Gray", "#808080"},
        {"Silver", "#c0c0c0"}, {"Blue", "#0000ff"},  {"Fuchsia", "#ff00ff"}, {"White", "#ffffff"}};
    // The whole page is ASCII and is written as it stands.
    std::string page = "<HTML><HEAD><STYLE TYPE=\"text/css\">\r\n";
    std::string body;
    int n = 0;
    for (const auto& [name, rgb] : colours) {
        // Incrementing first makes the ids run from c1 to c16 in list order.
        ++n;
        page += "#c" + std::to_string(n) + " {color: " + name + ";}\r\n";
        body += "<SPAN ID=c" + std::to_string(n) + ">" + name + "</SPAN> ";
    }
    page += "</STYLE></HEAD><BODY>" + body + "</BODY></HTML>\r\n";
    wm::testing::writeBytes(home, page);
    form.view.navigate(home);
    // No colour name is part of another, so the first match of each name is its own span.
    for (const auto& [name, rgb] : colours) {
        SCOPED_TRACE(name);
        EXPECT_EQ(formatOf(form.view, name).foreground().color().name().toStdString(), rgb);
    }
}

// A not-found message page: CP932 bytes declared as x-sjis, with the message in a FONT COLOR
// element inside a paragraph. The view must show only the message, in that colour.
TEST_F(PageTest, AMessagePageShowsItsMessageInItsColour)
{
    wm::testing::writeBytes(home, wm::text::toCp932(
                                      "<html lang=\"ja\"><head><meta http-equiv=\"Content-Type\" "
                                      "content=\"text/html;CHARSET=x-sjis\"><title></title></head>"
                                      "<BODY oncontextmenu=\"return false\"><p>\r\n"
                                      "<FONT COLOR=\"#0000FF\">見つかりませんでした。</FONT></p></body></html>\r\n"));
    form.view.navigate(home);
    EXPECT_EQ(form.view.documentText(), "見つかりませんでした。");
    // The markup gives "#0000FF" in upper case, and name() reports it in lower case.
    EXPECT_EQ(formatOf(form.view, "見つかりません").foreground().color().name().toStdString(), "#0000ff");
}

// After installing twice, each Windows name's first substitute is its installed family, in lower
// case, listed exactly once. Where that family exists, QFontInfo confirms that a font asked for by
// the Windows name is drawn in it.
TEST_F(PageTest, WindowsJapaneseFontNamesFallBackToInstalledFonts)
{
    installJapaneseFontSubstitutes();
    installJapaneseFontSubstitutes();  // once is enough: a second call adds nothing
    const std::pair<const char*, const char*> fonts[] = {
        {"ＭＳ Ｐゴシック", "Noto Sans CJK JP"}, {"ＭＳ ゴシック", "Noto Sans CJK JP"},
        {"MS UI Gothic", "Noto Sans CJK JP"},    {"MS PGothic", "Noto Sans CJK JP"},
        {"MS Gothic", "Noto Sans CJK JP"},       {"メイリオ", "Noto Sans CJK JP"},
        {"Meiryo", "Noto Sans CJK JP"},          {"ＭＳ 明朝", "Noto Serif CJK JP"},
        {"ＭＳ Ｐ明朝", "Noto Serif CJK JP"},    {"MS Mincho", "Noto Serif CJK JP"},
    };
    for (const auto& [windowsName, installed] : fonts) {
        SCOPED_TRACE(windowsName);
        // Qt keeps substitute names in lower case.
        const QStringList subs = QFont::substitutes(QString::fromUtf8(windowsName));
        const QString wanted = QString::fromUtf8(installed).toLower();
        ASSERT_FALSE(subs.isEmpty());
        EXPECT_EQ(subs.first(), wanted);
        // A count of exactly one shows that the repeated install added no duplicate.
        EXPECT_EQ(subs.count(wanted), 1);
        // Which family a font really resolves to depends on the fonts on the machine, so this is
        // only checked where the family is present.
        if (QFontDatabase::hasFamily(QString::fromUtf8(installed))) {
            EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(windowsName))).family().toStdString(), installed);
        }
    }
}

// From end to end: the sty1 rule's Windows family must resolve, through the substitutes, to the
// installed family. The test is skipped where that family is absent.
TEST_F(PageTest, AHeadwordInAWindowsFontIsDrawnInAnInstalledJapaneseFont)
{
    if (!QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK JP")))
        GTEST_SKIP() << "Noto Sans CJK JP is not installed";
    show(entryLine("林檎", "", "りんご", ""));
    // QFontInfo reports the family actually matched for the headword's font, not the name in its
    // format.
    EXPECT_EQ(QFontInfo(formatOf(form.view, "林檎").font()).family().toStdString(), "Noto Sans CJK JP");
}
