#include "engine/settings/settings_file_size.h"

#include <set>

#include "engine/settings/app_files.h"
#include "platform/text/file_io.h"

namespace wm {

namespace {

// The files reported in this run.
std::set<std::string>& reportedFiles()
{
    static std::set<std::string> paths;
    return paths;
}

}  // namespace

SettingsFileTooLarge::SettingsFileTooLarge(std::string path, std::uint64_t limit)
    : AppError(kErrFileAccess, "'" + path + "': " + GroupedNumber(limit) + " バイトを超えるファイルです"),
      path_(std::move(path)),
      limit_(limit)
{
}

std::optional<std::string> ReadSettingsFile(const std::string& path, std::uint64_t limit, std::string* error)
{
    text::BoundedRead r = text::readFileUpTo(path, limit);
    if (r.tooLarge)
        throw SettingsFileTooLarge(path, limit);
    if (!r.bytes && error)
        *error = r.error;
    return std::move(r.bytes);
}

std::optional<Notice> TooLargeFileNotice(const SettingsFileTooLarge& e)
{
    if (!reportedFiles().insert(e.path()).second)
        return std::nullopt;
    return Notice{e.path() + "\r\n\r\n上記のファイルは " + GroupedNumber(e.limit()) +
                      " バイトを超えるため読み込めません。\r\nファイルの内容は使用せず、既定の設定で続行します。",
                  "ファイルサイズ超過", notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
}

void ForgetReportedSettingsFiles()
{
    reportedFiles().clear();
}

}  // namespace wm
