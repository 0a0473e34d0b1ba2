/*
 * Records what the speech control would do. FakeAgent opens FakeCharacters that share one
 * FakeSpeechState with it and with the FakeSpeech that installed the factory, so every entry lands
 * in one calls list in order. Each character request first checks closed_, then the failing set,
 * and appends its entry only when both pass. FakeSpeech exposes the state's fields as references
 * and reads spoken texts back out of the entries.
 */
#include "platform/speech/testing/fake_speech.h"

#include <filesystem>

namespace wm::speech::testing {
namespace {

class FakeCharacter : public LoadedCharacter {
public:
    FakeCharacter(std::string id, std::shared_ptr<FakeSpeechState> state)
        : id_(std::move(id)), state_(std::move(state)), width_(state_->characterWidth), height_(state_->characterHeight)
    {
    }

    const std::string& id() const override { return id_; }
    bool loaded() const override { return !closed_; }

    Status show() override { return request("Show", id_ + ".Show"); }
    Status moveTo(int x, int y) override
    {
        return request("MoveTo", id_ + ".MoveTo(" + std::to_string(x) + "," + std::to_string(y) + ")");
    }
    Status speak(const std::string& text) override { return request("Speak", id_ + ".Speak(" + text + ")"); }
    int width() const override { return closed_ ? 0 : width_; }
    int height() const override { return closed_ ? 0 : height_; }
    int languageID() const override { return languageID_; }
    Status setLanguageID(int languageID) override
    {
        if (closed_)
            return failure(kErrNotLoaded, "The character \"" + id_ + "\" has been unloaded.");
        languageID_ = languageID;
        state_->calls.push_back(id_ + ".LanguageID=" + std::to_string(languageID));
        return {};
    }
    void close() override { closed_ = true; }

private:
    Status request(const std::string& kind, std::string entry)
    {
        if (closed_)
            return failure(kErrNotLoaded, "The character \"" + id_ + "\" has been unloaded.");
        // A kind listed in failing returns an error and records nothing. Speak fails with the
        // no-speech-engine code; Show and MoveTo fail with the not-loaded code.
        if (state_->failing.count(kind) != 0)
            return kind == "Speak" ? failure(kErrNoSpeechEngine, "The speech program \"espeak-ng\" cannot be found.")
                                   : failure(kErrNotLoaded, "The character \"" + id_ + "\" cannot " + kind + ".");
        state_->calls.push_back(std::move(entry));
        return {};
    }

    std::string id_;
    std::shared_ptr<FakeSpeechState> state_;
    int width_, height_;
    int languageID_ = kLanguageUSEnglish;
    bool closed_ = false;
};

}  // namespace

FakeAgent::FakeAgent(std::shared_ptr<FakeSpeechState> state) : state_(std::move(state)) {}

FakeAgent::~FakeAgent()
{
    unloadAll();
}

void FakeAgent::setConnected(bool on)
{
    // Unload entries for every loaded id are written before the base class call and before
    // Connected=False, giving the order shown in the header's example.
    if (!on)
        for (const std::string& id : loadedIds())
            state_->calls.push_back("Unload(" + id + ")");
    AgentBase::setConnected(on);
    state_->calls.push_back(on ? "Connected=True" : "Connected=False");
}

Status FakeAgent::unload(const std::string& id)
{
    Status s = AgentBase::unload(id);
    if (s)
        state_->calls.push_back("Unload(" + id + ")");
    return s;
}

Status FakeAgent::open(const std::string& id, const std::string& path, std::shared_ptr<LoadedCharacter>& out)
{
    std::error_code ec;
    // A load fails, recording nothing, when Load is listed in failing or the path is not a regular
    // file. Passing ec makes is_regular_file report errors there instead of throwing.
    if (state_->failing.count("Load") != 0 || !std::filesystem::is_regular_file(path, ec))
        return failure(kErrCharacterFile, "The character file \"" + path + "\" cannot be read.");
    out = std::make_shared<FakeCharacter>(id, state_);
    state_->calls.push_back("Load(" + id + "," + path + ")");
    return {};
}

FakeSpeech::FakeSpeech()
    : state_(std::make_shared<FakeSpeechState>()),
      calls(state_->calls),
      failing(state_->failing),
      characterWidth(state_->characterWidth),
      characterHeight(state_->characterHeight)
{
    // The factory captures the shared_ptr by value, so every agent it makes holds the same state
    // and keeps it alive.
    setAgentFactory([state = state_] { return std::make_unique<FakeAgent>(state); });
}

FakeSpeech::~FakeSpeech()
{
    setAgentFactory(nullptr);
}

std::vector<std::string> FakeSpeech::spoken() const
{
    std::vector<std::string> texts;
    for (const std::string& c : state_->calls) {
        // Example: "Moss.Speak(Hello)" has ".Speak(" at 4, so the text starts at 11 and is 17 - 4
        // - 8 = 5 bytes, "Hello". Entries not ending in ')' are skipped.
        const std::size_t at = c.find(".Speak(");
        if (at != std::string::npos && c.back() == ')')
            texts.push_back(c.substr(at + 7, c.size() - at - 8));
    }
    return texts;
}

}  // namespace wm::speech::testing
