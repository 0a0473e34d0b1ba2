/*
 * Holds every Agent control to one contract through checkControlRules, run against both
 * DesktopAgent and FakeAgent. Nothing loads while disconnected, identifiers are exact and cannot
 * be loaded twice, unloading or disconnecting leaves any Character still held answering
 * kErrNotLoaded with zero size, and loading again gives a new Character. The later tests use
 * FakeSpeech, which createAgent picks up only while one lives. It records each successful request
 * as text in calls, refuses any request named in failing, and reports what was spoken.
 */
#include <gtest/gtest.h>

#include "platform/speech/agent.h"
#include "platform/speech/desktop_agent.h"
#include "platform/speech/testing/fake_speech.h"
#include "tests/platform_speech/speech_test_support.h"
#include "tests/support/temp_dir.h"

using namespace wm::speech;
using wm::speech::testing::FakeAgent;
using wm::speech::testing::FakeSpeech;
using wm::testing::TempDir;
using wm::testing::writeBytes;
namespace st = wm::speech::testing;

namespace {

// The rules every control keeps, whatever stands behind its characters.
void checkControlRules(Agent& agent, const std::string& file, const std::string& missing)
{
    EXPECT_FALSE(agent.connected());
    EXPECT_EQ(agent.load("Moss", file).number, kErrNotConnected);
    EXPECT_EQ(agent.character("Moss"), nullptr);

    // Only once connected does load tell an empty identifier apart from a file that cannot be
    // read, and a failed load registers no character.
    agent.setConnected(true);
    EXPECT_TRUE(agent.connected());
    EXPECT_EQ(agent.load("", file).number, kErrBadIdentifier);
    EXPECT_EQ(agent.load("Other", missing).number, kErrCharacterFile);
    EXPECT_EQ(agent.character("Other"), nullptr);

    ASSERT_TRUE(agent.load("Moss", file).ok());
    const std::shared_ptr<Character> moss = agent.character("Moss");
    ASSERT_NE(moss, nullptr);
    EXPECT_EQ(moss->id(), "Moss");
    EXPECT_TRUE(moss->loaded());
    EXPECT_EQ(agent.character("moss"), nullptr);  // identifiers are exact
    // A second load under an identifier already in use fails and keeps the first character.
    EXPECT_EQ(agent.load("Moss", file).number, kErrAlreadyLoaded);
    EXPECT_EQ(agent.character("Moss"), moss);

    EXPECT_EQ(agent.unload("Nobody").number, kErrNotLoaded);
    ASSERT_TRUE(agent.unload("Moss").ok());
    EXPECT_EQ(agent.character("Moss"), nullptr);
    EXPECT_EQ(agent.unload("Moss").number, kErrNotLoaded);
    // Whoever still holds the character finds it unloaded, never a dangling object.
    EXPECT_FALSE(moss->loaded());
    EXPECT_EQ(moss->show().number, kErrNotLoaded);
    EXPECT_EQ(moss->moveTo(1, 2).number, kErrNotLoaded);
    EXPECT_EQ(moss->speak("Hello").number, kErrNotLoaded);
    EXPECT_EQ(moss->setLanguageID(kLanguageUSEnglish).number, kErrNotLoaded);
    EXPECT_EQ(moss->width(), 0);
    EXPECT_EQ(moss->height(), 0);

    // Loaded again, it is a new character; disconnecting unloads it.
    ASSERT_TRUE(agent.load("Moss", file).ok());
    const std::shared_ptr<Character> again = agent.character("Moss");
    // A reload is a new object, so a holder of the old pointer still finds that one unloaded.
    EXPECT_NE(again, moss);
    EXPECT_TRUE(again->loaded());
    agent.setConnected(false);
    EXPECT_FALSE(again->loaded());
    EXPECT_EQ(agent.character("Moss"), nullptr);
    EXPECT_EQ(agent.load("Moss", file).number, kErrNotConnected);
}

class ControlRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        st::ensureApplication();
        st::writePicture(dir.file("Moss.png"), 30, 50);
        writeBytes(dir.file("Moss.acs"), "picture=Moss.png\n");
    }
    TempDir dir;
};

}  // namespace

TEST_F(ControlRules, Desktop)
{
    DesktopAgent agent;
    checkControlRules(agent, dir.file("Moss.acs"), dir.file("Missing.acs"));
}

TEST_F(ControlRules, Fake)
{
    FakeAgent agent;
    checkControlRules(agent, dir.file("Moss.acs"), dir.file("Missing.acs"));
}

TEST_F(ControlRules, FakeRecordsWhatTheUserSeesAndHears)
{
    FakeSpeech speech;
    speech.characterWidth = 100;
    speech.characterHeight = 140;
    // The FakeSpeech on the stack makes createAgent return an agent that records into it.
    const std::unique_ptr<Agent> agent = createAgent();
    const std::string file = dir.file("Moss.acs");

    // Loading, the speaking step and closing, as the read-aloud commands make them.
    agent->setConnected(true);
    ASSERT_TRUE(agent->load("Moss", file).ok());
    const auto moss = agent->character("Moss");
    ASSERT_TRUE(moss->setLanguageID(kLanguageUSEnglish).ok());
    EXPECT_EQ(moss->width(), 100);
    EXPECT_EQ(moss->height(), 140);
    ASSERT_TRUE(moss->show().ok());
    // The character is placed at the bottom right of a 1280 by 1024 area: 1280 - 100 = 1180 and
    // 1024 - 140 = 884, as the record shows.
    ASSERT_TRUE(moss->moveTo(1280 - moss->width(), 1024 - moss->height()).ok());
    ASSERT_TRUE(moss->speak("Hello (again)").ok());

    // Failing requests leave no trace.
    speech.failing = {"Speak"};
    const Status s = moss->speak("Not heard");
    EXPECT_EQ(s.number, kErrNoSpeechEngine);
    EXPECT_EQ(s.description, "The speech program \"espeak-ng\" cannot be found.");
    speech.failing = {"Show", "MoveTo"};
    EXPECT_FALSE(moss->show().ok());
    EXPECT_FALSE(moss->moveTo(0, 0).ok());
    speech.failing = {"Load"};
    EXPECT_EQ(agent->load("Wren", file).number, kErrCharacterFile);
    speech.failing.clear();

    ASSERT_TRUE(agent->unload("Moss").ok());
    agent->setConnected(false);
    // Disconnecting with a character still loaded unloads it, and says so.
    agent->setConnected(true);
    ASSERT_TRUE(agent->load("Wren", file).ok());
    agent->setConnected(false);

    // The record lists only the requests that succeeded, in order. The last disconnect adds
    // Unload(Wren) before Connected=False because Wren was still loaded.
    const std::vector<std::string> expected{
        "Connected=True", "Load(Moss," + file + ")", "Moss.LanguageID=1033", "Moss.Show", "Moss.MoveTo(1180,884)",
        "Moss.Speak(Hello (again))", "Unload(Moss)", "Connected=False", "Connected=True", "Load(Wren," + file + ")",
        "Unload(Wren)", "Connected=False",
    };
    EXPECT_EQ(speech.calls, expected);
    EXPECT_EQ(speech.spoken(), std::vector<std::string>{"Hello (again)"});
}

TEST_F(ControlRules, TheFakeStandsInOnlyWhileItLives)
{
    {
        FakeSpeech speech;
        const std::unique_ptr<Agent> agent = createAgent();
        EXPECT_NE(dynamic_cast<FakeAgent*>(agent.get()), nullptr);
        agent->setConnected(true);
        EXPECT_EQ(speech.calls, std::vector<std::string>{"Connected=True"});
    }
    // With the FakeSpeech gone, createAgent builds a DesktopAgent again.
    const std::unique_ptr<Agent> agent = createAgent();
    EXPECT_NE(dynamic_cast<DesktopAgent*>(agent.get()), nullptr);
}
