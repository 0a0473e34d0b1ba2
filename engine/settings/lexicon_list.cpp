/*
 * Keeps the dictionary list, in memory as LexiconList and on disk as fixed-length records, along
 * with the current dictionary's name and path. ReadLexiconRecords creates an empty file when none
 * exists and decodes every record that recordCount reports. SaveLexiconFile rewrites the file from
 * the entries not marked deleted. MakeDictionaryCurrent resets the lookup's page start whenever
 * the dictionary changes, and CurrentDictionaryOpened then checks that dictionary's search index.
 */
#include "engine/settings/lexicon_list.h"

#include <cerrno>

#include "engine/errors.h"
#include "engine/lookup/incremental_lookup.h"
#include "engine/settings/app_files.h"
#include "engine/settings/settings_file_size.h"
#include "platform/db/search_indexes.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"
#include "platform/text/record_file.h"

namespace wm {

std::vector<LexiconRec> LexiconList;
std::string CurrentDicName;
std::string CurrentDicPath;
bool DicRegistered = false;
std::string LexiconFileName = "lexicons.dat";

std::string LexiconRec::cutName() const
{
    return TrimFixedString(Name);
}

std::string LexiconRec::cutPath() const
{
    return TrimFixedString(Path);
}

std::string encodeLexiconRec(const LexiconRec& r)
{
    text::RecordWriter w;
    // The fields are the name, the path, Selected and then a 16-bit zero that decoding reads and
    // discards.
    w.text(r.Name, kLexiconNameWidth).text(r.Path, kLexiconPathWidth).i16(r.Selected).i16(0);
    return w.bytes();
}

LexiconRec decodeLexiconRec(const std::string& bytes)
{
    text::RecordReader rd(bytes);
    LexiconRec r;
    // Name and Path stay padded here; cutName and cutPath trim them when they are used.
    r.Name = rd.text(kLexiconNameWidth);
    r.Path = rd.text(kLexiconPathWidth);
    r.Selected = rd.i16();
    rd.i16();
    // Every record read from the file starts as not deleted.
    r.Deleted = 0;
    return r;
}

void MakeDictionaryCurrent(const LexiconRec& r)
{
    // Selecting the same name and path again keeps PageFirstWord and PageFirstAutoID.
    if (CurrentDicName != r.cutName() || CurrentDicPath != r.cutPath()) {
        PageFirstWord.clear();
        PageFirstAutoID = 0;
    }
    CurrentDicName = r.cutName();
    CurrentDicPath = r.cutPath();
}

void CurrentDictionaryOpened()
{
    // This uses the path set by MakeDictionaryCurrent, so that call must come first.
    db::VerifySearchIndex(CurrentDicPath);
}

std::vector<LexiconRec> ReadLexiconRecords(const std::string& fileName)
{
    const std::string path = GetAppFilePath(fileName);
    // A missing file is created empty first, so a first run reads an empty list instead of
    // failing.
    if (text::fileMissing(path)) {
        std::string error;
        if (!text::writeFileAtomic(path, "", &error))
            throwFileError(path, "一覧ファイルを作成できません");
    }
    const auto bytes = ReadSettingsFile(path, kLexiconFileLimit);
    if (!bytes)
        throwFileError(path, "一覧ファイルを読み込めません");
    const std::uint64_t count = text::recordCount(bytes->size(), kLexiconRecLength);
    std::vector<LexiconRec> list;
    list.reserve(count);
    for (std::uint64_t n = 1; n <= count; ++n)
        list.push_back(decodeLexiconRec(text::recordAt(*bytes, kLexiconRecLength, n)));
    return list;
}

bool SaveLexiconFile(const std::string& fileName)
{
    const std::string path = GetAppFilePath(fileName);
    std::string bytes;
    bool any = false;
    // The loop stops before the last element, which is never written; writing it as i + 1 < size
    // means an empty list cannot underflow.
    for (std::size_t i = 0; i + 1 < LexiconList.size(); ++i) {
        if (LexiconList[i].Deleted != 0)
            continue;
        bytes += encodeLexiconRec(LexiconList[i]);
        any = true;
    }
    std::string error;
    // The file is rewritten even when nothing is written to it; the return value tells whether any
    // record was.
    if (!text::writeFileAtomic(path, bytes, &error)) {
        // errno is read straight after the failed write to tell a path that is not a regular file
        // from other failures.
        if (text::isNotRegularFileError(errno))
            throw SettingsFileNotRegular(path, "辞書の一覧を保存できません: " + error);
        throw AppError(kErrFileAccess, "辞書の一覧を保存できません: " + error);
    }
    return any;
}

std::optional<LexiconPathRefusal> LexiconPathRefusalOf(const std::string& path)
{
    // The length is measured in Shift-JIS bytes against the path field's width. A path that is too
    // long is refused with an empty character, and otherwise the first character Shift-JIS cannot
    // hold is returned.
    const auto bytes = static_cast<std::int32_t>(text::cp932Length(path));
    if (bytes > static_cast<std::int32_t>(kLexiconPathWidth))
        return LexiconPathRefusal{bytes, ""};
    if (std::string c = text::firstNonCp932Character(path); !c.empty())
        return LexiconPathRefusal{bytes, std::move(c)};
    return std::nullopt;
}

std::string IsLexiconListLoaded()
{
    // The answer is text: "-1" when the list holds entries and "0" when it is empty.
    return LexiconList.empty() ? "0" : "-1";
}

}  // namespace wm
