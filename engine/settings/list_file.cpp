#include "engine/settings/list_file.h"

#include <cerrno>
#include <cstring>

#include "platform/text/case_fold.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"
#include "platform/text/record_file.h"
#include "platform/text/utf8.h"

namespace wm {

ListFileContents ReadListFile(const std::string& path, std::size_t recordLength, std::size_t limit)
{
    ListFileContents out;
    out.path = path;
    if (!text::fileExists(path) && !text::writeFileAtomic(path, "", &out.error)) {
        out.readFailed = true;
        return out;
    }
    const std::optional<std::string> bytes = text::readFile(path, &out.error);
    if (!bytes) {
        out.readFailed = true;
        return out;
    }
    out.error.clear();
    const std::uint64_t count = text::recordCount(bytes->size(), recordLength);
    for (std::uint64_t n = 1; n <= count; ++n) {
        std::string rec = text::recordAt(*bytes, recordLength, n);
        if (n <= limit)
            out.listed.push_back(std::move(rec));
        else
            out.kept.push_back(std::move(rec));
    }
    return out;
}

ListFileSaveResult RewriteListFile(const ListFileContents& contents, const std::vector<std::string>& records)
{
    if (contents.readFailed)
        return {ListFileSave::NotSavedAfterFailedRead, ""};
    if (records.empty() && contents.kept.empty()) {
        if (!text::removeFile(contents.path))
            return {ListFileSave::WriteFailed, contents.path + ": " + std::strerror(errno)};
        return {};
    }
    std::string bytes;
    for (const auto& r : records)
        bytes += r;
    for (const auto& r : contents.kept)
        bytes += r;
    std::string error;
    if (!text::writeFileAtomic(contents.path, bytes, &error))
        return {ListFileSave::WriteFailed, error};
    return {};
}

std::optional<std::string> FirstUnregistrableChar(const std::string& t)
{
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t start = i;
        text::nextCodePoint(t, i);
        const std::string c = t.substr(start, i - start);
        if (!text::isCp932Encodable(c))
            return c;
    }
    return std::nullopt;
}

int FindListEntry(const std::vector<std::string>& entries, const std::string& t)
{
    for (std::size_t k = 0; k < entries.size(); ++k)
        if (text::compareFolded(entries[k], t) == 0)
            return static_cast<int>(k);
    return -1;
}

}  // namespace wm
