#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "platform/ui/line_breaks.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;

namespace {

struct BreakCase {
    const char* text;
    // The line's width: so many full-width characters, or the width of this text.
    int fullWidthCharacters;
    const char* widthOf;
    std::vector<const char*> lines;
};

}  // namespace

TEST(LineBreaks, JapaneseBreaksBetweenPhrasesAndLeavesNoCharacterAlone)
{
    wm::ui::testing::ensureApplication();
    const QFontMetrics fm(QApplication::font());
    const int cw = fm.horizontalAdvance(QStringLiteral("あ"));
    const BreakCase cases[] = {
        // Before the bracketed name, not inside "います".
        {"このデータベースファイルは辞書名が「サンプル英和辞書」として使用されています。", 37, nullptr,
         {"このデータベースファイルは辞書名が", "「サンプル英和辞書」として使用されています。"}},
        // No phrase mark fits: after a particle.
        {"上記の辞書データベースが存在しないかレコードが一件も登録されていません。", 34, nullptr,
         {"上記の辞書データベースが存在しないかレコードが一件も", "登録されていません。"}},
        {"最適化を行うためには、バックアップファイルを保存するディスクドライブに最適化するファイルと同じサイズのファイルを保存できる空き領域が必要です。空き容量を確保してからもう一度処理を行ってください。",
         40, nullptr,
         {"最適化を行うためには、", "バックアップファイルを保存するディスクドライブに最適化するファイルと同じサイズの",
          "ファイルを保存できる空き領域が必要です。", "空き容量を確保してからもう一度処理を行ってください。"}},
        // Inside a word only as a last resort, and never leaving "ん。" on its own.
        {"登録されていません。", 8, nullptr, {"登録されていま", "せん。"}},
        // Never before a closing mark or after an opening one; a particle stays with the
        // bracketed phrase before it.
        {"「見出し語のリスト件数」は最大300件です。", 8, nullptr, {"「見出し語の", "リスト件数」は", "最大300件です。"}},
        // Latin text at spaces; a word wider than the line where it must.
        {"Hello world, this is a sentence", 0, "Hello world, this", {"Hello world, this", "is a sentence"}},
        {"abcdefghij", 0, "abcde", {"abcde", "fghij"}},
        // The text's own line breaks, empty lines included; a line that fits stays whole.
        {"一行目\r\n\r\n三行目は長くない\n四行目", 40, nullptr, {"一行目", "", "三行目は長くない", "四行目"}},
        // A character beyond the basic plane is never split.
        {"𠮷𠮷𠮷𠮷", 2, nullptr, {"𠮷𠮷", "𠮷𠮷"}},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.text);
        const int width = c.widthOf ? fm.horizontalAdvance(QString::fromUtf8(c.widthOf)) : c.fullWidthCharacters * cw;
        QStringList expected;
        for (const char* l : c.lines)
            expected << QString::fromUtf8(l);
        const QStringList got = breakLines(QString::fromUtf8(c.text), fm, width);
        EXPECT_EQ(got.join(" / ").toStdString(), expected.join(" / ").toStdString());
        for (const QString& line : got)
            EXPECT_LE(fm.horizontalAdvance(line), width) << line.toStdString();
    }
}

TEST(LineBreaks, QualityOfAPlace)
{
    struct Case {
        const char* text;
        int pos;
        BreakQuality quality;
    } cases[] = {
        {"です。空き", 3, BreakQuality::Phrase},   // after 。
        {"名が「辞書」", 2, BreakQuality::Phrase},  // before 「
        {"a b", 2, BreakQuality::Phrase},          // after a space
        {"ファイルを保存", 5, BreakQuality::Word},  // after a particle
        {"件数」は最大", 3, BreakQuality::Word},    // a particle stays with its bracket
        {"辞書abc", 2, BreakQuality::Word},         // between Japanese and Latin
        {"辞書名", 1, BreakQuality::Any},
        {"います", 2, BreakQuality::Any},
        {"せん。", 2, BreakQuality::None},          // before 。
        {"「辞", 1, BreakQuality::None},            // after 「
        {"ちょっと", 2, BreakQuality::None},        // before a small kana
        {"word", 2, BreakQuality::None},
        {"1,234", 2, BreakQuality::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(breakBefore(QString::fromUtf8(c.text), c.pos), c.quality) << c.text << " at " << c.pos;
    EXPECT_TRUE(isLoneCharacter(QStringLiteral("ん。")));
    EXPECT_TRUE(isLoneCharacter(QStringLiteral("す")));
    EXPECT_FALSE(isLoneCharacter(QStringLiteral("せん。")));
    EXPECT_FALSE(isLoneCharacter(QString()));
}
