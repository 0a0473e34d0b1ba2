/*
 * Drives a loaded character through its window on the offscreen platform. Each test loads Moss, a
 * 40 by 60 picture, into a DesktopAgent whose speech program is the recording script from the test
 * support. It then queues show, move and speak requests and runs the event loop with waitUntil
 * until they are done. A gated script keeps a speech running until the test writes release.k, so a
 * test can look at the window and balloon mid-speech; run.k.pid appearing marks that run k has its
 * text. The last test checks balloonPosition alone, against a fixed 1280 by 1024 screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <filesystem>

#include "platform/speech/character_window.h"
#include "platform/speech/desktop_agent.h"
#include "platform/speech/desktop_character.h"
#include "platform/speech/speech_program.h"
#include "tests/platform_speech/speech_test_support.h"
#include "tests/support/temp_dir.h"

using namespace wm::speech;
using wm::speech::testing::waitUntil;
using wm::testing::TempDir;
using wm::testing::writeBytes;
namespace st = wm::speech::testing;

namespace {

class CharacterWindowTest : public ::testing::Test {
protected:
    // The .acs file gives only the picture, so the character's size comes from the 40 by 60 PNG,
    // as ShowMoveAndSize checks.
    void SetUp() override
    {
        st::ensureApplication();
        st::writePicture(dir.file("Moss.png"), 40, 60);
        writeBytes(dir.file("Moss.acs"), "picture=Moss.png\n");
    }

    // Loads Moss into a control whose speech program is the recording stand-in.
    std::shared_ptr<DesktopCharacter> load(bool gated = false, int exitCode = 0)
    {
        // The script is written into the test folder, so every run's args, stdin and pid files
        // land beside the character files, where exists() finds them. The empty second member
        // passes no extra arguments.
        agent = std::make_unique<DesktopAgent>(SpeechProgram{st::writeFakeSpeechProgram(dir.path(), gated, exitCode), {}});
        agent->setConnected(true);
        const Status s = agent->load("Moss", dir.file("Moss.acs"));
        EXPECT_TRUE(s.ok()) << s.description;
        // The cast yields null if the loaded character is not a DesktopCharacter.
        return std::dynamic_pointer_cast<DesktopCharacter>(agent->character("Moss"));
    }

    // Both parts are needed: a started speech leaves the queue, so pendingRequests can be 0 while
    // speaking() is still true, as RequestsRunInOrderAndWaitForTheSpeech shows after run 1 starts.
    bool idle(const DesktopCharacter& c) { return c.pendingRequests() == 0 && !c.speaking(); }
    bool exists(const std::string& name) { return std::filesystem::exists(dir.file(name)); }

    TempDir dir;
    std::unique_ptr<DesktopAgent> agent;
};

// The primary screen's geometry under the offscreen platform, used as the bounds the balloon must
// stay within.
QRect screen()
{
    return QGuiApplication::primaryScreen()->geometry();
}

}  // namespace

TEST_F(CharacterWindowTest, ShowMoveAndSize)
{
    const auto c = load();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->width(), 40);
    EXPECT_EQ(c->height(), 60);
    EXPECT_EQ(c->languageID(), kLanguageUSEnglish);
    QWidget* w = c->window();
    EXPECT_FALSE(w->isVisible());

    ASSERT_TRUE(c->show().ok());
    ASSERT_TRUE(c->moveTo(300, 200).ok());
    // Nothing runs inside the caller.
    EXPECT_FALSE(w->isVisible());
    // Two queued: the show and the move, neither yet taken off the queue.
    EXPECT_EQ(c->pendingRequests(), 2u);
    // Only the event loop runs the queue, so the window is shown and moved here, with its size
    // taken from the picture.
    ASSERT_TRUE(waitUntil([&] { return idle(*c); }));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->pos(), QPoint(300, 200));
    EXPECT_EQ(w->size(), QSize(40, 60));

    // A frameless figure on top of everything that never takes the focus nor keeps the
    // program running.
    const Qt::WindowFlags f = w->windowFlags();
    EXPECT_TRUE(f & Qt::FramelessWindowHint);
    EXPECT_TRUE(f & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
    // With WA_QuitOnClose off, closing the other windows can end the application while this one is
    // still open; NeverKeepsTheProgramRunning relies on that.
    EXPECT_FALSE(w->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
}

TEST_F(CharacterWindowTest, BalloonShowsTheTextOutsideTheCharacter)
{
    // Gated, so the speech stays running and the balloon stays up until release.0 is written.
    const auto c = load(true);
    // Where the read-aloud commands put it: its bottom-right corner on the screen's.
    const QRect s = screen();
    ASSERT_TRUE(c->show().ok());
    ASSERT_TRUE(c->moveTo(s.width() - c->width(), s.height() - c->height()).ok());
    const std::string text = "<b>Bold</b> & a rather longer sentence that the balloon has to wrap over some lines.";
    ASSERT_TRUE(c->speak(text).ok());
    // The pid file is written after the script has read all its input, so by now the speech has
    // begun and the balloon is shown.
    ASSERT_TRUE(waitUntil([&] { return exists("run.0.pid"); }));

    SpeechBalloon* b = c->balloon();
    ASSERT_TRUE(b->isVisible());
    EXPECT_EQ(b->text().toStdString(), text);  // plain text: no markup is read
    // The label shows the string as typed, so the tags and the ampersand appear literally rather
    // than as formatting.
    EXPECT_EQ(b->findChild<QLabel*>()->textFormat(), Qt::PlainText);
    const QRect character = c->window()->geometry();
    // The move put the window's bottom-right corner on the screen's.
    EXPECT_EQ(character, QRect(s.width() - 40, s.height() - 60, 40, 60));
    EXPECT_FALSE(b->geometry().intersects(character));
    EXPECT_TRUE(s.contains(b->geometry())) << b->geometry().x() << "," << b->geometry().y();
    // QRect::bottom() is y + height - 1, so adding 1 gives the first row below the balloon, which
    // lies 4 pixels above the character's top row.
    EXPECT_EQ(b->geometry().bottom() + 1, character.top() - 4);  // just above it
    // Releasing run 0 lets the script exit, so the speech ends and the test can wait for idle.
    writeBytes(dir.file("release.0"), "");
    ASSERT_TRUE(waitUntil([&] { return idle(*c); }));
}

TEST_F(CharacterWindowTest, ALongTextIsCutInTheBalloonAndSpokenWhole)
{
    const auto c = load(true);
    ASSERT_TRUE(c->show().ok());
    std::string text;
    // Appends numbered words until the text reaches 1000 bytes, well past the balloon's cut.
    for (int i = 0; text.size() < 1000; ++i)
        text += "word" + std::to_string(i) + " ";
    ASSERT_TRUE(c->speak(text).ok());
    ASSERT_TRUE(waitUntil([&] { return exists("run.0.pid"); }));
    // The balloon keeps the first 400 characters of this ASCII text followed by one U+2026
    // ellipsis, while the program's standard input gets the whole text.
    EXPECT_EQ(c->balloon()->text(), QString::fromStdString(text.substr(0, 400)) + QChar(0x2026));
    EXPECT_TRUE(screen().contains(c->balloon()->geometry()));
    EXPECT_EQ(wm::testing::readBytes(dir.file("run.0.stdin")), text);
    writeBytes(dir.file("release.0"), "");
    ASSERT_TRUE(waitUntil([&] { return idle(*c); }));
}

TEST_F(CharacterWindowTest, RequestsRunInOrderAndWaitForTheSpeech)
{
    const auto c = load(true);
    ASSERT_TRUE(c->show().ok());
    ASSERT_TRUE(c->moveTo(100, 100).ok());
    ASSERT_TRUE(c->speak("one").ok());
    ASSERT_TRUE(c->moveTo(400, 300).ok());
    ASSERT_TRUE(c->speak("two").ok());
    // Five queued: show, move, speak, move, speak.
    EXPECT_EQ(c->pendingRequests(), 5u);

    // The first speech holds the queue: the second move waits for it.
    ASSERT_TRUE(waitUntil([&] { return exists("run.0.pid"); }));
    EXPECT_TRUE(c->speaking());
    // Show, first move and first speech have left the queue; the second move and second speech
    // remain, held behind the running speech.
    EXPECT_EQ(c->pendingRequests(), 2u);
    EXPECT_EQ(c->window()->pos(), QPoint(100, 100));
    EXPECT_EQ(c->balloon()->text(), "one");
    // One speech process at a time: the second speech has not been started.
    EXPECT_EQ(runningSpeechProcesses(), 1u);

    writeBytes(dir.file("release.0"), "");
    // Ending run 0 lets the queue go on: the second move runs, then the second speech starts as
    // run 1.
    ASSERT_TRUE(waitUntil([&] { return exists("run.1.pid"); }));
    EXPECT_EQ(c->window()->pos(), QPoint(400, 300));
    EXPECT_EQ(c->balloon()->text(), "two");
    EXPECT_EQ(c->pendingRequests(), 0u);

    writeBytes(dir.file("release.1"), "");
    ASSERT_TRUE(waitUntil([&] { return idle(*c) && runningSpeechProcesses() == 0; }));
    EXPECT_EQ(wm::testing::readBytes(dir.file("run.0.stdin")), "one");
    EXPECT_EQ(wm::testing::readBytes(dir.file("run.1.stdin")), "two");
    // No third run: each speech started the program once.
    EXPECT_FALSE(exists("run.2.args"));
}

TEST_F(CharacterWindowTest, DraggedWithTheLeftButtonAndTheBalloonFollows)
{
    const auto c = load(true);
    ASSERT_TRUE(c->show().ok());
    ASSERT_TRUE(c->moveTo(500, 400).ok());
    ASSERT_TRUE(c->speak("Drag me").ok());
    ASSERT_TRUE(waitUntil([&] { return exists("run.0.pid"); }));
    QWidget* w = c->window();
    // The balloon's place relative to the window, which dragging must keep.
    const QPoint balloonOffset = c->balloon()->pos() - w->pos();

    auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
        // The local position is the global one less the window's position, as Qt would deliver it
        // for a window at w->pos().
        QMouseEvent e(type, QPointF(global - w->pos()), QPointF(global), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    // The press lands 10,10 inside the window at 500,400, and the window follows the pointer less
    // that grab offset: after the last move to 450,350 it stands at 440,340.
    send(QEvent::MouseButtonPress, {510, 410}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {470, 380}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, {450, 350}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {450, 350}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(w->pos(), QPoint(440, 340));
    EXPECT_EQ(c->balloon()->pos() - w->pos(), balloonOffset);
    // Moving without a held button, or with the right one, drags nothing.
    send(QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, {450, 350}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(w->pos(), QPoint(440, 340));

    writeBytes(dir.file("release.0"), "");
    ASSERT_TRUE(waitUntil([&] { return idle(*c); }));
}

TEST_F(CharacterWindowTest, NeverKeepsTheProgramRunning)
{
    const auto c = load();
    ASSERT_TRUE(c->show().ok());
    ASSERT_TRUE(waitUntil([&] { return idle(*c); }));
    ASSERT_TRUE(c->window()->isVisible());

    // Turned on only for this test and switched back off afterwards, since ensureApplication sets
    // it off for every other test.
    QApplication::setQuitOnLastWindowClosed(true);
    QWidget mainWindow;
    mainWindow.show();
    bool timedOut = false;
    // The timers are tied to guard, so any still pending when guard goes out of scope are dropped
    // rather than firing into this test's destroyed locals.
    QObject guard;
    // Closing the only other window while exec runs must end the loop if the character's window
    // does not count.
    QTimer::singleShot(0, &guard, [&] { mainWindow.close(); });
    // If exec is still running after 20 seconds, the character's window kept the application
    // alive; quitting lets the test fail instead of hanging.
    QTimer::singleShot(20000, &guard, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QApplication::exec();
    QApplication::setQuitOnLastWindowClosed(false);
    EXPECT_FALSE(timedOut) << "the program went on running with only the character shown";
    // The end of the program unloads the character.
    EXPECT_FALSE(c->loaded());
}

// balloonPosition tries places in order: above with right edges aligned, then left with bottom
// edges aligned, then below, then right. It keeps the balloon on the screen, leaves a 4 pixel gap
// and falls back to above when nothing fits. For {1180,884,100,140} and 200 by 80, above gives y =
// 884 - 4 - 80 = 800 and x = 1280 - 200 = 1080.
TEST(BalloonPosition, BesideTheCharacterAndOnTheScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    const QSize balloon(200, 80);
    struct Case {
        QRect character;
        QPoint expected;
    } cases[] = {
        {{1180, 884, 100, 140}, {1080, 800}},  // bottom-right corner: above, right edges aligned
        {{0, 884, 100, 140}, {0, 800}},        // bottom-left: above, kept on the screen
        {{1180, 40, 100, 140}, {976, 100}},    // no room above: to the left, bottom edges aligned
        {{0, 40, 100, 140}, {0, 184}},         // nor to the left: below
        {{0, 0, 100, 1000}, {104, 920}},       // nor below: to the right
        {{0, 0, 1280, 1024}, {1080, -84}},     // fits nowhere: above
    };
    // In the third case 40 - 4 - 80 is negative, so left gives x = 1180 - 4 - 200 = 976 and y =
    // 180 - 80 = 100. In the fifth, below would need rows 1004 to 1083, so right gives x = 104 and
    // y = 1000 - 80 = 920.
    for (const Case& c : cases) {
        const QPoint p = balloonPosition(c.character, balloon, screen);
        EXPECT_EQ(p, c.expected) << c.character.x() << "," << c.character.y();
        // A character that fills the screen cannot be avoided, so overlap is checked only for the
        // other cases; the last case's y of -84 is 0 - 4 - 80.
        if (c.character != screen) {
            EXPECT_FALSE(QRect(p, balloon).intersects(c.character));
        }
    }
}
