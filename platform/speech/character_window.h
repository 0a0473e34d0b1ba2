// The windows of a speech character on the desktop: the character itself (its picture,
// frameless, always on top, never taking the focus, dragged with the left mouse button) and
// the balloon that shows what it says. Neither keeps the program running.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

namespace wm::speech {

class CharacterWindow : public QWidget {
public:
    explicit CharacterWindow(const QImage& picture);

    // Runs after the user has dragged the window somewhere else.
    std::function<void()> onDragged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    bool dragging_ = false;
    QPoint grab_;  // the pointer's place in the window when the drag began
};

class SpeechBalloon : public QWidget {
public:
    SpeechBalloon();

    // The text shown.
    QString text() const;
    // Shows the text beside the character's rectangle (never over it); a text of more than
    // 400 characters shows its first 400 and "…".
    void showText(const QString& text, const QRect& character);
    // Moves the balloon along with the character.
    void follow(const QRect& character);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
};

// Where a balloon of the given size goes beside the character: above it, right edges
// aligned; else to its left, bottom edges aligned; else below it; else to its right; kept on
// the screen along the side it stands on. A balloon that fits nowhere goes above.
QPoint balloonPosition(const QRect& character, const QSize& balloon, const QRect& screen);

// The rectangle of the screen the character stands on (the primary screen when it is off every
// screen).
QRect screenOf(const QRect& character);

}  // namespace wm::speech
