// Reads a CP932 text file line by line in large blocks. The program's own files end a line at
// CR or at CR LF; a lone LF does not end a line and stays in it. A text dictionary made
// elsewhere may use LF instead (as this system writes text), or mix the kinds: such a file
// may be read with every line end (CR LF, LF, CR) ending a line (LineEnds::Any), and the
// reader then tallies the kinds it passed (tally()), so the caller can tell a file of one
// kind from a mixed one, and tells the kind of line end each line ended at (lastLineEnd()),
// so the caller can join lines where a line end is text. Neither CR nor LF is ever the trail
// byte of a CP932 character.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wm::text {

// The lines of bytes already in memory by the rule of the program's own files: a line ends
// at CR or CR LF (not part of it), a lone LF stays in its line, a last line without a line
// end counts, no bytes give none; at most `most` of them.
std::vector<std::string> splitLines(std::string_view bytes,
                                    std::size_t most = std::numeric_limits<std::size_t>::max());

// Where a LineReader's bytes come from: a file, or anything else that hands out blocks
// (tests use one that fails partway through).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `n` bytes into `buf`: the number read, 0 at the end, -1 on a read error
    // (errno then tells which).
    virtual long read(char* buf, std::size_t n) = 0;
};

// A file opened for reading; nullptr when it cannot be opened (errno tells why).
std::unique_ptr<ByteSource> openFileSource(const std::string& path);

// Where lines end.
enum class LineEnds {
    CrOrCrLf,  // at CR or CR LF (not part of the line); a lone LF stays part of its line
    LfOrCrLf,  // at LF or CR LF (not part of the line); a lone CR stays part of its line
    // At CR LF, at LF and at CR (none part of the line); the reader tallies the kinds it
    // passed (tally()).
    Any,
};

// The reads of a file open for lines: a line end split between two of them is one line end.
inline constexpr std::size_t kLineReadBlock = 1 << 16;

// The kinds of line end.
enum class LineEndKind : std::uint8_t {
    None,  // no line end: the last line of a file that does not end with one
    CrLf,
    Lf,    // an LF not after a CR
    Cr,    // a CR not before an LF
};

// The bytes of a line end of a kind ("" for None).
const char* lineEndBytes(LineEndKind kind);

// What a reader under LineEnds::Any passed, once it reached the end of the file.
struct LineEndTally {
    std::uint64_t crLfs = 0;      // CR LF pairs
    std::uint64_t loneLfs = 0;    // LFs not after a CR
    std::uint64_t loneCrs = 0;    // CRs not before an LF
    std::uint64_t linesByCr = 0;  // the lines of the file under CrOrCrLf
    std::uint64_t linesByAll = 0; // the lines of the file under Any (every line end ends a line)
    // The position just past the last byte that is neither a space nor a line end (0 when
    // there is none): a line end at or past it is followed only by line ends and spaces.
    std::uint64_t contentEnd = 0;
    // The line ends before contentEnd, by kind: those of the file's text. The others end
    // nothing but the text's last line and blank lines after it.
    std::uint64_t textCrLfs = 0;
    std::uint64_t textLoneLfs = 0;
    std::uint64_t textLoneCrs = 0;

    // The file holds lone LFs and also CR LFs or lone CRs: the two readings give other lines.
    // A file of one kind (CR LF, lone LF or lone CR alone, or CR LF with lone CRs) reads the
    // same under both.
    bool mixed() const { return loneLfs > 0 && (crLfs > 0 || loneCrs > 0); }
    // The file's text (up to contentEnd) holds lone LFs and also CR LFs or lone CRs.
    bool textMixed() const { return textLoneLfs > 0 && (textCrLfs > 0 || textLoneCrs > 0); }
    // The lines of the file's text when every line end ends a line: its line ends and its last
    // line (none for a file without text).
    std::uint64_t textLines() const { return contentEnd == 0 ? 0 : textCrLfs + textLoneLfs + textLoneCrs + 1; }
};

class LineReader {
public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens a file; false when it cannot be opened (errno tells why).
    bool open(const std::string& path);
    // Reads from any source.
    void open(std::unique_ptr<ByteSource> source);
    void close();
    bool isOpen() const { return source_ != nullptr; }

    // The longest line next() hands out, in bytes without its line end; 0 (the default)
    // for no limit. A longer line is never held whole: next() stops there (tooLong()).
    void setLineLimit(std::size_t maxBytes) { limit_ = maxBytes; }

    // Where lines end (open() sets CrOrCrLf); set it before the first line is read.
    void setLineEnds(LineEnds ends) { ends_ = ends; }
    LineEnds lineEnds() const { return ends_; }
    // Under LineEnds::Any: the kinds of line ends passed so far, and the lines they make
    // under each rule (a last line without a line end counted, as next() gives it).
    LineEndTally tally() const;
    // The kind of the line end the last line given by next() or passed by skip() ended at
    // (None for a last line without one). The line end ends just before position().
    LineEndKind lastLineEnd() const { return lastEnd_; }

    // Reads the next line's bytes (without its line end). False at the end of the file,
    // after a read error (failed()) and at a line longer than the limit (tooLong()); the
    // reader then gives no more lines. A file that ends without a line end still gives its
    // last line; an empty file gives none.
    bool next(std::string& rawLine);

    // Passes over the next line without keeping its bytes, whatever its length (the memory
    // used stays one block). False at the end of the file or after a read error.
    bool skip();

    // Bytes consumed so far (lines given out and their line ends).
    std::uint64_t position() const { return consumed_; }
    // True once a read error was met; error() is its errno.
    bool failed() const { return failed_; }
    int error() const { return error_; }
    // True once next() met a line longer than the limit.
    bool tooLong() const { return tooLong_; }

private:
    bool fill();
    std::size_t findLineEnd(std::size_t from);
    std::size_t findAnyLineEnd(std::size_t from);
    void readAfterCr(std::size_t& at);
    void noteContentBefore(std::size_t to);
    void noteContent(std::size_t to);
    void noteContentEnd(std::uint64_t end);
    void passLineEnd(std::size_t at);
    std::size_t lineLength(std::size_t at) const;
    bool overLimit(std::size_t bytes) const { return limit_ != 0 && bytes > limit_; }
    std::size_t partialLength() const;
    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<char[]> buf_;  // not zero-filled: only bytes read are ever looked at
    std::size_t cap_ = 0;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::size_t limit_ = 0;
    LineEnds ends_ = LineEnds::CrOrCrLf;
    std::uint64_t consumed_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    bool tooLong_ = false;
    LineEndKind lastEnd_ = LineEndKind::None;
    bool passedCr_ = false;  // skip() passed over bytes of the line that end with a CR
    int error_ = 0;
    // Under LineEnds::Any: the next CR and the next LF in the buffer as last searched (len_
    // when there is none up to len_; size_t(-1), not known, after the buffer moved or grew).
    std::size_t crAt_ = 0;
    std::size_t lfAt_ = 0;
    std::uint64_t crs_ = 0;  // every CR, also those of a CR LF
    std::uint64_t crLfs_ = 0;
    std::uint64_t loneLfs_ = 0;
    std::uint64_t afterLastCr_ = 0;  // position() after the last line end under CrOrCrLf
    std::uint64_t afterLastAny_ = 0; // position() after the last line end of any kind
    std::uint64_t contentEnd_ = 0;   // LineEndTally::contentEnd so far
    // The line ends passed before contentEnd_, by kind (as crs_, crLfs_ and loneLfs_).
    std::uint64_t textCrs_ = 0;
    std::uint64_t textCrLfs_ = 0;
    std::uint64_t textLoneLfs_ = 0;
};

}  // namespace wm::text
