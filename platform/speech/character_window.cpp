#include "platform/speech/character_window.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace wm::speech {
namespace {

constexpr int kGap = 4;             // between the character and its balloon
constexpr int kBalloonTextWidth = 260;  // the balloon's widest line, pixels
constexpr int kBalloonMaxLength = 400;  // UTF-16 units shown at most

// Frameless, on top of every window, never activated, not counted as a window that keeps the
// program running.
void makeDesktopFigure(QWidget& w)
{
    w.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                     | Qt::NoDropShadowWindowHint);
    w.setAttribute(Qt::WA_ShowWithoutActivating);
    w.setAttribute(Qt::WA_QuitOnClose, false);
    w.setFocusPolicy(Qt::NoFocus);
}

int clampInto(int v, int low, int high)
{
    // A window wider than the screen starts at the screen's edge.
    return std::max(low, std::min(v, high));
}

}  // namespace

CharacterWindow::CharacterWindow(const QImage& picture) : picture_(picture)
{
    makeDesktopFigure(*this);
    setWindowTitle(QStringLiteral("Wordmoor"));
    setFixedSize(picture_.size());
    setAttribute(Qt::WA_TranslucentBackground);
    // The transparent parts of the picture are not part of the window, also without a
    // compositing window manager.
    if (picture_.hasAlphaChannel())
        setMask(QBitmap::fromImage(picture_.createAlphaMask()));
}

void CharacterWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

void CharacterWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        grab_ = event->globalPosition().toPoint() - pos();
    }
}

void CharacterWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    move(event->globalPosition().toPoint() - grab_);
    if (onDragged)
        onDragged();
}

void CharacterWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

SpeechBalloon::SpeechBalloon() : label_(new QLabel(this))
{
    makeDesktopFigure(*this);
    setWindowTitle(QStringLiteral("Wordmoor"));
    setAttribute(Qt::WA_TranslucentBackground);
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    label_->setFocusPolicy(Qt::NoFocus);
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label_->setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(label_);
}

QString SpeechBalloon::text() const
{
    return label_->text();
}

void SpeechBalloon::showText(const QString& text, const QRect& character)
{
    // A long text is cut, so that the balloon stays a balloon; it is spoken whole.
    QString shown = text;
    if (shown.size() > kBalloonMaxLength) {
        int cut = kBalloonMaxLength;
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown = shown.left(cut) + QChar(0x2026);
    }
    label_->setText(shown);
    // As wide as the text needs up to a limit, as high as the wrapped text needs.
    const QFontMetrics fm(label_->font());
    const int natural = fm.boundingRect(QRect(0, 0, kBalloonTextWidth, 100000), Qt::TextWordWrap, text).width();
    label_->setFixedWidth(std::clamp(natural + 2, 16, kBalloonTextWidth));
    adjustSize();
    resize(sizeHint());
    follow(character);
    show();
    raise();
}

void SpeechBalloon::follow(const QRect& character)
{
    move(balloonPosition(character, size(), screenOf(character)));
    // Masked like the character: the rounded corners are not part of the window.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void SpeechBalloon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 225));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

QPoint balloonPosition(const QRect& character, const QSize& balloon, const QRect& screen)
{
    const int w = balloon.width(), h = balloon.height();
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    const int charRight = character.x() + character.width();
    const int charBottom = character.y() + character.height();
    const int alignedX = clampInto(charRight - w, screen.x(), screenRight - w);
    const int alignedY = clampInto(charBottom - h, screen.y(), screenBottom - h);

    const int aboveY = character.y() - kGap - h;
    if (aboveY >= screen.y())
        return {alignedX, aboveY};
    const int leftX = character.x() - kGap - w;
    if (leftX >= screen.x())
        return {leftX, alignedY};
    const int belowY = charBottom + kGap;
    if (belowY + h <= screenBottom)
        return {alignedX, belowY};
    const int rightX = charRight + kGap;
    if (rightX + w <= screenRight)
        return {rightX, alignedY};
    return {alignedX, aboveY};
}

QRect screenOf(const QRect& character)
{
    QScreen* s = QGuiApplication::screenAt(character.center());
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace wm::speech
