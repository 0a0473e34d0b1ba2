// A speech character on the desktop: its window and balloon, and the one queue through which
// its requests run. A `speak` holds the queue until its speech process has ended, so the
// requests after it wait for the speech; the caller never does.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>

#include "platform/speech/agent.h"
#include "platform/speech/character_file.h"
#include "platform/speech/speech_program.h"

class QProcess;

namespace wm::speech {

class CharacterWindow;
class SpeechBalloon;

class DesktopCharacter : public QObject, public LoadedCharacter {
public:
    DesktopCharacter(std::string id, const QImage& picture, CharacterDefinition definition, SpeechProgram program);
    ~DesktopCharacter() override;

    const std::string& id() const override { return id_; }
    bool loaded() const override { return !closed_; }
    Status show() override;
    Status moveTo(int x, int y) override;
    Status speak(const std::string& text) override;
    int width() const override;
    int height() const override;
    int languageID() const override { return languageID_; }
    Status setLanguageID(int languageID) override;
    void close() override;

    // What the desktop shows, for the tests (null once the character is unloaded).
    CharacterWindow* window() const { return window_.get(); }
    SpeechBalloon* balloon() const { return balloon_.get(); }
    // Requests made and not run yet; true while a speech process is running.
    std::size_t pendingRequests() const { return queue_.size(); }
    bool speaking() const { return speaking_; }

private:
    struct Request {
        enum class Kind { Show, MoveTo, Speak } kind;
        int x = 0, y = 0;
        std::string text;
        std::string programPath;
        std::vector<std::string> arguments;
    };

    Status refused() const;
    void enqueue(Request r);
    void scheduleRun();
    void runQueue();
    void perform(Request& r);
    void speechEnded(unsigned speech);

    std::string id_;
    CharacterDefinition definition_;
    SpeechProgram program_;
    int languageID_ = kLanguageUSEnglish;
    int width_ = 0, height_ = 0;
    bool closed_ = false;
    std::unique_ptr<CharacterWindow> window_;
    std::unique_ptr<SpeechBalloon> balloon_;
    std::deque<Request> queue_;
    bool runScheduled_ = false;
    bool speaking_ = false;
    unsigned speechNumber_ = 0;
    std::unique_ptr<QProcess> process_;
    QTimer balloonTimer_;       // hides the balloon once it has been read
    QElapsedTimer balloonShown_;
    qint64 balloonMinimum_ = 0;  // milliseconds the balloon stays at least
};

}  // namespace wm::speech
