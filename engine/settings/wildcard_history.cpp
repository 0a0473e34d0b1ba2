#include "engine/settings/wildcard_history.h"

#include <filesystem>

#include "engine/settings/app_files.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"
#include "platform/text/utf8.h"

namespace wm {

namespace {

constexpr std::size_t kHistoryLines = 5;

Notice failure(std::string lead, const std::string& error, std::string title)
{
    return {std::move(lead) + "\r\n\r\n" + error, std::move(title), notice::Exclamation | notice::OKOnly,
            notice::ExclamationBeep};
}

// Cuts the bytes into lines: a line ends at CR or CR LF; a lone LF stays in its line.
std::vector<std::string> lines(const std::string& bytes, std::size_t most)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size() && out.size() < most) {
        std::size_t cr = bytes.find('\r', start);
        if (cr == std::string::npos)
            cr = bytes.size();
        out.push_back(bytes.substr(start, cr - start));
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return out;
}

}  // namespace

WildcardHistoryRead ReadWildcardHistory()
{
    WildcardHistoryRead out;
    const std::string path = GetAppFilePath(kWildhistFileName);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return out;
    std::string error;
    const auto bytes = text::readFile(path, &error);
    if (!bytes) {
        out.failure = failure("ワイルドカードビルダの入力履歴を読み込めませんでした。", error, "入力履歴読み込みエラー");
        return out;
    }
    for (const auto& raw : lines(*bytes, kHistoryLines))
        out.lines.push_back(text::trimSpaces(text::fromCp932(raw)));
    return out;
}

std::string WildcardHistoryBytes(const WildcardHistory& h)
{
    const std::string contains = text::trimSpaces(h.contains);
    const std::string fields[kHistoryLines] = {text::trimSpaces(h.startsWith), contains, text::trimSpaces(h.endsWith),
                                               h.count1, contains.empty() ? std::string() : h.count2};
    std::string bytes;
    for (const auto& f : fields)
        bytes += text::toCp932(f) + "\r\n";
    return bytes;
}

std::optional<Notice> WriteWildcardHistory(const WildcardHistory& h)
{
    std::string error;
    if (!text::writeFileAtomic(GetAppFilePath(kWildhistFileName), WildcardHistoryBytes(h), &error))
        return failure("ワイルドカードビルダの入力履歴を保存できませんでした。", error, "入力履歴保存エラー");
    return std::nullopt;
}

}  // namespace wm
