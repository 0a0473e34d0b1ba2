// The checks every read-aloud command makes before the character speaks (there is text, the
// text is English, reading aloud is switched on) and the messages they end with.
#pragma once

#include <optional>
#include <string>

#include "engine/notice.h"

namespace wm {

// Where the text to read comes from.
enum class ReadAloudSource {
    Selection,  // the text selected in the result page
    KeyWord,    // the search box
    Dialog,     // the read-aloud dialog's text box
};

// The title of every read-aloud refusal and of the speech failure.
inline constexpr const char* kReadAloudTitle = "英文発音不可";

// The message that ends a reading when reading aloud is switched off or has no character file
// (two paragraphs).
inline constexpr const char* kSpeechNotSetText =
    "「英文発音機能を使用しない」を選択、またはキャラクタ ファイルが未設定です！\r\n\r\n"
    "メニューバーから [ツール] ＞ [キャラクタの設定] を選択して設定をおこなってください。";

// The first check that fails, as the box it ends the command with (exclamation, OK, no beep);
// nullopt when the text may be spoken. The length test takes the text as it is; the
// double-byte test takes the selection as it is and the other texts trimmed of spaces.
std::optional<Notice> ReadAloudRefusal(ReadAloudSource source, const std::string& text, int useSpeech);

// The box shown when the character cannot be shown, moved or made to speak.
Notice SpeechEngineFailureNotice();

}  // namespace wm
