/*
 * AgentBase keeps the loaded characters in a map keyed by identifier. A load is refused when the
 * agent is not connected, the identifier is empty or already loaded; otherwise `open` supplies the
 * character. Unloading takes characters out of the map before closing them, and disconnecting
 * unloads them all. `createAgent` builds agents through the factory set by `setAgentFactory`, or a
 * DesktopAgent when none is set.
 */
#include "platform/speech/agent.h"

#include <utility>

#include "platform/speech/desktop_agent.h"

namespace wm::speech {

Status failure(std::int32_t number, std::string description)
{
    return Status{number, std::move(description)};
}

AgentBase::~AgentBase()
{
    unloadAll();
}

void AgentBase::setConnected(bool on)
{
    if (!on)
        unloadAll();
    connected_ = on;
}

Status AgentBase::load(const std::string& id, const std::string& path)
{
    if (!connected_)
        return failure(kErrNotConnected, "The speech control is not connected.");
    if (id.empty())
        return failure(kErrBadIdentifier, "A character needs an identifier.");
    if (characters_.count(id) != 0)
        return failure(kErrAlreadyLoaded, "A character \"" + id + "\" is loaded already.");
    std::shared_ptr<LoadedCharacter> c;
    // A failing Status from open is passed on unchanged; a success that yields no character
    // becomes kErrCharacterFile.
    Status s = open(id, path, c);
    if (!s)
        return s;
    if (!c)
        return failure(kErrCharacterFile, "The character file cannot be opened: " + path);
    characters_.emplace(id, std::move(c));
    return {};
}

std::shared_ptr<Character> AgentBase::character(const std::string& id) const
{
    const auto it = characters_.find(id);
    return it == characters_.end() ? nullptr : it->second;
}

Status AgentBase::unload(const std::string& id)
{
    const auto it = characters_.find(id);
    if (it == characters_.end())
        return failure(kErrNotLoaded, "No character \"" + id + "\" is loaded.");
    // Taken out of the map before close runs, so the identifier can be loaded again afterwards.
    std::shared_ptr<LoadedCharacter> c = std::move(it->second);
    characters_.erase(it);
    c->close();
    return {};
}

void AgentBase::unloadAll()
{
    auto all = std::move(characters_);
    // A moved-from map is only valid, not surely empty; clear makes it empty before any close
    // runs.
    characters_.clear();
    for (auto& [id, c] : all)
        c->close();
}

std::vector<std::string> AgentBase::loadedIds() const
{
    std::vector<std::string> ids;
    for (const auto& [id, c] : characters_)
        ids.push_back(id);
    return ids;
}

namespace {
std::function<std::unique_ptr<Agent>()>& factory()
{
    static std::function<std::unique_ptr<Agent>()> f;
    return f;
}
}  // namespace

std::unique_ptr<Agent> createAgent()
{
    // An empty function means no factory; setting an empty one brings back the DesktopAgent
    // default.
    if (factory())
        return factory()();
    return std::make_unique<DesktopAgent>();
}

void setAgentFactory(std::function<std::unique_ptr<Agent>()> f)
{
    factory() = std::move(f);
}

}  // namespace wm::speech
