// Fuzzes the line reader and the 英辞郎／和英辞郎 line parse.
//
// The first two bytes choose how the reader gets its bytes (block size) and its line limit;
// the rest is the file. Checks:
//   - under each rule the reader gives exactly the lines a plain byte loop finds (a line ends
//     at CR or at CR LF, a lone LF staying in the line; or at LF or CR LF, a lone CR staying
//     in the line; or, for the count, at any of them), stops at the first line over the limit
//     and says so, and skip() passes over as many lines as there are;
//   - the count's tally holds every CR LF, lone LF and lone CR, the lines under both rules,
//     where the file's text ends and the line ends of each kind before it; each line tells the
//     kind of line end it ended at;
//   - a file whose text holds both classes of line end (CR LF and CR; LF) has the main class a
//     plain loop over its pieces finds by the rule (the reading that stores more lines, then
//     rejects fewer), and gives, by it and with the line ends of the other class that may end a
//     line, exactly the lines that loop finds, with the 英辞郎／和英辞郎 parse deciding which
//     lines the format stores; a file of one class has none;
//   - every line parses or is rejected without a crash; a good line begins with "■", its
//     pronunciation is text of the line (after "【発音！】" became "【発音】") and so is its
//     example once the pronunciation with its mark is taken out,
//     and the row cut from it is valid UTF-8 within 255/64/1024/1024 characters, its
//     headword trimmed, and a phrase whenever the headword holds a space.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert/conv_entry.h"
#include "engine/convert/conv_line_ends.h"
#include "engine/convert/line_parsers.h"
#include "engine/search/search_state.h"
#include "platform/text/cp932.h"
#include "platform/text/line_reader.h"
#include "platform/text/utf8.h"

namespace {

void check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_convert_lines: %s\n", what);
    std::abort();
}

class MemorySource : public wm::text::ByteSource {
public:
    MemorySource(std::string_view bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}
    long read(char* buf, std::size_t n) override
    {
        const std::size_t take = std::min({n, chunk_, bytes_.size() - at_});
        std::memcpy(buf, bytes_.data() + at_, take);
        at_ += take;
        return static_cast<long>(take);
    }

private:
    std::string_view bytes_;
    std::size_t chunk_;
    std::size_t at_ = 0;
};

// The lines of a file under a rule, by a plain byte loop.
std::vector<std::string> referenceLines(std::string_view b, wm::text::LineEnds ends)
{
    using wm::text::LineEnds;
    std::vector<std::string> out;
    std::string cur;
    bool any = false;
    auto end = [&] {
        out.push_back(cur);
        cur.clear();
        any = false;
    };
    for (std::size_t i = 0; i < b.size(); ++i) {
        const bool crLf = b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n';
        if (b[i] == '\r' && ends != LineEnds::LfOrCrLf) {
            end();
            i += crLf ? 1 : 0;
        } else if (crLf) {  // under the LF rule: the CR of a CR LF is no part of the line
            end();
            ++i;
        } else if (b[i] == '\n' && ends != LineEnds::CrOrCrLf) {
            end();
        } else {
            cur += b[i];
            any = true;
        }
    }
    if (any)
        out.push_back(cur);
    return out;
}

// A file's pieces: the text between two line ends of any kind, with the line end after it
// ("" for the last piece) and where that line end stands.
struct Piece {
    std::string text;
    std::string end;
    std::size_t at = 0;
};
std::vector<Piece> piecesOf(std::string_view b)
{
    std::vector<Piece> out;
    std::string cur;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i] == '\r' || b[i] == '\n') {
            const bool crLf = b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n';
            out.push_back({cur, crLf ? "\r\n" : std::string(1, b[i]), i});
            cur.clear();
            i += crLf ? 1 : 0;
        } else {
            cur += b[i];
        }
    }
    if (!cur.empty())
        out.push_back({cur, "", b.size()});
    return out;
}

wm::text::LineEndKind kindOf(const std::string& end)
{
    using K = wm::text::LineEndKind;
    return end == "\r\n" ? K::CrLf : end == "\n" ? K::Lf : end == "\r" ? K::Cr : K::None;
}

// The lines of a file whose text holds both classes of line end (CR LF and CR; LF) by the
// rule, by a plain loop over its pieces: the main class is the one whose reading stores more
// lines, then rejects fewer that are not blank, then CR; the lines by it (and the line ends
// after the text), and with the line ends of the other class between two lines the
// 英辞郎／和英辞郎 parse stores. Empty `main` where the text holds one class.
struct RuleLines {
    std::vector<std::string> main, mayEnd;
};
RuleLines referenceRule(std::string_view b)
{
    std::vector<Piece> pieces = piecesOf(b);
    std::size_t contentEnd = 0;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (b[i] != ' ' && b[i] != '\r' && b[i] != '\n')
            contentEnd = i + 1;
    // The pieces of the text: up to the one whose line end stands after it.
    if (contentEnd == 0)
        pieces.clear();
    for (std::size_t k = 0; k < pieces.size(); ++k)
        if (pieces[k].end.empty() || pieces[k].at >= contentEnd) {
            pieces.resize(k + 1);
            pieces.back().end.clear();
            break;
        }
    auto isCr = [](const std::string& end) { return end == "\r\n" || end == "\r"; };
    std::size_t crs = 0, lfs = 0;
    for (const Piece& p : pieces) {
        crs += isCr(p.end);
        lfs += p.end == "\n";
    }
    RuleLines out;
    if (crs == 0 || lfs == 0)
        return out;
    auto takes = [](const std::string& line) {
        wm::ConvEntry e;
        return line.size() <= wm::kConvMaxLineBytes && wm::ParseEijiroLine(wm::text::fromCp932(line), e);
    };
    // Stored and rejected lines when only one class ends a line.
    auto figures = [&](bool byCr) {
        std::size_t stored = 0, rejected = 0;
        std::string line;
        for (const Piece& p : pieces) {
            line += p.text;
            if (p.end.empty() || isCr(p.end) == byCr) {
                if (takes(line))
                    ++stored;
                else if (line.size() > wm::kConvMaxLineBytes || line.find_first_not_of(' ') != std::string::npos)
                    ++rejected;
                line.clear();
            } else {
                line += p.end;
            }
        }
        return std::pair<std::size_t, std::size_t>{stored, rejected};
    };
    const auto [crStored, crRejected] = figures(true);
    const auto [lfStored, lfRejected] = figures(false);
    const bool mainIsCr = crStored != lfStored ? crStored > lfStored : crRejected <= lfRejected;
    for (const bool mayEnd : {false, true}) {
        std::vector<std::string>& lines = mayEnd ? out.mayEnd : out.main;
        std::string line;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const Piece& p = pieces[k];
            line += p.text;
            const bool ends = p.end.empty() || isCr(p.end) == mainIsCr ||
                              (mayEnd && takes(line) && k + 1 < pieces.size() && takes(pieces[k + 1].text));
            if (ends) {
                lines.push_back(line);
                line.clear();
            } else {
                line += p.end;
            }
        }
    }
    return out;
}

class QuietHost : public wm::ConversionHost {
public:
    int asked = 0;
    int ask(const wm::Notice&) override { return ++asked, wm::notice::OK; }
    wm::ConvFileCheck checkFiles() override { return {}; }
    void setState(wm::ConvState) override {}
    void showCountDialog(const wm::CountDialogTexts&) override {}
    void closeCountDialog(bool) override {}
    void setProgressMax(std::int64_t) override {}
    void setProgress(std::int64_t) override {}
    void setPercent(const std::string&) override {}
    void yield() override {}
    void closeWindow() override {}
};

// The count's passes and the readings of a file whose text holds both classes against the plain loop.
void checkMixedReadings(std::string_view bytes, std::size_t chunk)
{
    const wm::ConvSourceOpener open = [&](const std::string&) { return std::make_unique<MemorySource>(bytes, chunk); };
    const wm::ConvFormatRules& rules = wm::ConvFormatRulesOf(wm::ConvFormat::Eijiro);
    QuietHost host;
    wm::ConvSourceLineEnds found;
    wm::StopFlag = 0;
    wm::CountSourceRecords("source", rules.format, host, open, &found.counts.tally);
    check(wm::FindLineEndsThatMayEndALine("source", rules, host, open, found) && host.asked == 0,
          "the line ends of a file are gone through");
    const RuleLines expected = referenceRule(bytes);
    check(found.counts.mixed() == !expected.main.empty(), "a file whose text holds both classes has a main class");
    if (!found.counts.mixed())
        return;
    for (const wm::ConvReading reading : {wm::ConvReading::Main, wm::ConvReading::MayEnd}) {
        wm::ConvSourceLines lines;
        check(lines.open("source", open, reading, found), "a reading opens");
        std::vector<std::string> got;
        std::string line;
        while (lines.next(line))
            got.push_back(line);
        check(!lines.failed() && !lines.tooLong(), "a reading from memory ends at the end");
        const std::vector<std::string>& want = reading == wm::ConvReading::Main ? expected.main : expected.mayEnd;
        check(got == want, "a reading gives the lines of the rule");
        check(found.counts.lines(reading) == want.size(), "the count of a reading is its lines");
    }
}

bool validUtf8(std::string_view s)
{
    std::string again;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = wm::text::nextCodePoint(s, i);
        wm::text::appendUtf8(again, c);
    }
    return again == s;
}

void checkParse(std::string_view raw)
{
    const std::string line = wm::text::fromCp932(raw);
    wm::ConvEntry e;
    if (!wm::ParseEijiroLine(line, e))
        return;
    check(line.rfind("■", 0) == 0, "a good line begins with ■");
    check(line.compare(3, e.headword.size(), e.headword) == 0, "the headword follows ■");
    const std::size_t descFrom = 3 + e.headword.size();  // the headword follows "■" (checked below)
    const std::string replaced = line.substr(0, descFrom) + wm::text::replaceAll(line.substr(descFrom), "【発音！】", "【発音】");
    check(replaced.find(e.pronunciation) != std::string::npos, "the pronunciation is text of the line");
    // The example is text of the line once the pronunciation, its mark and the "、" after
    // it are taken out (the description closes over the gap before the example is split off).
    std::string without = replaced;
    const std::size_t mark = replaced.find("【発音】", descFrom);
    if (mark != std::string::npos)
        without.erase(mark, std::string_view("【発音】").size() + e.pronunciation.size());
    std::string withoutComma = without;
    if (mark != std::string::npos && mark < withoutComma.size()) {
        std::size_t next = mark;
        wm::text::nextCodePoint(withoutComma, next);
        withoutComma.erase(mark, next - mark);
    }
    check(without.find(e.example) != std::string::npos || withoutComma.find(e.example) != std::string::npos,
          "the example is text of the line");
    wm::ConvRow row;
    wm::MakeConvRow(e, row);
    check(validUtf8(row.word) && validUtf8(row.pronunciation) && validUtf8(row.description) && validUtf8(row.example),
          "the row is valid UTF-8");
    check(wm::text::charCount(row.word) <= 255 && wm::text::charCount(row.pronunciation) <= 64 &&
              wm::text::charCount(row.description) <= 1024 && wm::text::charCount(row.example) <= 1024,
          "the row is within its column sizes");
    check(wm::TrimHeadword(row.word) == row.word || wm::text::charCount(row.word) == 255, "the headword is trimmed");
    check(row.word.find(' ') == std::string::npos || row.wordPhrase == 2, "a headword with a space is a phrase");
}

// The reader under one rule against the plain loop; every line it gives goes to the parse.
void checkReader(std::string_view bytes, std::size_t chunk, std::size_t limit, wm::text::LineEnds ends)
{
    const std::vector<std::string> expected = referenceLines(bytes, ends);
    wm::text::LineReader reader;
    reader.open(std::make_unique<MemorySource>(bytes, chunk));
    reader.setLineLimit(limit);
    reader.setLineEnds(ends);
    std::vector<std::string> got;
    std::vector<wm::text::LineEndKind> kinds;
    std::string line;
    while (reader.next(line)) {
        checkParse(line);
        got.push_back(line);
        kinds.push_back(reader.lastLineEnd());
    }
    check(!reader.failed(), "no read error from memory");
    std::size_t firstLong = expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (limit != 0 && expected[i].size() > limit) {
            firstLong = i;
            break;
        }
    check(got == std::vector<std::string>(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(firstLong)),
          "the lines are those a plain loop finds");
    check(reader.tooLong() == (firstLong < expected.size()), "a line over the limit is reported");
    if (!reader.tooLong())
        check(reader.position() == bytes.size(), "every byte is consumed");

    wm::text::LineReader skipper;
    skipper.open(std::make_unique<MemorySource>(bytes, chunk));
    skipper.setLineEnds(ends);
    std::size_t passed = 0;
    while (skipper.skip())
        ++passed;
    check(passed == expected.size(), "skip() passes over every line");
    check(skipper.position() == bytes.size(), "skip() consumes every byte");
    if (ends != wm::text::LineEnds::Any)
        return;
    // The count's tally: the kinds of line end, and the lines under each reading.
    std::uint64_t crLfs = 0, loneLfs = 0, loneCrs = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool lfAfter = i + 1 < bytes.size() && bytes[i + 1] == '\n';
        crLfs += bytes[i] == '\r' && lfAfter;
        loneCrs += bytes[i] == '\r' && !lfAfter;
        loneLfs += bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
    }
    const wm::text::LineEndTally tally = skipper.tally();
    check(tally.crLfs == crLfs && tally.loneLfs == loneLfs && tally.loneCrs == loneCrs,
          "the tally counts every CR LF, lone LF and lone CR");
    const std::size_t byCr = referenceLines(bytes, wm::text::LineEnds::CrOrCrLf).size();
    check(tally.linesByCr == byCr && tally.linesByAll == passed, "the tally gives the lines under each reading");
    check(tally.mixed() == (loneLfs > 0 && (crLfs > 0 || loneCrs > 0)), "lone LFs beside CRs make a mixed file");
    std::uint64_t contentEnd = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != ' ' && bytes[i] != '\r' && bytes[i] != '\n')
            contentEnd = i + 1;
    check(tally.contentEnd == contentEnd, "the tally knows where the text ends");
    std::uint64_t textCrLfs = 0, textLoneLfs = 0, textLoneCrs = 0;
    for (std::size_t i = 0; i < contentEnd; ++i) {
        const bool lfAfter = i + 1 < bytes.size() && bytes[i + 1] == '\n';
        textCrLfs += bytes[i] == '\r' && lfAfter;
        textLoneCrs += bytes[i] == '\r' && !lfAfter;
        textLoneLfs += bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
    }
    check(tally.textCrLfs == textCrLfs && tally.textLoneLfs == textLoneLfs && tally.textLoneCrs == textLoneCrs,
          "the tally counts the line ends of the text");
    if (!reader.tooLong()) {
        std::vector<wm::text::LineEndKind> expectedKinds;
        for (const Piece& p : piecesOf(bytes))
            expectedKinds.push_back(kindOf(p.end));
        check(kinds == expectedKinds, "each line tells the kind of line end it ended at");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    const std::size_t limit = data[1] % 4 == 0 ? 0 : data[1];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    checkReader(bytes, chunk, limit, wm::text::LineEnds::CrOrCrLf);
    checkReader(bytes, chunk, limit, wm::text::LineEnds::LfOrCrLf);
    checkReader(bytes, chunk, limit, wm::text::LineEnds::Any);
    checkMixedReadings(bytes, chunk);
    return 0;
}
