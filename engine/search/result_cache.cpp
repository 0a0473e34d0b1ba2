/*
 * Reads and writes the fixed-length records of ListData.dat and resolves them to dictionary
 * entries. Each record is a headword field of kListDataWordWidth bytes followed by the AutoID as
 * eight ASCII digits. CacheReader opens the file and decodes records by number. EntryReader looks
 * each decoded key up in the current dictionary: first by headword and AutoID on the table, then
 * by AutoID alone through a query.
 */
#include "engine/search/result_cache.h"

#include <cstdio>

#include "engine/errors.h"
#include "engine/settings/app_files.h"
#include "engine/settings/lexicon_list.h"
#include "platform/db/db.h"
#include "platform/text/file_io.h"
#include "platform/text/record_file.h"
#include "platform/text/utf8.h"

namespace wm {

std::string encodeListDataRec(const ListDataRec& r)
{
    char digits[16];
    // Zero-padded: AutoID 42 becomes "00000042"; the substr below keeps at most eight characters.
    std::snprintf(digits, sizeof digits, "%08d", r.AutoID);
    text::RecordWriter w;
    w.text(r.Word, kListDataWordWidth);
    std::string bytes = w.bytes();
    bytes += std::string(digits).substr(0, 8);
    return bytes;
}

ListDataRec decodeListDataRec(const std::string& bytes)
{
    text::RecordReader rd(bytes);
    const std::string field = rd.text(kListDataWordWidth);
    ListDataRec r;
    r.Word = text::trimSpaces(text::charLeft(field, std::stoul(GetLastCharPos(field))));
    // The trailing eight bytes are read as a decimal number.
    r.AutoID = static_cast<std::int32_t>(std::strtol(rd.text(8).c_str(), nullptr, 10));
    return r;
}

std::int32_t ListDataRecordCount()
{
    const auto size = text::fileSize(GetAppFilePath(kListDataFileName));
    // A missing file has no size and counts as zero records instead of raising an error.
    return size ? static_cast<std::int32_t>(text::recordCount(*size, kListDataRecLength)) : 0;
}

CacheReader::CacheReader()
{
    const std::string path = GetAppFilePath(kListDataFileName);
    // A failed open throws with the path, so a constructed reader always has an open file.
    if (!file_.open(path, kListDataRecLength))
        throwFileError(path, "検索結果を読み込めません");
    // The count is taken once at opening and is not refreshed afterwards.
    count_ = static_cast<std::int32_t>(file_.count());
}

ListDataRec CacheReader::read(std::int32_t n)
{
    return decodeListDataRec(file_.read(static_cast<std::uint64_t>(n)));
}

namespace {
EntryFields fieldsOf(const db::Recordset& rs)
{
    return {rs.text("Word"), rs.text("Pronunciation"), rs.text("Description"), rs.text("Example"),
            static_cast<std::int32_t>(rs.integer("AutoID"))};
}
}  // namespace

EntryReader::EntryReader()
    : conn_(std::make_unique<db::Connection>(CurrentDicPath)), table_(conn_->openTable())
{
}

EntryReader::~EntryReader() = default;

std::optional<EntryFields> EntryReader::find(const ListDataRec& key)
{
    // Seeks the first table row equal to both the headword and the AutoID.
    table_->seek(key.Word, key.AutoID, db::SeekOption::FirstEQ);
    if (!table_->eof())
        return fieldsOf(*table_);
    // Fallback by AutoID alone; the query text is built from the integer value.
    auto byId = conn_->execute("SELECT TOP 1 * FROM Dictionary WHERE AutoID = " + std::to_string(key.AutoID));
    if (!byId->eof())
        return fieldsOf(*byId);
    return std::nullopt;
}

void ThrowEntryMissing()
{
    throw db::Error(db::kErrNoCurrentRow,
                    "BOF と EOF のいずれかが True になっているか、または現在のレコードが削除されています。"
                    "要求された操作には、現在のレコードが必要です。");
}

}  // namespace wm
