// Reading aloud from the main window and the read-aloud dialog: the loaded character, the
// checks before a reading and the speaking step they share.
#pragma once

#include <memory>
#include <string>

#include "engine/settings/read_aloud_checks.h"
#include "platform/speech/agent.h"

namespace wm {

// The character loaded into frmFind.Agent1 under CharacterID; null while none is loaded.
extern std::shared_ptr<speech::Character> AgentCharacter;

// Makes the three checks on the text; shows the refusal and returns false when one fails.
bool ReadAloudChecksPass(ReadAloudSource source, const std::string& text);

// The speaking step: shows the character, moves it to its corner on the first reading after
// a load, and makes it speak the text. When the character cannot do one of these (none is
// loaded, or a request fails) it shows the speech failure box and returns false.
bool SpeakWithCharacter(const std::string& text);

}  // namespace wm
