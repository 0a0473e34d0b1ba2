/*
 * Holds the loaded character and the two steps of a reading. The checks show the engine's refusal
 * notice. The speaking step shows the character, places it once per load and speaks, and any
 * failed step gives the same failure notice.
 */
#include "main_window/reading_aloud.h"

#include "engine/settings/speech_settings.h"
#include "main_window/frm_find.h"
#include "main_window/notice_box.h"

namespace wm {

std::shared_ptr<speech::Character> AgentCharacter;

bool ReadAloudChecksPass(ReadAloudSource source, const std::string& text)
{
    if (const auto refusal = ReadAloudRefusal(source, text, UseSpeech)) {
        ShowNotice(*refusal);
        return false;
    }
    return true;
}

bool SpeakWithCharacter(const std::string& text)
{
    const auto failed = [] {
        ShowNotice(SpeechEngineFailureNotice());
        return false;
    };
    // A null character and a failed show are handled alike.
    if (!AgentCharacter || !AgentCharacter->show())
        return failed();
    if (CharacterPlaced == 0) {
        // Later readings leave the character where it is, also where the user dragged it.
        if (!frmFind().MoveCharacterToCorner(CharacterID))
            return failed();
        CharacterPlaced = 1;
    }
    if (!AgentCharacter->speak(text))
        return failed();
    return true;
}

}  // namespace wm
