/*
 * Checks how a DesktopCharacter turns speak requests into runs of the speech program. It covers
 * which arguments speechArguments builds from voice, language, rate and extra options, and that
 * the text goes only to standard input. It also covers what happens when the program is missing,
 * fails, or is still running when the character is unloaded, the agent is destroyed or the event
 * loop returns. Most tests use the recording script in the test folder, so run k leaves
 * run.k.args, run.k.stdin and run.k.pid there. The last test runs an installed espeak-ng and has
 * it write a wave file.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>

#include "platform/speech/desktop_agent.h"
#include "platform/speech/desktop_character.h"
#include "platform/speech/character_window.h"
#include "platform/speech/speech_program.h"
#include "tests/platform_speech/speech_test_support.h"
#include "tests/support/temp_dir.h"

using namespace wm::speech;
using wm::speech::testing::waitUntil;
using wm::testing::readBytes;
using wm::testing::TempDir;
using wm::testing::writeBytes;
namespace st = wm::speech::testing;

namespace {

class SpeechProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        st::ensureApplication();
        st::writePicture(dir.file("Moss.png"), 40, 60);
    }

    // Each call writes the given .acs text and makes a fresh agent, so one test can load several
    // times; assigning the unique_ptr destroys the previous agent.
    std::shared_ptr<DesktopCharacter> load(const std::string& acs, SpeechProgram program)
    {
        writeBytes(dir.file("Moss.acs"), acs);
        agent = std::make_unique<DesktopAgent>(std::move(program));
        agent->setConnected(true);
        const Status s = agent->load("Moss", dir.file("Moss.acs"));
        EXPECT_TRUE(s.ok()) << s.description;
        return std::dynamic_pointer_cast<DesktopCharacter>(agent->character("Moss"));
    }

    SpeechProgram fake(bool gated, int exitCode = 0)
    {
        return SpeechProgram{st::writeFakeSpeechProgram(dir.path(), gated, exitCode), {}};
    }

    bool idle(const DesktopCharacter& c) { return c.pendingRequests() == 0 && !c.speaking(); }
    bool exists(const std::string& name) { return std::filesystem::exists(dir.file(name)); }
    // Reads the id the script recorded; valid only after waiting for that run's pid file.
    long pidOf(int run) { return std::stol(readBytes(dir.file("run." + std::to_string(run) + ".pid"))); }

    TempDir dir;
    std::unique_ptr<DesktopAgent> agent;
};

}  // namespace

TEST(SpeechArguments, VoiceLanguageAndRate)
{
    struct Case {
        std::string voice;
        int language;
        int rate;
        std::vector<std::string> extra;
        std::vector<std::string> expected;
    } cases[] = {
        {"", 1033, 0, {}, {"-v", "en-us", "-b", "1", "--stdin"}},
        {"en-gb", 1033, 190, {}, {"-v", "en-gb", "-s", "190", "-b", "1", "--stdin"}},  // the file's voice wins
        {"", 1041, 0, {}, {"-b", "1", "--stdin"}},
        {"", 1033, 80, {"-w", "/tmp/a.wav"}, {"-v", "en-us", "-s", "80", "-b", "1", "-w", "/tmp/a.wav", "--stdin"}},
    };
    // From the cases: a voice named in the file wins over the language, and with none, 1033 gives
    // en-us while 1041 gives no -v at all. A rate of 0 leaves out -s, -b 1 is always there, and
    // extra options come just before the final --stdin.
    for (const Case& c : cases)
        EXPECT_EQ(speechArguments(c.voice, c.language, c.rate, c.extra), c.expected) << c.voice << c.language;
}

TEST_F(SpeechProcessTest, TheTextGoesToStandardInputOnly)
{
    // The voice and rate in the file put -v en-gb -s 190 on every run, whatever the text.
    const auto c = load("picture=Moss.png\nvoice=en-gb\nrate=190\n", fake(false));
    // Texts a shell or an option parser would read as something else.
    const std::vector<std::string> texts{
        "Hello, world.",
        "-w /tmp/stolen.wav",
        "'; touch pwned; echo '",
        "$(touch pwned) `touch pwned` \"quoted\" \\ back",
        "two\nlines\r\nand a tab\there",
        "   ",
        "café ﾃｽﾄ",
    };
    for (const std::string& t : texts)
        ASSERT_TRUE(c->speak(t).ok()) << t;
    // Not gated, so each run exits at once; idle means every run has finished and written its
    // files.
    ASSERT_TRUE(waitUntil([&] { return idle(*c); }));
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::string run = "run." + std::to_string(k);
        // The same arguments for every text show that no text reached the command line, and the
        // byte-for-byte stdin check covers blanks, line endings and non-ASCII bytes.
        EXPECT_EQ(readBytes(dir.file(run + ".args")), "-v\nen-gb\n-s\n190\n-b\n1\n--stdin\n") << texts[k];
        EXPECT_EQ(readBytes(dir.file(run + ".stdin")), texts[k]);
    }
    // Checked in the test folder and in the current directory, where a shell reading the texts
    // would have made the file.
    EXPECT_FALSE(exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/stolen.wav"));
}

TEST_F(SpeechProcessTest, LanguageDecidesTheVoiceWhenTheFileNamesNone)
{
    const auto c = load("picture=Moss.png\n", fake(false));
    ASSERT_TRUE(c->speak("a").ok());
    // Changed after the first speech is queued but before either has run, since nothing runs until
    // waitUntil pumps the event loop.
    ASSERT_TRUE(c->setLanguageID(1041).ok());
    ASSERT_TRUE(c->speak("b").ok());  // the language of the moment it was asked
    ASSERT_TRUE(waitUntil([&] { return idle(*c); }));
    EXPECT_EQ(readBytes(dir.file("run.0.args")), "-v\nen-us\n-b\n1\n--stdin\n");
    // No -v for 1041, and no -s since the file sets no rate.
    EXPECT_EQ(readBytes(dir.file("run.1.args")), "-b\n1\n--stdin\n");
}

TEST_F(SpeechProcessTest, AMissingProgramIsReportedAndNothingIsShown)
{
    // Four ways to name no program: a missing absolute path, a bare name that is not found, an
    // empty name and a folder.
    for (const std::string& program : {dir.file("no-such-espeak-ng"), std::string("wordmoor-no-such-speech-program"),
                                       std::string(""), dir.path()}) {
        const auto c = load("picture=Moss.png\n", SpeechProgram{program, {}});
        // The check happens inside speak itself: the error comes back at once and nothing is
        // queued.
        const Status s = c->speak("Hello");
        EXPECT_EQ(s.number, kErrNoSpeechEngine) << program;
        EXPECT_EQ(s.description, "The speech program \"" + program + "\" cannot be found.");
        EXPECT_EQ(c->pendingRequests(), 0u);
        // Pumping the event loop shows that no delayed work brings up the balloon either.
        QCoreApplication::processEvents();
        EXPECT_FALSE(c->balloon()->isVisible());
    }
    // Not executable: not a program either.
    writeBytes(dir.file("plain"), "#!/bin/sh\n");
    const auto c = load("picture=Moss.png\n", SpeechProgram{dir.file("plain"), {}});
    EXPECT_EQ(c->speak("Hello").number, kErrNoSpeechEngine);
}

TEST_F(SpeechProcessTest, AFailureAfterTheStartShowsTheBalloonAndTheQueueGoesOn)
{
    // The program fails at once (as with no sound device or a voice that does not exist).
    const auto c = load("picture=Moss.png\n", fake(false, 1));
    ASSERT_TRUE(c->show().ok());
    ASSERT_TRUE(c->speak("Still shown").ok());
    ASSERT_TRUE(c->moveTo(120, 130).ok());
    // The failed run does not stop the queue: the move after it is still carried out, and the
    // balloon keeps the text.
    ASSERT_TRUE(waitUntil([&] { return idle(*c); }));
    EXPECT_TRUE(c->balloon()->isVisible());
    EXPECT_EQ(c->balloon()->text(), "Still shown");
    EXPECT_EQ(c->window()->pos(), QPoint(120, 130));

    // The program vanishes between the request and its turn: it cannot start at all.
    const std::string program = dir.file("espeak-ng");
    ASSERT_TRUE(c->speak("Never started").ok());
    // Removed right after speak returns; the queue runs only from the event loop, so this happens
    // before the speech's turn and the start itself fails.
    std::filesystem::remove(program);
    ASSERT_TRUE(c->moveTo(10, 20).ok());
    ASSERT_TRUE(waitUntil([&] { return idle(*c); }));
    EXPECT_EQ(c->balloon()->text(), "Never started");
    EXPECT_EQ(c->window()->pos(), QPoint(10, 20));
    // A start that failed leaves no process counted.
    EXPECT_EQ(runningSpeechProcesses(), 0u);
}

TEST_F(SpeechProcessTest, UnloadingStopsTheSpeechAndEndsTheProcess)
{
    const auto c = load("picture=Moss.png\n", fake(true));
    ASSERT_TRUE(c->show().ok());
    ASSERT_TRUE(c->speak("A long speech").ok());
    ASSERT_TRUE(c->speak("Never said").ok());
    ASSERT_TRUE(waitUntil([&] { return exists("run.0.pid"); }));
    // Run 0 is gated, so its process stays alive until it is released or killed.
    const long pid = pidOf(0);
    EXPECT_TRUE(st::processAlive(pid));
    EXPECT_EQ(runningSpeechProcesses(), 1u);

    // Unloading acts at once, without pumping events: when unload returns, the process is gone and
    // the count is 0.
    ASSERT_TRUE(agent->unload("Moss").ok());
    EXPECT_EQ(runningSpeechProcesses(), 0u);
    EXPECT_FALSE(st::processAlive(pid));
    // The character object outlives its window and balloon, since the test still holds its shared
    // pointer.
    EXPECT_EQ(c->window(), nullptr);
    EXPECT_EQ(c->balloon(), nullptr);
    EXPECT_EQ(c->pendingRequests(), 0u);
    QCoreApplication::processEvents();
    // The queued second speech was dropped, so even after events are processed no second run
    // starts.
    EXPECT_FALSE(exists("run.1.args"));
}

TEST_F(SpeechProcessTest, TheControlsEndAndTheProgramsEndStopEverySpeech)
{
    // The control destroyed.
    {
        const auto c = load("picture=Moss.png\n", fake(true));
        ASSERT_TRUE(c->speak("one").ok());
        ASSERT_TRUE(waitUntil([&] { return exists("run.0.pid"); }));
        // Destroying the agent unloads the character and ends its running speech, though c still
        // holds the character object.
        agent.reset();
        EXPECT_FALSE(c->loaded());
        EXPECT_FALSE(st::processAlive(pidOf(0)));
    }
    // The program's event loop returning.
    const auto c = load("picture=Moss.png\n", fake(true));
    ASSERT_TRUE(c->speak("two").ok());
    ASSERT_TRUE(waitUntil([&] { return exists("run.1.pid"); }));
    EXPECT_TRUE(st::processAlive(pidOf(1)));
    QObject guard;
    // Quit is posted through a zero timer so that exec is running when it is called; the return
    // from exec must unload the character and end the gated run.
    QTimer::singleShot(0, &guard, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    EXPECT_FALSE(c->loaded());
    EXPECT_FALSE(st::processAlive(pidOf(1)));
    EXPECT_EQ(runningSpeechProcesses(), 0u);
}

TEST_F(SpeechProcessTest, EspeakNgWritesTheSpeechToAWaveFile)
{
    if (findSpeechProgram("espeak-ng").empty())
        GTEST_SKIP() << "espeak-ng is not installed: the speech itself is not tested";
    const std::string wav = dir.file("speech.wav");
    // The shipped Moss's voice settings, with the picture of this folder.
    const auto c = load(readBytes(st::shippedCharacterFolder() + "/Moss.acs"), SpeechProgram{"espeak-ng", {"-w", wav}});
    ASSERT_TRUE(c->setLanguageID(kLanguageUSEnglish).ok());
    ASSERT_TRUE(c->speak("Hello from Wordmoor.").ok());
    // Real synthesis can be slow, so the wait is 60 seconds instead of the default 20.
    ASSERT_TRUE(waitUntil([&] { return idle(*c); }, 60));
    const std::string bytes = readBytes(wav);
    // A plain WAVE header is 44 bytes, so this asks for at least 8000 bytes of sound after it.
    ASSERT_GT(bytes.size(), 44u + 8000u) << "no speech in " << wav;
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // Bytes 4 to 7 hold the RIFF size, so the format tag is checked from offset 8.
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
}
