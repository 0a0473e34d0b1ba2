// Checks a window as it is laid out in the fonts of this machine: every caption whole in its
// control, and no control covering another.
#pragma once

#include <QStringList>

#include <string>
#include <vector>

class QLabel;
class QWidget;

namespace wm::ui::testing {

// The faults of a shown window, one line each, naming the window, the control and the sizes:
// - a label's, button's, option's, check box's or frame's text that is wider or taller than
//   the part of its control that shows text (a word-wrapping label is measured wrapped): the
//   text is drawn as the control draws it, in the control's font with the fallback fonts its
//   characters take, and every drawn pixel must lie inside;
// - two visible controls that overlap, on the same surface (a frame and its own controls are
//   not siblings) or on different ones (a frame's control and one of the window's);
// - a visible control that the edge of its window (or frame) cuts: a control lies wholly
//   inside what holds it, or wholly outside.
//   Lines that a wrapping label breaks must break between words and leave no character
//   alone on a line (see lineBreakFaults).
std::vector<std::string> layoutFaults(const QWidget* window);

// The lines of a label's text as it shows them: its lines, each wrapped at the label's width
// when the label wraps.
QStringList shownLines(const QLabel* label);

// The faults of a text shown in these lines: a line break that the text does not have must
// fall between words (after a particle or punctuation, at a space) and leave no character
// alone on a line; the lines, spaces at the breaks left out, must give back the whole text.
std::vector<std::string> lineBreakFaults(const QString& text, const QStringList& lines);

}  // namespace wm::ui::testing
