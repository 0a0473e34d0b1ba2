// The speech control the program talks to: it loads speech characters from their files under
// identifiers, hands out the loaded characters and unloads them. A character shows itself,
// moves, and speaks English text in a balloon and aloud; its requests run in order and never
// make the caller wait.
//
// The program holds one `Agent`, made by `createAgent()`; tests put a recording fake in its
// place with `setAgentFactory` (see platform/speech/testing).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wm::speech {

// Error numbers of the speech layer. Every failing request reports one with a description;
// the windows decide what to show (the read-aloud commands show one message for all of them).
inline constexpr std::int32_t kErrNotConnected = 9001;     // a load while the control is not connected
inline constexpr std::int32_t kErrBadIdentifier = 9002;    // an empty identifier
inline constexpr std::int32_t kErrAlreadyLoaded = 9003;    // the identifier names a loaded character
inline constexpr std::int32_t kErrNotLoaded = 9004;        // no character of that identifier, or it was unloaded
inline constexpr std::int32_t kErrCharacterFile = 9005;    // the character file or its picture is missing or not valid
inline constexpr std::int32_t kErrNoSpeechEngine = 9006;   // the speech program cannot be found or started

inline constexpr const char* kErrorSource = "Wordmoor Speech";

// US English, the language the read-aloud commands set.
inline constexpr int kLanguageUSEnglish = 1033;

struct Status {
    std::int32_t number = 0;
    std::string description;
    bool ok() const { return number == 0; }
    explicit operator bool() const { return ok(); }
};

Status failure(std::int32_t number, std::string description);

// One loaded character. After it has been unloaded every request fails with kErrNotLoaded and
// its size reads 0; the object itself stays valid for whoever still holds it.
class Character {
public:
    virtual ~Character() = default;

    virtual const std::string& id() const = 0;
    virtual bool loaded() const = 0;

    // Queued requests: each returns at once; they run one after another in the order made.
    // `speak` finds the speech program when it is called and fails when there is none; a
    // failure after the program has started (no sound device, say) is not reported.
    virtual Status show() = 0;
    virtual Status moveTo(int x, int y) = 0;  // the window's top-left corner, screen pixels
    virtual Status speak(const std::string& text) = 0;

    // The character's size in screen pixels (the balloon is outside it).
    virtual int width() const = 0;
    virtual int height() const = 0;

    virtual int languageID() const = 0;
    virtual Status setLanguageID(int languageID) = 0;
};

// The control.
class Agent {
public:
    virtual ~Agent() = default;

    virtual bool connected() const = 0;
    // Disconnecting unloads every character.
    virtual void setConnected(bool on) = 0;

    // Loads the character file at `path` under `id` (not empty, not loaded yet); needs the
    // control connected.
    virtual Status load(const std::string& id, const std::string& path) = 0;
    // The loaded character of that identifier; null when there is none.
    virtual std::shared_ptr<Character> character(const std::string& id) const = 0;
    // Unloads the character: its speech stops and its windows close.
    virtual Status unload(const std::string& id) = 0;
};

// A character a control has loaded: `close` stops it for good (speech ended, windows closed,
// requests refused from then on).
class LoadedCharacter : public Character {
public:
    virtual void close() = 0;
};

// The bookkeeping every control shares: the connection, the identifiers and the unloading.
// A kind of control says only how a character is opened from its file.
class AgentBase : public Agent {
public:
    ~AgentBase() override;

    bool connected() const override { return connected_; }
    void setConnected(bool on) override;
    Status load(const std::string& id, const std::string& path) override;
    std::shared_ptr<Character> character(const std::string& id) const override;
    Status unload(const std::string& id) override;

protected:
    // Opens the character file at `path` as the character `id`.
    virtual Status open(const std::string& id, const std::string& path, std::shared_ptr<LoadedCharacter>& out) = 0;
    // Unloads every character (the end of the program, a disconnection, the destructor).
    void unloadAll();
    // The identifiers of the loaded characters, in order.
    std::vector<std::string> loadedIds() const;

private:
    bool connected_ = false;
    std::map<std::string, std::shared_ptr<LoadedCharacter>> characters_;
};

// The control the program uses: the desktop character with espeak-ng, unless a test has put
// another factory in place.
std::unique_ptr<Agent> createAgent();
// Replaces the factory of createAgent(); an empty function restores the desktop control.
void setAgentFactory(std::function<std::unique_ptr<Agent>()> factory);

}  // namespace wm::speech
