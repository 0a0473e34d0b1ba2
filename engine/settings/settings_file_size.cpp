/*
 * Implements the exceptions for unusable settings files and the boxes that report them once per
 * run. ReadSettingsFile turns the bounded read's flags into SettingsFileTooLarge or
 * SettingsFileNotRegular. Each exception's notice() forwards to TooLargeFileNotice or
 * NotRegularFileNotice. Both share one set of reported paths, so a path gets at most one box of
 * each kind until ForgetReportedSettingsFiles clears the set.
 */
#include "engine/settings/settings_file_size.h"

#include <set>

#include "engine/settings/app_files.h"
#include "platform/text/file_io.h"

namespace wm {

namespace {

enum class Reported { TooLarge, NotRegular };

// The files reported in this run, and what they were reported for.
std::set<std::pair<Reported, std::string>>& reportedFiles()
{
    // The set is keyed by kind and path together, so the same path can be reported once as too
    // large and once as not regular.
    static std::set<std::pair<Reported, std::string>> paths;
    return paths;
}

}  // namespace

UnusableSettingsFile::UnusableSettingsFile(std::string path, std::string description)
    : AppError(kErrFileAccess, std::move(description)), path_(std::move(path))
{
}

SettingsFileTooLarge::SettingsFileTooLarge(std::string path, std::uint64_t limit)
    : UnusableSettingsFile(path, "'" + path + "': " + GroupedNumber(limit) + " バイトを超えるファイルです"),
      limit_(limit)
{
}

std::optional<Notice> SettingsFileTooLarge::notice() const
{
    return TooLargeFileNotice(*this);
}

SettingsFileNotRegular::SettingsFileNotRegular(std::string path)
    : UnusableSettingsFile(path, "'" + path + "': 通常のファイルではありません")
{
}

SettingsFileNotRegular::SettingsFileNotRegular(std::string path, std::string description)
    : UnusableSettingsFile(std::move(path), std::move(description))
{
}

std::optional<Notice> SettingsFileNotRegular::notice() const
{
    return NotRegularFileNotice(path());
}

std::optional<std::string> ReadSettingsFile(const std::string& path, std::uint64_t limit, std::string* error)
{
    text::BoundedRead r = text::readFileUpTo(path, limit, true);
    // The two thrown cases never fill `error`; it is set only when the read gave no bytes.
    if (r.tooLarge)
        throw SettingsFileTooLarge(path, limit);
    if (r.notRegular)
        throw SettingsFileNotRegular(path);
    if (!r.bytes && error)
        *error = r.error;
    return std::move(r.bytes);
}

std::optional<Notice> TooLargeFileNotice(const SettingsFileTooLarge& e)
{
    // insert reports false for a pair already in the set, and that is what turns a repeat into
    // nullopt.
    if (!reportedFiles().insert({Reported::TooLarge, e.path()}).second)
        return std::nullopt;
    return Notice{e.path() + "\r\n\r\n上記のファイルは " + GroupedNumber(e.limit()) +
                      " バイトを超えるため読み込めません。\r\nファイルの内容は使用せず、既定の設定で続行します。",
                  "ファイルサイズ超過", notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
}

std::optional<Notice> NotRegularFileNotice(const std::string& path)
{
    if (!reportedFiles().insert({Reported::NotRegular, path}).second)
        return std::nullopt;
    return Notice{path + "\r\n\r\n上記のパスは通常のファイルではないため読み書きしません。\r\n"
                         "(フォルダ、名前付きパイプ、デバイスなどは使用できません。)\r\n"
                         "このパスは使用せず、既定の設定で続行します。",
                  "ファイル種別不正", notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
}

void ForgetReportedSettingsFiles()
{
    reportedFiles().clear();
}

}  // namespace wm
