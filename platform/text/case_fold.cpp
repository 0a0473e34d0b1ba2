/*
 * Case-insensitive comparison and search on UTF-8 text. ASCII is folded inline. Other BMP code
 * points in the listed script blocks go through a 65536-entry table built from Qt's case folding
 * on first use. Code points above the BMP and outside those blocks are left as they are.
 * compareFolded and findFolded fold as they decode and compare folded code points. upperCase is
 * separate and uses Qt's uppercase mapping on the whole string.
 */
#include "case_fold.h"

#include <QChar>
#include <QString>

#include <vector>

#include "utf8.h"

namespace wm::text {
namespace {

bool inFoldedBlocks(char32_t cp)
{
    return cp <= 0x024F                        // ASCII, Latin-1, Latin Extended-A and -B
           || (cp >= 0x0370 && cp <= 0x03FF)   // Greek
           || (cp >= 0x0400 && cp <= 0x052F)   // Cyrillic and its supplement
           || (cp >= 0x1E00 && cp <= 0x1FFF)   // Latin Extended Additional, Greek Extended
           || (cp >= 0xFF21 && cp <= 0xFF5A);  // full-width Latin letters
}

const std::vector<char16_t>& foldTable()
{
    // The lambda runs once, the first time the table is needed, and C++ static initialisation
    // keeps concurrent first calls from building it twice.
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(0x10000);
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            char32_t f = cp;
            if (inFoldedBlocks(cp)) {
                const char32_t folded = QChar::toCaseFolded(cp);
                // A fold that lands above the BMP is dropped so that every entry fits in a
                // char16_t.
                if (folded < 0x10000)
                    f = folded;
            }
            t[cp] = static_cast<char16_t>(f);
        }
        return t;
    }();
    return table;
}

inline char32_t foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? char32_t(c + 32) : char32_t(c);
}

}  // namespace

char32_t foldCase(char32_t cp)
{
    if (cp < 0x80)
        return foldAscii(static_cast<unsigned char>(cp));
    if (cp >= 0x10000)
        return cp;
    return foldTable()[cp];
}

std::string foldCase(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // ASCII bytes skip decoding, and every other byte starts a code point that is decoded,
        // folded and re-encoded.
        if (b < 0x80) {
            out.push_back(static_cast<char>(foldAscii(b)));
            ++i;
        } else {
            appendUtf8(out, foldCase(nextCodePoint(utf8, i)));
        }
    }
    return out;
}

int compareFolded(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        char32_t fa, fb;
        // A pair of ASCII bytes is compared directly; otherwise a whole code point is decoded from
        // each side. Ordering follows folded code point values, not any locale.
        if (ca < 0x80 && cb < 0x80) {
            fa = foldAscii(ca);
            fb = foldAscii(cb);
            ++i;
            ++j;
        } else {
            fa = foldCase(nextCodePoint(a, i));
            fb = foldCase(nextCodePoint(b, j));
        }
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    // A string that is a prefix of the other sorts first, so "ab" against "abc" gives -1.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

std::size_t findFolded(std::string_view hay, std::string_view needle)
{
    // An empty needle is found at 0, even in an empty hay.
    if (needle.empty())
        return 0;
    // The needle is folded once, while the hay is folded code point by code point during each
    // comparison. Folding maps one code point to one, so the two line up.
    const std::string fn = foldCase(needle);
    for (std::size_t start = 0; start < hay.size();) {
        // Compare the folded characters from `start` with the folded needle.
        std::size_t i = start, k = 0;
        bool match = true;
        while (k < fn.size()) {
            if (i >= hay.size()) {
                match = false;
                break;
            }
            const char32_t h = foldCase(nextCodePoint(hay, i));
            const char32_t n = nextCodePoint(fn, k);
            if (h != n) {
                match = false;
                break;
            }
        }
        if (match)
            return start;
        // The start moves on by one whole code point, so a match can only begin at a character
        // boundary.
        nextCodePoint(hay, start);
    }
    return std::string::npos;
}

std::string upperCase(std::string_view utf8)
{
    // Uppercasing is not limited to the folded blocks, so it can change characters that foldCase
    // leaves alone.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUpper().toStdString();
}

}  // namespace wm::text
