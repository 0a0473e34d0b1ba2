/*
 * Counts and cuts text by characters, not UTF-16 units: a high surrogate followed by a low one
 * counts as one character, and every other unit counts as one, unpaired surrogates included.
 * keepEditWithin uses both helpers to find the span an edit inserted and to shorten only that
 * span.
 */
#include "platform/ui/text_limit.h"

#include <algorithm>

namespace wm::ui::detail {

namespace {

bool startsPair(const QString& s, qsizetype i)
{
    return i + 1 < s.size() && s[i].isHighSurrogate() && s[i + 1].isLowSurrogate();
}

}  // namespace

qsizetype charCount(const QString& s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); i += startsPair(s, i) ? 2 : 1)
        ++n;
    return n;
}

QString leftChars(const QString& s, qsizetype chars)
{
    qsizetype i = 0;
    for (; i < s.size() && chars > 0; --chars)
        i += startsPair(s, i) ? 2 : 1;
    return s.left(i);
}

void keepEditWithin(QString& text, int& caret, const QString& before, qsizetype limit)
{
    if (charCount(text) <= limit)
        return;
    // The insertion ends at the caret: what follows the caret was there before.
    qsizetype tail = text.size() - caret;
    // Worked example: before is "abcd", "XYZ" is pasted after "ab", and the limit is 5. Then text
    // is "abXYZcd", caret is 5 and tail is 2, and "cd" ends both strings, so the caret marks the
    // end of the insertion.
    const bool caretEndsInsertion = caret >= 0 && tail <= before.size() &&
                                    QStringView(before).right(tail) == QStringView(text).right(tail);
    qsizetype head = 0;
    // Capping head at before.size() - tail stops head and tail overlapping in before. In the
    // example the cap is min(5, 2) = 2, so head is 2, inserted is "XYZ", room is 5 - 2 - 2 = 1,
    // and the result is "abXcd" with the caret at 3.
    const qsizetype headLimit = caretEndsInsertion ? std::min<qsizetype>(caret, before.size() - tail)
                                                   : std::min(before.size(), text.size());
    while (head < headLimit && before[head] == text[head])
        ++head;
    // Without a usable caret, the common prefix and then a common suffix that stops short of the
    // prefix bound the insertion.
    if (!caretEndsInsertion) {
        tail = 0;
        while (tail < std::min(before.size(), text.size()) - head &&
               before[before.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
    }
    // The kept parts end and begin on whole characters.
    if (head > 0 && text[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && text[text.size() - tail].isLowSurrogate() && text.size() - tail > head &&
        text[text.size() - tail - 1].isHighSurrogate())
        --tail;
    const QString inserted = text.mid(head, text.size() - tail - head);
    const qsizetype room = limit - charCount(text.left(head)) - charCount(text.right(tail));
    // If the old text alone fills the limit, nothing inserted is kept, and the old text stays
    // whole even when it is over the limit.
    const QString kept = room > 0 ? leftChars(inserted, room) : QString();
    text = text.left(head) + kept + text.right(tail);
    caret = static_cast<int>(head + kept.size());
}

}  // namespace wm::ui::detail
