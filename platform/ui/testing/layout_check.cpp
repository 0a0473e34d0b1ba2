#include "platform/ui/testing/layout_check.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QRegularExpression>
#include <QTextLayout>
#include <QVariant>

#include <algorithm>

#include "platform/ui/control.h"
#include "platform/ui/input_router.h"
#include "platform/ui/line_breaks.h"

namespace wm::ui::testing {

namespace {

std::string str(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "×" +
           std::to_string(r.height());
}

// The control's name, or the widget's class for a widget of no control.
std::string nameOf(const QWidget* w)
{
    if (const Control* c = InputRouter::controlOf(const_cast<QWidget*>(w)); c && c->widget() == w)
        return c->name();
    return w->metaObject()->className();
}

// A control of the program: a widget the window layer placed on a surface.
bool isControl(const QWidget* w)
{
    const Control* c = InputRouter::controlOf(const_cast<QWidget*>(w));
    return c && c->widget() == w && !w->isWindow();
}

// The gap a caption keeps to the window's left and right edges: the narrowest margin the
// windows' own layouts keep (90 twips).
constexpr int kWindowMargin = 6;

// Where the glyphs of a text lie when it is drawn into `rect` with `flags` in the widget's
// font (with the fallback fonts its characters take): drawn unclipped and found pixel by
// pixel. An empty rectangle when nothing is drawn.
QRect drawnInk(const QWidget* w, const QString& text, const QRect& rect, int flags)
{
    const QFontMetrics fm(w->font());
    const QRect laid = fm.boundingRect(rect, flags, text);
    const int pad = 2 * fm.height();
    const QRect canvas = rect.united(laid).adjusted(-pad, -pad, pad, pad);
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(w->font());
    painter.setPen(Qt::black);
    painter.drawText(rect.translated(-canvas.topLeft()), flags | Qt::TextDontClip, text);
    painter.end();
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom)).translated(canvas.topLeft());
}

// Where a frame's style puts one of its parts, in the frame.
QRect frameSubRect(const QGroupBox* box, QStyle::SubControl part)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.textAlignment = box->alignment();
    return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, part, box);
}

// The rectangle a frame's style draws its lines in (or around).
QRect frameLinesRect(const QGroupBox* box)
{
    return frameSubRect(box, QStyle::SC_GroupBoxContents);
}

// Where a frame's style puts its caption, in the frame.
QRect frameCaptionRect(const QGroupBox* box)
{
    return frameSubRect(box, QStyle::SC_GroupBoxLabel);
}

// A text drawn into `rect` must show whole inside `visible`, and keep the window's margin
// from the window's left and right edges.
void checkText(const QWidget* w, const QString& text, const QRect& rect, int flags, const QRect& visible,
               std::vector<std::string>& out, const std::string& window)
{
    const QRect ink = drawnInk(w, text, rect, flags);
    if (ink.isEmpty())
        return;
    if (!visible.contains(ink))
        out.push_back(window + ": " + nameOf(w) + " \"" + text.toStdString() + "\" is drawn at " + str(ink) +
                      " px, its control shows " + str(visible));
    if (!isControl(w))
        return;  // a part of a control (a status bar's text) keeps the control's own inset
    const QWidget* top = w->window();
    const QRect inWindow(w->mapTo(top, ink.topLeft()), ink.size());
    if (inWindow.left() < kWindowMargin || inWindow.right() >= top->width() - kWindowMargin)
        out.push_back(window + ": " + nameOf(w) + " \"" + text.toStdString() + "\" is drawn at " + str(inWindow) +
                      " px of the window, closer than " + std::to_string(kWindowMargin) + " px to the edge of its width " +
                      std::to_string(top->width()));
}

void checkCaption(const QWidget* w, std::vector<std::string>& out, const std::string& window)
{
    const int mnemonic = Qt::TextShowMnemonic;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return;
        const QRect room = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        checkText(w, label->text(), room, flags, room, out, window);
        if (label->wordWrap())
            for (const std::string& fault : lineBreakFaults(label->text(), shownLines(label)))
                out.push_back(window + ": " + nameOf(w) + " " + fault);
        return;
    }
    if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        checkText(w, button->text(), room, Qt::AlignCenter | mnemonic, room, out, window);
        return;
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const auto* button = static_cast<const QAbstractButton*>(w);
        if (button->text().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        const bool radio = qobject_cast<const QRadioButton*>(w) != nullptr;
        const QRect room = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, button);
        // The caption stands beside the mark, centred on the button's height.
        const QRect visible(room.left(), 0, room.width(), button->height());
        checkText(w, button->text(), room, Qt::AlignLeft | Qt::AlignVCenter | mnemonic, visible, out, window);
        return;
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        if (box->title().isEmpty())
            return;
        const QRect label = frameCaptionRect(box);
        // The caption ends inside the frame, as far from its right edge as it starts from the left.
        const QRect visible(0, 0, std::max(0, box->width() - label.left()), box->height());
        checkText(w, box->title(), label, Qt::AlignLeft | mnemonic, visible, out, window);
    }
}

// A frame's own controls stand inside the lines it draws around them, clear of its caption:
// under each control the frame draws nothing but the ground inside its lines. The frame is
// drawn alone (without its controls) to find what it draws where.
void checkFrameContents(const QWidget* w, std::vector<std::string>& out, const std::string& window)
{
    const auto* box = qobject_cast<const QGroupBox*>(w);
    if (!box || box->width() <= 0 || box->height() <= 0)
        return;
    QImage drawn(box->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    const_cast<QGroupBox*>(box)->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    // The ground inside the lines, where the frame's middle is.
    const QRect lines = frameLinesRect(box);
    const QRgb ground = drawn.pixel(lines.center());
    for (const QObject* o : box->children()) {
        const auto* c = qobject_cast<const QWidget*>(o);
        if (!c || !isControl(c) || c->isHidden() || c->width() <= 0 || c->height() <= 0)
            continue;
        const QRect g = c->geometry().intersected(box->rect());
        if (g.isEmpty())
            continue;
        int first = -1, last = -1;  // the rows where the frame draws more than its ground
        for (int y = g.top(); y <= g.bottom(); ++y)
            for (int x = g.left(); x <= g.right(); ++x)
                if (drawn.pixel(x, y) != ground) {
                    last = y;
                    if (first < 0)
                        first = y;
                    break;
                }
        if (first >= 0)
            out.push_back(window + ": " + nameOf(c) + " " + str(c->geometry()) + " stands on the caption or a line of " +
                          nameOf(box) + " (rows " + std::to_string(first) + " to " + std::to_string(last) + ")");
    }
}

// A control that lies within a frame, below its caption, is one of the frame's own controls,
// although it stands on the surface beside the frame.
bool insideFrame(const QWidget* frame, const QWidget* w)
{
    const auto* box = qobject_cast<const QGroupBox*>(frame);
    if (!box)
        return false;
    const QRect caption = frameCaptionRect(box);
    const QRect inner = box->geometry().adjusted(1, std::max(1, caption.bottom() + 1), -1, -1);
    return inner.contains(w->geometry());
}

void checkSiblings(const QWidget* parent, std::vector<std::string>& out, const std::string& window)
{
    std::vector<const QWidget*> shown;
    for (const QObject* o : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (w && isControl(w) && !w->isHidden() && w->width() > 0 && w->height() > 0)
            shown.push_back(w);
    }
    const QRect area = parent->rect();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QRect a = shown[i]->geometry();
        // Wholly inside, or wholly outside (not shown).
        if (!area.contains(a) && a.intersects(area))
            out.push_back(window + ": " + nameOf(shown[i]) + " at " + str(a) + " is cut by the edge of " +
                          nameOf(parent) + " " + str(area));
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const QRect b = shown[j]->geometry();
            if (insideFrame(shown[i], shown[j]) || insideFrame(shown[j], shown[i]))
                continue;
            if (a.intersects(b) && a.intersected(b).intersects(area))
                out.push_back(window + ": " + nameOf(shown[i]) + " " + str(a) + " overlaps " + nameOf(shown[j]) + " " +
                              str(b));
        }
    }
}

// The controls on view in a window, as walk() visits them.
void collectControls(const QWidget* w, std::vector<const QWidget*>& out)
{
    for (const QObject* o : w->children()) {
        const auto* child = qobject_cast<const QWidget*>(o);
        if (!child || child->isWindow() || child->isHidden() || !child->geometry().intersects(w->rect()))
            continue;
        if (isControl(child) && child->width() > 0 && child->height() > 0)
            out.push_back(child);
        collectControls(child, out);
    }
}

// Two controls on different surfaces (a frame's control and one of the window's, say a
// wrapped label in a frame and the box below the frame) must not overlap either. A frame
// itself holds controls and is left to the checks of its caption and lines.
void checkAcrossSurfaces(const QWidget* top, std::vector<std::string>& out, const std::string& window)
{
    std::vector<const QWidget*> shown;
    collectControls(top, shown);
    const auto inWindow = [top](const QWidget* w) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QWidget* a = shown[i];
        if (qobject_cast<const QGroupBox*>(a))
            continue;
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const QWidget* b = shown[j];
            if (qobject_cast<const QGroupBox*>(b) || a->parentWidget() == b->parentWidget() || a->isAncestorOf(b) ||
                b->isAncestorOf(a))
                continue;
            const QRect ra = inWindow(a), rb = inWindow(b);
            if (ra.intersects(rb))
                out.push_back(window + ": " + nameOf(a) + " " + str(ra) + " overlaps " + nameOf(b) + " " + str(rb) +
                              " (in the window)");
        }
    }
}

void walk(const QWidget* w, std::vector<std::string>& out, const std::string& window)
{
    for (const QObject* o : w->children()) {
        const auto* child = qobject_cast<const QWidget*>(o);
        // What lies wholly outside what holds it is not on view.
        if (!child || child->isWindow() || child->isHidden() || !child->geometry().intersects(w->rect()))
            continue;
        checkCaption(child, out, window);
        checkFrameContents(child, out, window);
        walk(child, out, window);
    }
    checkSiblings(w, out, window);
}

}  // namespace

QStringList shownLines(const QLabel* label)
{
    QStringList lines;
    const QStringList paragraphs = label->text().split(QChar('\n'));
    if (!label->wordWrap())
        return paragraphs;
    const int width = label->contentsRect().width();
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines << QString();
    }
    return lines;
}

std::vector<std::string> lineBreakFaults(const QString& text, const QStringList& lines)
{
    std::vector<std::string> out;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList paragraphs = text.split(lineEnd);
    qsizetype next = 0;  // the shown line that the paragraph starts on
    for (const QString& paragraph : paragraphs) {
        // The paragraph's shown lines follow one another through it; the spaces at a break
        // are not shown.
        qsizetype at = 0;
        bool first = true;
        do {
            if (next >= lines.size()) {
                out.push_back("shows fewer lines than the text has: \"" + paragraph.toStdString() + "\"");
                return out;
            }
            const QString shown = lines[next].trimmed();
            while (at < paragraph.size() && paragraph[at].isSpace())
                ++at;
            if (!QStringView(paragraph).mid(at).startsWith(shown)) {
                out.push_back("shows \"" + shown.toStdString() + "\" where the text has \"" +
                              paragraph.mid(at).toStdString() + "\"");
                return out;
            }
            if (!first) {
                const QString before = lines[next - 1].trimmed();
                if (breakBefore(paragraph, at) < BreakQuality::Word)
                    out.push_back("breaks a word: \"" + before.toStdString() + "\" / \"" + shown.toStdString() + "\"");
                if (isLoneCharacter(before) || isLoneCharacter(shown))
                    out.push_back("leaves a character alone on a line: \"" + before.toStdString() + "\" / \"" +
                                  shown.toStdString() + "\"");
            }
            at += shown.size();
            ++next;
            first = false;
            while (at < paragraph.size() && paragraph[at].isSpace())
                ++at;
        } while (at < paragraph.size());
    }
    if (next < lines.size())
        out.push_back("shows more lines than the text has");
    return out;
}

std::vector<std::string> layoutFaults(const QWidget* window)
{
    std::vector<std::string> out;
    const std::string name = window->windowTitle().toStdString();
    checkCaption(window, out, name);
    walk(window, out, name);
    checkAcrossSurfaces(window, out, name);
    return out;
}

}  // namespace wm::ui::testing
