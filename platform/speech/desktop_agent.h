// The control the program uses: characters on the desktop that speak with espeak-ng. When the
// program ends (the application's event loop returns) every character is unloaded, so no
// speech outlives the program.
#pragma once

#include <memory>

#include "platform/speech/agent.h"
#include "platform/speech/speech_program.h"

class QObject;

namespace wm::speech {

class DesktopAgent : public AgentBase {
public:
    explicit DesktopAgent(SpeechProgram program = {});
    ~DesktopAgent() override;

protected:
    Status open(const std::string& id, const std::string& path, std::shared_ptr<LoadedCharacter>& out) override;

private:
    SpeechProgram program_;
    std::unique_ptr<QObject> quitWatch_;  // ties the unloading at the program's end to this control's life
};

}  // namespace wm::speech
