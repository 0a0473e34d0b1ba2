// Breaking the program's texts into lines of a given width, as Japanese text is broken:
// between phrases (after 、 and 。, around brackets, after a particle), never inside a
// word where a phrase break fits, never before a closing mark or after an opening one, and
// never leaving a single character on a line of its own. Latin text breaks at spaces.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace wm::ui {

// How good a place between two characters is for a line break.
enum class BreakQuality {
    None,    // never: inside a Latin word, before a closing mark, after an opening one
    Any,     // between two Japanese characters (inside a word, as a last resort)
    Word,    // after a particle or an inflection: hiragana followed by a kanji, katakana or Latin
    Phrase,  // after punctuation or a closing bracket, before an opening bracket, at a space
};

// The quality of a line break before position `pos` (0 < pos < text.size()).
BreakQuality breakBefore(const QString& text, qsizetype pos);

// True for a line that would stand as a single character on its own (closing marks, such as
// "。" after it, not counted).
bool isLoneCharacter(const QString& line);

// The lines of a text at most `maxWidth` pixels wide in the font: each line break of the
// text (CR LF, CR or LF) ends a line, and a line that is too wide is broken at the best
// places that fit. A word wider than a whole line is broken where it must.
QStringList breakLines(const QString& text, const QFontMetrics& metrics, int maxWidth);

}  // namespace wm::ui
