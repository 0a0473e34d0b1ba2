/*
 * Helpers for the speech tests: they create one QApplication on the offscreen platform, pump its
 * event loop while polling a condition, and write a shell script that records each run in numbered
 * files and may wait for a release file. They also check whether a process id is alive and draw a
 * test picture. Tests call ensureApplication in SetUp before any widget or timer is made.
 */
#include "tests/platform_speech/speech_test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <cerrno>

#include "tests/support/temp_dir.h"

namespace wm::speech::testing {

void ensureApplication()
{
    // Qt allows one application object, so later fixtures reuse the first.
    if (qApp)
        return;
    // Set before the QApplication is built, since the platform plugin is chosen then; no display
    // is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char arg0[] = "wordmoor-speech-tests";
    static char* argv[] = {arg0, nullptr};
    // Not deleted here, so it lasts until the test program exits.
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
}

bool waitUntil(const std::function<bool()>& done, int seconds)
{
    const QDeadlineTimer deadline(seconds * 1000);
    // The condition is tested before the deadline, so one that already holds returns true even
    // with zero seconds.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Handles events for up to 20 ms, then sleeps 2 ms so polling does not spin while a child
        // process works.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

std::string writeFakeSpeechProgram(const std::string& folder, bool gated, int exitCode)
{
    const std::string path = folder + "/espeak-ng";
    // cat reads until the input ends, so the pid file appears only after the whole text was read.
    // The pid goes to a temporary name and is renamed, so a reader never sees a half-written id.
    std::string script = "#!/bin/sh\n"
                         "dir='" + folder + "'\n"
                         "n=0\n"
                         "while [ -e \"$dir/run.$n.args\" ]; do n=$((n+1)); done\n"
                         "printf '%s\\n' \"$@\" > \"$dir/run.$n.args\"\n"
                         "cat > \"$dir/run.$n.stdin\"\n"
                         "echo $$ > \"$dir/run.$n.pid.tmp\" && mv \"$dir/run.$n.pid.tmp\" \"$dir/run.$n.pid\"\n";
    if (gated)
        script += "while [ ! -e \"$dir/release.$n\" ]; do sleep 0.02; done\n";
    script += "exit " + std::to_string(exitCode) + "\n";
    wm::testing::writeBytes(path, script);
    ::chmod(path.c_str(), 0755);
    return path;
}

bool processAlive(long pid)
{
    // Signal 0 tests for the process without sending anything; success, or any error but ESRCH
    // such as EPERM, means the id exists, unreaped processes included.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

void writePicture(const std::string& path, int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(120, 90, 60));
    p.setPen(Qt::NoPen);
    // An ellipse filling the rectangle leaves the four corners transparent.
    p.drawEllipse(QRectF(0, 0, width, height));
    p.end();
    if (!img.save(QString::fromStdString(path), "PNG"))
        ADD_FAILURE() << "cannot write the picture " << path;
}

std::string shippedCharacterFolder()
{
    return WM_SHIPPED_CHARACTERS;
}

}  // namespace wm::speech::testing
