#include "engine/settings/wildcard_history.h"

#include <array>
#include <cerrno>

#include "engine/settings/app_files.h"
#include "engine/settings/list_file.h"
#include "engine/settings/settings_file_size.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"
#include "platform/text/line_reader.h"
#include "platform/text/utf8.h"

namespace wm {

namespace {

constexpr std::size_t kHistoryLines = 5;

Notice failure(std::string lead, const std::string& error, std::string title)
{
    return {std::move(lead) + "\r\n\r\n" + error, std::move(title), notice::Exclamation | notice::OKOnly,
            notice::ExclamationBeep};
}

// The five lines as the file holds them: the three texts trimmed, the counts as shown, the
// second count empty whenever the contains text is.
std::array<std::string, kHistoryLines> writtenFields(const WildcardHistory& h)
{
    const std::string contains = text::trimSpaces(h.contains);
    return {text::trimSpaces(h.startsWith), contains, text::trimSpaces(h.endsWith), h.count1,
            contains.empty() ? std::string() : h.count2};
}

}  // namespace

WildcardHistoryRead ReadWildcardHistory()
{
    WildcardHistoryRead out;
    const std::string path = GetAppFilePath(kWildhistFileName);
    if (text::fileMissing(path))
        return out;
    std::string error;
    std::optional<std::string> bytes;
    try {
        bytes = ReadSettingsFile(path, kWildhistFileLimit, &error);
    } catch (const SettingsFileTooLarge& e) {
        // Reported once; the fields stay empty and the file stays unless they are changed.
        out.failure = TooLargeFileNotice(e);
        out.tooLarge = true;
        return out;
    } catch (const SettingsFileNotRegular& e) {
        out.failure = e.notice();
        out.notRegular = true;
        return out;
    }
    if (!bytes) {
        out.failure = failure("ワイルドカードビルダの入力履歴を読み込めませんでした。", error, "入力履歴読み込みエラー");
        return out;
    }
    for (const auto& raw : text::splitLines(*bytes, kHistoryLines))
        out.lines.push_back(text::trimSpaces(text::fromCp932(raw)));
    return out;
}

std::string WildcardHistoryBytes(const WildcardHistory& h)
{
    std::string bytes;
    for (const auto& f : writtenFields(h))
        bytes += text::toCp932(f) + "\r\n";
    return bytes;
}

std::optional<Notice> WriteWildcardHistory(const WildcardHistory& h)
{
    // A character the file cannot hold would come back as "?" and change the pattern: the
    // file keeps the inputs it has.
    for (const auto& f : writtenFields(h)) {
        if (const auto bad = FirstUnregistrableChar(f))
            return Notice{"「" + *bad + "」は入力履歴に保存できない文字です。\r\n"
                          "ワイルドカードビルダの入力履歴は保存されませんでした。",
                          "入力履歴保存エラー", notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
    }
    std::string error;
    const std::string path = GetAppFilePath(kWildhistFileName);
    if (!text::writeFileAtomic(path, WildcardHistoryBytes(h), &error)) {
        if (text::isNotRegularFileError(errno))
            return NotRegularFileNotice(path);
        return failure("ワイルドカードビルダの入力履歴を保存できませんでした。", error, "入力履歴保存エラー");
    }
    return std::nullopt;
}

}  // namespace wm
