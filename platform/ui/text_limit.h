// A text box's limit in characters as the database counts them: a character outside the
// Basic Multilingual Plane is one character, though it takes two UTF-16 units (a surrogate
// pair), and no cut splits it.
#pragma once

#include <QString>

namespace wm::ui::detail {

qsizetype charCount(const QString& s);

// The first `chars` characters of s, never half a pair.
QString leftChars(const QString& s, qsizetype chars);

// Keeps a user's edit within `limit` characters: of the text the edit inserted only as much
// as there is room for stays; the text that was there before the edit stays whole. `text`
// and `caret` are the box's text and caret after the edit, `before` its text before it.
void keepEditWithin(QString& text, int& caret, const QString& before, qsizetype limit);

}  // namespace wm::ui::detail
