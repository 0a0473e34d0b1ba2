/*
 * Reads and rewrites the fixed-length list files of the word book and the favourites. ReadListFile
 * creates a missing file empty and reads it within a byte limit. It splits the bytes into listed
 * records, records kept past the limit and a leftover tail, and it records any failure as flags
 * instead of throwing. ListFileReadFailure turns those flags into the box shown at opening.
 * RewriteListFile later takes the same contents to decide whether to leave, delete or rewrite the
 * file, so the contents from the read must come back to it unchanged at closing.
 */
#include "engine/settings/list_file.h"

#include <cerrno>

#include "engine/settings/settings_file_size.h"
#include "platform/text/case_fold.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"
#include "platform/text/record_file.h"
#include "platform/text/utf8.h"

namespace wm {

ListFileContents ReadListFile(const std::string& path, std::size_t recordLength, std::uint64_t maxBytes,
                              std::size_t limit)
{
    ListFileContents out;
    out.path = path;
    // The empty file is written before the read so that ReadSettingsFile finds a file; `created`
    // lets the rewrite remove it again when the list stays empty.
    if (text::fileMissing(path)) {
        if (!text::writeFileAtomic(path, "", &out.error)) {
            out.readFailed = true;
            return out;
        }
        out.created = true;
    }
    std::optional<std::string> bytes;
    // The size and kind exceptions are caught and kept as flags, so the caller chooses when to
    // show their boxes.
    try {
        bytes = ReadSettingsFile(path, maxBytes, &out.error);
    } catch (const SettingsFileTooLarge& e) {
        out.readFailed = true;
        out.tooLargeLimit = e.limit();
        return out;
    } catch (const SettingsFileNotRegular&) {
        out.readFailed = true;
        out.notRegular = true;
        return out;
    }
    if (!bytes) {
        out.readFailed = true;
        return out;
    }
    // The error text only describes a failed read, so a successful read clears it.
    out.error.clear();
    const std::uint64_t count = text::recordCount(bytes->size(), recordLength);
    // Records are numbered from 1 for recordAt. With a limit of 2 and four records, records 1 and
    // 2 are listed and records 3 and 4 are kept.
    for (std::uint64_t n = 1; n <= count; ++n) {
        std::string rec = text::recordAt(*bytes, recordLength, n);
        if (n <= limit)
            out.listed.push_back(std::move(rec));
        else
            out.kept.push_back(std::move(rec));
    }
    // With 1,000 bytes of 309-byte records the count is 3 (927 bytes), and the 73 bytes after them
    // become the tail. When the count rounds up, the product exceeds the size and the tail stays
    // empty.
    if (count * recordLength < bytes->size())
        out.tail = bytes->substr(count * recordLength);
    return out;
}

std::optional<Notice> ListFileReadFailure(const ListFileContents& contents, const Notice& unreadable)
{
    if (!contents.readFailed)
        return std::nullopt;
    // A too-large file or a non-regular path also sets readFailed, so they are tested before
    // falling back to `unreadable`.
    if (contents.tooLargeLimit != 0)
        return TooLargeFileNotice(SettingsFileTooLarge(contents.path, contents.tooLargeLimit));
    if (contents.notRegular)
        return NotRegularFileNotice(contents.path);
    return unreadable;
}

ListFileSaveResult RewriteListFile(const ListFileContents& contents, const std::vector<std::string>& records,
                                   bool changed)
{
    if (contents.readFailed) {
        // A file too large to read, or no file at all, was reported at opening; an unchanged
        // list needs no word.
        if ((contents.tooLargeLimit != 0 || contents.notRegular) && !changed)
            return {};
        return {ListFileSave::NotSavedAfterFailedRead, ""};
    }
    // A list nobody changed stays byte for byte. Only the empty file that the opening made for
    // a missing one goes again (there is nothing to write), so the folder is as it was.
    if (!changed && !contents.created)
        return {};
    // With nothing at all to write, the file is removed rather than left empty; a file the read
    // created that stayed empty also ends here.
    if (records.empty() && contents.kept.empty() && contents.tail.empty()) {
        // errno is read right after the failed removal, before another call can change it.
        if (!text::removeRegularFile(contents.path))
            return {ListFileSave::WriteFailed, contents.path + ": " + text::errorText(errno)};
        return {};
    }
    // The listed records come first, then the kept ones, then the tail, so the records past the
    // limit keep their place after the listed ones.
    std::string bytes;
    for (const auto& r : records)
        bytes += r;
    for (const auto& r : contents.kept)
        bytes += r;
    bytes += contents.tail;
    std::string error;
    if (!text::writeFileAtomic(contents.path, bytes, &error))
        return {ListFileSave::WriteFailed, error};
    return {};
}

std::optional<std::string> FirstUnregistrableChar(const std::string& t)
{
    std::string c = text::firstNonCp932Character(t);
    if (c.empty())
        return std::nullopt;
    return c;
}

// A linear scan that returns the first match, so among entries that differ only in case, the
// lowest index wins.
int FindListEntry(const std::vector<std::string>& entries, const std::string& t)
{
    for (std::size_t k = 0; k < entries.size(); ++k)
        if (text::compareFolded(entries[k], t) == 0)
            return static_cast<int>(k);
    return -1;
}

}  // namespace wm
