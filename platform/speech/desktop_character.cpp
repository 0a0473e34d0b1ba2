/*
 * Carries out a loaded character's requests on the desktop. Each public request checks closed_,
 * appends a Request to queue_ and schedules runQueue on the event loop. runQueue performs requests
 * in order until a Speak shows the balloon, starts the speech process and sets speaking_, which
 * holds the queue. speechEnded releases the queue and times the balloon's hiding, and close stops
 * everything for good.
 */
#include "platform/speech/desktop_character.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>

#include "platform/speech/character_window.h"
#include "platform/speech/speech_process.h"

namespace wm::speech {

DesktopCharacter::DesktopCharacter(std::string id, const QImage& picture, CharacterDefinition definition, SpeechProgram program)
    : id_(std::move(id)),
      definition_(std::move(definition)),
      program_(std::move(program)),
      width_(picture.width()),
      height_(picture.height()),
      window_(std::make_unique<CharacterWindow>(picture)),
      balloon_(std::make_unique<SpeechBalloon>())
{
    // While the user drags, a visible balloon stays beside the moved window.
    window_->onDragged = [this] {
        if (balloon_ && balloon_->isVisible())
            balloon_->follow(window_->geometry());
    };
    balloonTimer_.setSingleShot(true);
    QObject::connect(&balloonTimer_, &QTimer::timeout, this, [this] {
        // A timeout that comes while a newer speech runs leaves the balloon up.
        if (balloon_ && !speaking_)
            balloon_->hide();
    });
}

DesktopCharacter::~DesktopCharacter()
{
    close();
}

Status DesktopCharacter::refused() const
{
    return failure(kErrNotLoaded, "The character \"" + id_ + "\" has been unloaded.");
}

Status DesktopCharacter::show()
{
    if (closed_)
        return refused();
    enqueue(Request{Request::Kind::Show});
    return {};
}

Status DesktopCharacter::moveTo(int x, int y)
{
    if (closed_)
        return refused();
    Request r{Request::Kind::MoveTo};
    r.x = x;
    r.y = y;
    enqueue(std::move(r));
    return {};
}

Status DesktopCharacter::speak(const std::string& text)
{
    if (closed_)
        return refused();
    // Looked up now, so that a missing program is reported to the caller.
    const std::string path = findSpeechProgram(program_.program);
    if (path.empty())
        return failure(kErrNoSpeechEngine, "The speech program \"" + program_.program + "\" cannot be found.");
    Request r{Request::Kind::Speak};
    r.text = text;
    r.programPath = path;
    // The voice, language and rate are fixed when the request is made, so a later setLanguageID
    // does not change a speech already queued.
    r.arguments = speechArguments(definition_.voice, languageID_, definition_.rate, program_.extraArguments);
    enqueue(std::move(r));
    return {};
}

int DesktopCharacter::width() const
{
    return closed_ ? 0 : width_;
}

int DesktopCharacter::height() const
{
    return closed_ ? 0 : height_;
}

Status DesktopCharacter::setLanguageID(int languageID)
{
    if (closed_)
        return refused();
    // Affects only speak calls made after this one.
    languageID_ = languageID;
    return {};
}

void DesktopCharacter::enqueue(Request r)
{
    queue_.push_back(std::move(r));
    scheduleRun();
}

void DesktopCharacter::scheduleRun()
{
    // Many requests made in one pass share a single timer.
    if (runScheduled_)
        return;
    runScheduled_ = true;
    // Never inside the caller: the requests run from the event loop.
    QTimer::singleShot(0, this, [this] {
        runScheduled_ = false;
        runQueue();
    });
}

void DesktopCharacter::runQueue()
{
    // The loop stops after a Speak because perform sets speaking_; the rest waits for speechEnded.
    while (!closed_ && !speaking_ && !queue_.empty()) {
        Request r = std::move(queue_.front());
        queue_.pop_front();
        perform(r);
    }
}

void DesktopCharacter::perform(Request& r)
{
    switch (r.kind) {
    case Request::Kind::Show:
        window_->show();
        window_->raise();
        break;
    case Request::Kind::MoveTo:
        window_->move(r.x, r.y);
        if (balloon_->isVisible())
            balloon_->follow(window_->geometry());
        break;
    case Request::Kind::Speak: {
        // Stops a pending hide left by the last speech, which would otherwise hide the new text.
        balloonTimer_.stop();
        balloon_->showText(QString::fromStdString(r.text), window_->geometry());
        balloonShown_.start();
        // Long enough to read the text when there is no sound to wait for.
        balloonMinimum_ = std::min<qint64>(1500 + 60 * static_cast<qint64>(r.text.size()), 10000);
        speaking_ = true;
        // The number tells this speech's end from a late signal of an earlier one.
        const unsigned speech = ++speechNumber_;
        process_ = startSpeechProcess(r.programPath, r.arguments, r.text, this, [this, speech] { speechEnded(speech); });
        break;
    }
    }
}

void DesktopCharacter::speechEnded(unsigned speech)
{
    // A late or repeated signal from an older speech, or one that comes after close, is ignored.
    if (!speaking_ || speech != speechNumber_)
        return;
    speaking_ = false;
    if (process_)
        process_.release()->deleteLater();
    // If the minimum is 2700 ms and the speech took 1000 ms, the balloon hides 1700 ms later. If
    // the speech took 5000 ms, the timer starts at 0.
    balloonTimer_.start(static_cast<int>(std::max<qint64>(0, balloonMinimum_ - balloonShown_.elapsed())));
    scheduleRun();
}

void DesktopCharacter::close()
{
    // A second call does nothing, so the destructor can call close after an unload has.
    if (closed_)
        return;
    closed_ = true;
    queue_.clear();
    balloonTimer_.stop();
    if (process_) {
        // Disconnecting first means the ending process cannot call speechEnded on a closed
        // character.
        QObject::disconnect(process_.get(), nullptr, this, nullptr);
        endSpeechProcess(*process_);
        process_.reset();
    }
    speaking_ = false;
    if (QCoreApplication::instance()) {
        balloon_.reset();
        window_.reset();
    } else {
        // Widgets cannot be destroyed without the application; the program is ending anyway.
        (void)balloon_.release();
        (void)window_.release();
    }
}

}  // namespace wm::speech
