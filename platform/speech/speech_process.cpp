/*
 * Builds the espeak-ng argument list, finds its executable, and starts and kills speech processes.
 * It also keeps a registry of every QProcess it creates. startSpeechProcess puts each process into
 * the set and takes it out when the QProcess object is destroyed, so runningSpeechProcesses sees
 * only live objects. endSpeechProcess stops one process synchronously.
 */
#include "platform/speech/speech_process.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <set>

#include "platform/speech/speech_program.h"

namespace wm::speech {
namespace {

// Never destroyed: a process may end after static objects have gone.
std::set<QProcess*>& liveProcesses()
{
    static auto* processes = new std::set<QProcess*>;
    return *processes;
}

}  // namespace

std::vector<std::string> speechArguments(const std::string& voice, int languageID, int rate,
                                         const std::vector<std::string>& extraArguments)
{
    std::vector<std::string> args;
    // Example: an empty voice, languageID 1033 and rate 175 give -v en-us -s 175 -b 1, then the
    // extra arguments, then --stdin. Any other language with no voice passes no -v at all.
    if (!voice.empty())
        args.insert(args.end(), {"-v", voice});
    else if (languageID == 1033)
        args.insert(args.end(), {"-v", "en-us"});
    if (rate > 0)
        args.insert(args.end(), {"-s", std::to_string(rate)});
    args.insert(args.end(), {"-b", "1"});
    args.insert(args.end(), extraArguments.begin(), extraArguments.end());
    args.push_back("--stdin");
    return args;
}

std::string findSpeechProgram(const std::string& program)
{
    if (program.empty())
        return "";
    // A name with a slash is taken as a path and accepted only if it is an executable regular
    // file. A bare name is searched on PATH, and findExecutable returns an empty string when
    // nothing is found.
    if (program.find('/') != std::string::npos) {
        const QFileInfo fi(QString::fromStdString(program));
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath().toStdString() : "";
    }
    return QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
}

std::size_t runningSpeechProcesses()
{
    std::size_t n = 0;
    // Counts only processes not in NotRunning. A finished QProcess that a caller still owns stays
    // in the set until it is destroyed.
    for (QProcess* p : liveProcesses())
        n += p->state() != QProcess::NotRunning ? 1 : 0;
    return n;
}

std::unique_ptr<QProcess> startSpeechProcess(const std::string& programPath, const std::vector<std::string>& arguments,
                                             const std::string& text, QObject* context, std::function<void()> ended)
{
    auto process = std::make_unique<QProcess>();
    QProcess* p = process.get();
    liveProcesses().insert(p);
    QObject::connect(p, &QObject::destroyed, [p] { liveProcesses().erase(p); });
    // Connected before the start, and always delivered through the event loop: a start that
    // fails at once must not call back into the caller while it is still starting.
    QObject::connect(p, &QProcess::finished, context, ended, Qt::QueuedConnection);
    QObject::connect(
        p, &QProcess::errorOccurred, context,
        [ended](QProcess::ProcessError e) {
            // Only FailedToStart calls ended here. A process that did start reports its end
            // through finished and the other connection.
            if (e == QProcess::FailedToStart)
                ended();
        },
        Qt::QueuedConnection);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child before the program: it dies with us rather than talk on alone.
    p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    // Output goes to the null device. The text is buffered by write before the process is running.
    // closeWriteChannel then closes the channel once the buffer is written, which gives the
    // program end of input.
    p->start(QString::fromStdString(programPath), args, QIODevice::WriteOnly);
    p->write(QByteArray::fromStdString(text));
    p->closeWriteChannel();
    return process;
}

void endSpeechProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // After kill, waiting up to five seconds lets the process end before returning, unless the
    // wait times out.
    process.kill();
    process.waitForFinished(5000);
}

}  // namespace wm::speech
