/*
 * Builds the refusal boxes of the read-aloud commands. The checks run in order: empty text, then
 * double-byte characters, then whether speech is on. The first check that fails gives the result.
 */
#include "engine/settings/read_aloud_checks.h"

#include "engine/settings/app_files.h"
#include "platform/text/utf8.h"

namespace wm {

namespace {

Notice readAloudBox(std::string text)
{
    return Notice{std::move(text), kReadAloudTitle, notice::Exclamation | notice::OKOnly, notice::NoBeep};
}

}  // namespace

std::optional<Notice> ReadAloudRefusal(ReadAloudSource source, const std::string& text, int useSpeech)
{
    if (text.empty())
        return readAloudBox(source == ReadAloudSource::Selection ? "発音する文字が選択されていません！"
                                                                 : "発音する英文がありません！");
    const std::string examined = source == ReadAloudSource::Selection ? text : text::trimSpaces(text);
    if (HasDoubleByteChar(examined) == 1)
        return readAloudBox("英文以外の文字(全角文字)が含まれています！");
    // The speech switch is tested last, so missing or Japanese text is reported even while reading
    // aloud is switched off.
    if (useSpeech != 1)
        return readAloudBox(kSpeechNotSetText);
    return std::nullopt;
}

Notice SpeechEngineFailureNotice()
{
    return readAloudBox("英文発音するためのText-to-Speechエンジンが機能していません！");
}

}  // namespace wm
