// The main window's reading aloud: loading and unloading the character, placing it, and the
// two commands of the read-aloud pop-up.
#include <cmath>

#include "engine/settings/speech_settings.h"
#include "main_window/frm_find.h"
#include "main_window/reading_aloud.h"
#include "platform/ui/app.h"

namespace wm {

void frmFind::Open_Character(const std::string& characterId, const std::string& characterPath)
{
    Agent1->setConnected(true);
    if (!Agent1->load(characterId, characterPath))
        return;
    AgentCharacter = Agent1->character(characterId);
    if (AgentCharacter)
        AgentCharacter->setLanguageID(speech::kLanguageUSEnglish);
}

void frmFind::Close_Character()
{
    // Whatever is loaded goes, whichever identifier the settings name now.
    if (AgentCharacter)
        Agent1->unload(AgentCharacter->id());
    AgentCharacter.reset();
    if (Agent1->connected())
        Agent1->setConnected(false);
}

speech::Status frmFind::MoveCharacterToCorner(const std::string&)
{
    if (!AgentCharacter)
        return speech::failure(speech::kErrNotLoaded, "No character is loaded.");
    const int screenW = static_cast<int>(std::lround(static_cast<double>(ui::screenWidth()) / ui::twipsPerPixelX()));
    const int screenH = static_cast<int>(std::lround(static_cast<double>(ui::screenHeight()) / ui::twipsPerPixelY()));
    return AgentCharacter->moveTo(screenW - AgentCharacter->width(), screenH - AgentCharacter->height());
}

void frmFind::SpeakSelectedText()
{
    // The page's own selection: the clipboard is neither read nor written.
    const std::string text = WebBrowser1.selectedText();
    if (!ReadAloudChecksPass(ReadAloudSource::Selection, text))
        return;
    SpeakWithCharacter(text);
}

void frmFind::SpeakKeyWord()
{
    const std::string text = txtFind.text();
    if (!ReadAloudChecksPass(ReadAloudSource::KeyWord, text))
        return;
    if (SpeakWithCharacter(text))
        txtFind.setFocus();
}

}  // namespace wm
