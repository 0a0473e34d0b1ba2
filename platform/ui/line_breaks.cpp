#include "platform/ui/line_breaks.h"

#include <QRegularExpression>

namespace wm::ui {

namespace {

// Marks that never begin a line: closing punctuation and brackets, the long-vowel mark,
// iteration marks and the small kana.
const QString kNoLineStart = QStringLiteral(
    "、。，．,.!?！？)）]］}｝」』】〕〉》”’・：:；;ー…‥〜～ゝゞヽヾ々"
    "ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ");
// Marks that never end a line: opening brackets.
const QString kNoLineEnd = QStringLiteral("(（[［{｛「『【〔〈《“‘");
// Japanese marks after which a phrase ends.
const QString kPhraseEnd = QStringLiteral("、。，．！？」』）】〕〉》");
// Closing brackets: a particle after one belongs to the bracketed phrase.
const QString kClosingBracket = QStringLiteral("」』）】〕〉》");
// Opening brackets before which a phrase begins.
const QString kPhraseStart = QStringLiteral("「『（【〔〈《");

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x3000);
}

bool isHiragana(QChar c)
{
    return c.unicode() >= 0x3040 && c.unicode() <= 0x309F;
}

// A character of Japanese text: kana, kanji (a surrogate stands for a kanji beyond the
// basic plane), CJK punctuation and the full-width forms.
bool isJapanese(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF) ||
           c.isSurrogate();
}

QString trimmedRight(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && isSpace(s[end - 1]))
        --end;
    return s.left(end);
}

QString trimmedLeft(const QString& s)
{
    qsizetype start = 0;
    while (start < s.size() && isSpace(s[start]))
        ++start;
    return s.mid(start);
}

// The lines of one paragraph (a text without line breaks).
void breakParagraph(const QString& paragraph, const QFontMetrics& fm, int maxWidth, QStringList& out)
{
    QString rest = trimmedRight(paragraph);
    while (fm.horizontalAdvance(rest) > maxWidth) {
        // The last place of the best quality at which the line fits and neither side stands
        // alone; failing every quality, as much as fits.
        qsizetype cut = -1;
        for (BreakQuality wanted : {BreakQuality::Phrase, BreakQuality::Word, BreakQuality::Any}) {
            for (qsizetype pos = rest.size() - 1; pos > 0 && cut < 0; --pos) {
                if (breakBefore(rest, pos) < wanted)
                    continue;
                const QString line = trimmedRight(rest.left(pos));
                if (fm.horizontalAdvance(line) <= maxWidth && !isLoneCharacter(line) &&
                    !isLoneCharacter(trimmedLeft(rest.mid(pos))))
                    cut = pos;
            }
            if (cut > 0)
                break;
        }
        if (cut < 0) {
            cut = 1;
            while (cut < rest.size() && fm.horizontalAdvance(rest.left(cut + 1)) <= maxWidth)
                ++cut;
            if (cut < rest.size() && rest[cut].isLowSurrogate())
                --cut;
            cut = std::max<qsizetype>(cut, 1);
        }
        out << trimmedRight(rest.left(cut));
        rest = trimmedLeft(rest.mid(cut));
    }
    out << rest;
}

}  // namespace

BreakQuality breakBefore(const QString& text, qsizetype pos)
{
    if (pos <= 0 || pos >= text.size())
        return BreakQuality::None;
    const QChar a = text[pos - 1], b = text[pos];
    if (a.isHighSurrogate() && b.isLowSurrogate())
        return BreakQuality::None;
    if (isSpace(b) || kNoLineStart.contains(b) || kNoLineEnd.contains(a))
        return BreakQuality::None;
    if (kClosingBracket.contains(a) && isHiragana(b))
        return BreakQuality::Word;
    if (isSpace(a) || kPhraseEnd.contains(a) || kPhraseStart.contains(b))
        return BreakQuality::Phrase;
    const bool ja = isJapanese(a), jb = isJapanese(b);
    if (!ja && !jb)
        return BreakQuality::None;  // inside a Latin word
    if (ja != jb || (isHiragana(a) && !isHiragana(b)))
        return BreakQuality::Word;
    return BreakQuality::Any;
}

bool isLoneCharacter(const QString& line)
{
    int characters = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (isSpace(c) || kNoLineStart.contains(c) || c.isLowSurrogate())
            continue;
        ++characters;
    }
    return characters == 1;
}

QStringList breakLines(const QString& text, const QFontMetrics& metrics, int maxWidth)
{
    QStringList out;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (const QString& paragraph : text.split(lineEnd))
        breakParagraph(paragraph, metrics, maxWidth, out);
    return out;
}

}  // namespace wm::ui
