// A recording stand-in for the speech control. While a FakeSpeech lives, every control that
// createAgent() makes is a FakeAgent; all of them write what the user would see and hear into
// one list, in order:
//
//   "Connected=True"  "Load(Moss,/app/system/msagent/Chars/Moss.acs)"  "Moss.LanguageID=1033"
//   "Moss.Show"  "Moss.MoveTo(1152,896)"  "Moss.Speak(Hello)"  "Unload(Moss)"  "Connected=False"
//
// A request that fails leaves no entry; a disconnection records the unloading of every
// character still loaded. A load succeeds when a regular file exists at the path
// (and loads are not made to fail); the rules of identifiers and connection are the real ones.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/speech/agent.h"

namespace wm::speech::testing {

struct FakeSpeechState {
    std::vector<std::string> calls;
    // Kinds of request that fail: "Load", "Show", "MoveTo", "Speak". A failing Speak fails
    // as it does when the speech program is missing.
    std::set<std::string> failing;
    // The size of the characters loaded from then on, pixels.
    int characterWidth = 128;
    int characterHeight = 128;
};

class FakeAgent : public AgentBase {
public:
    explicit FakeAgent(std::shared_ptr<FakeSpeechState> state = std::make_shared<FakeSpeechState>());
    ~FakeAgent() override;

    void setConnected(bool on) override;
    Status unload(const std::string& id) override;
    FakeSpeechState& state() { return *state_; }

protected:
    Status open(const std::string& id, const std::string& path, std::shared_ptr<LoadedCharacter>& out) override;

private:
    std::shared_ptr<FakeSpeechState> state_;
};

class FakeSpeech {
public:
    FakeSpeech();   // installs the fake factory
    ~FakeSpeech();  // restores the desktop control
    FakeSpeech(const FakeSpeech&) = delete;
    FakeSpeech& operator=(const FakeSpeech&) = delete;

private:
    std::shared_ptr<FakeSpeechState> state_;

public:
    std::vector<std::string>& calls;
    std::set<std::string>& failing;
    int& characterWidth;
    int& characterHeight;

    // The texts spoken, in order.
    std::vector<std::string> spoken() const;
};

}  // namespace wm::speech::testing
