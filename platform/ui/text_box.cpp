// The text box: one line or many, its limit in characters, KeyPress on every inserted character.
#include "platform/ui/controls.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QValidator>

#include "platform/ui/form.h"
#include "platform/ui/guard.h"
#include "platform/ui/input_router.h"
#include "platform/ui/text_limit.h"
#include "platform/ui/widget_helpers.h"

namespace wm::ui {

using detail::charCount;
using detail::keepEditWithin;
using detail::leftChars;
using detail::parentFor;
using detail::toQ;
using detail::toStd;

namespace {

// Line ends as the program writes them (CR LF) from the editor's own (LF).
std::string withCrLf(const QString& s)
{
    QString out = s;
    out.replace(QChar::ParagraphSeparator, QChar('\n'));
    out.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return out.toStdString();
}

QString withoutCr(const std::string& s)
{
    QString out = toQ(s);
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QChar('\r'), QChar('\n'));
    return out;
}

}  // namespace

// ------------------------------------------------------------------ text box

namespace {

// A one-line editor takes any length of text; the box's own limit is kept by CharacterLimit.
constexpr int kUnlimited = 32767 * 1024;

}  // namespace

// Qt's own limit counts UTF-16 units, so it would cut a character outside the Basic
// Multilingual Plane in half, and it cuts text that code writes as well. The box's limit
// counts characters and binds what the user puts in (typed, pasted, dropped, from an input
// method); a text written by code stays whole unless the box cuts written text too.
class TextBox::CharacterLimit : public QValidator {
public:
    CharacterLimit(TextBox* box, QObject* parent) : QValidator(parent), box_(box) {}
    State validate(QString& input, int& pos) const override
    {
        const int limit = box_->maxLength_;
        if (limit <= 0)
            return Acceptable;
        if (box_->writing_) {
            if (box_->cutsWrittenText_ && charCount(input) > limit) {
                input = leftChars(input, limit);
                pos = std::min(pos, static_cast<int>(input.size()));
            }
            return Acceptable;
        }
        keepEditWithin(input, pos, toQ(box_->lastText_), limit);
        return Acceptable;
    }

private:
    TextBox* box_;
};

namespace {

// The entry of a standard edit menu for a standard key: Qt writes an entry's keys after a tab
// in its caption (a one-line editor's entries have no names to find them by).
bool isEntryFor(const QAction* a, QKeySequence::StandardKey key)
{
    return a->text().section(QLatin1Char('\t'), -1) == QKeySequence(key).toString(QKeySequence::NativeText);
}

// Shows a box's standard context menu whose cut and paste go through the box's KeyPress as
// the keys Ctrl+X and Ctrl+V do.
void execEditMenu(QMenu* menu, TextBox* box, const QPoint& globalPos)
{
    for (QAction* a : menu->actions()) {
        const bool paste = isEntryFor(a, QKeySequence::Paste);
        if (!paste && !isEntryFor(a, QKeySequence::Cut))
            continue;
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        QObject::connect(a, &QAction::triggered, menu, [box, paste] {
            runGuarded([box, paste] {
                if (paste)
                    box->pasteText(QApplication::clipboard()->text().toStdString());
                else
                    box->cutSelection();
            });
        });
    }
    menu->exec(globalPos);
    delete menu;
}

// A one-line editor whose paste (context menu, middle button) and cut (context menu) go
// through the text box's KeyPress like typing does.
class LineEdit : public QLineEdit {
public:
    LineEdit(TextBox* box, QWidget* parent) : QLineEdit(parent), box_(box) {}

protected:
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        execEditMenu(createStandardContextMenu(), box_, e->globalPos());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::MiddleButton) {
            if (QApplication::clipboard()->supportsSelection() && !isReadOnly())
                runGuarded([this] { box_->pasteText(QApplication::clipboard()->text(QClipboard::Selection).toStdString()); });
            return;
        }
        QLineEdit::mouseReleaseEvent(e);
    }

private:
    TextBox* box_;
};

class PlainEdit : public QPlainTextEdit {
public:
    // Tab moves the focus on, as in every other box, instead of typing a tab character.
    PlainEdit(TextBox* box, QWidget* parent) : QPlainTextEdit(parent), box_(box) { setTabChangesFocus(true); }

protected:
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        execEditMenu(createStandardContextMenu(e->pos()), box_, e->globalPos());
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source && source->hasText())
            runGuarded([&] { box_->pasteText(source->text().toStdString()); });
    }

private:
    TextBox* box_;
};

}  // namespace

TextBox::TextBox(Form* form, std::string name, Control* container, bool multiLine)
    : Control(form, std::move(name),
              multiLine ? static_cast<QWidget*>(new PlainEdit(this, parentFor(form, container)))
                        : static_cast<QWidget*>(new LineEdit(this, parentFor(form, container)))),
      multiLine_(multiLine)
{
    if (multiLine) {
        plain_ = static_cast<QPlainTextEdit*>(widget());
        InputRouter::tag(plain_->viewport(), this);
        plain_->viewport()->setMouseTracking(true);
        QObject::connect(plain_, &QPlainTextEdit::textChanged, plain_, [this] { qtTextChanged(); });
    } else {
        line_ = static_cast<QLineEdit*>(widget());
        line_->setMaxLength(kUnlimited);
        line_->setValidator(new CharacterLimit(this, line_));
        QObject::connect(line_, &QLineEdit::textChanged, line_, [this] { qtTextChanged(); });
    }
    applyFont();
}

std::string TextBox::text() const
{
    return multiLine_ ? withCrLf(plain_->toPlainText()) : toStd(line_->text());
}

void TextBox::setText(const std::string& t)
{
    writing_ = true;
    if (multiLine_)
        plain_->setPlainText(withoutCr(t));
    else
        line_->setText(toQ(t));
    writing_ = false;
    // Change runs here, after Qt has returned, so its exception reaches the writer.
    textEdited();
}

void TextBox::qtTextChanged()
{
    if (writing_)
        return;  // setText raises Change itself
    runGuarded([this] { textEdited(); });
}

void TextBox::textEdited()
{
    const std::string now = text();
    if (now == lastText_)
        return;
    lastText_ = now;
    if (Change)
        Change();
}

int TextBox::selStart() const
{
    if (multiLine_) {
        const QTextCursor c = plain_->textCursor();
        return c.selectionStart();
    }
    return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

bool TextBox::setSelStart(int chars)
{
    if (!enabled_ || !visible_)
        return false;
    if (multiLine_) {
        QTextCursor c = plain_->textCursor();
        c.setPosition(std::clamp(chars, 0, static_cast<int>(plain_->toPlainText().size())));
        plain_->setTextCursor(c);
    } else {
        line_->setCursorPosition(std::clamp(chars, 0, static_cast<int>(line_->text().size())));
    }
    return true;
}

int TextBox::selLength() const
{
    if (multiLine_) {
        const QTextCursor c = plain_->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return static_cast<int>(line_->selectedText().size());
}

void TextBox::setSelLength(int chars)
{
    const int start = selStart();
    if (multiLine_) {
        QTextCursor c = plain_->textCursor();
        c.setPosition(start);
        c.setPosition(std::clamp(start + chars, 0, static_cast<int>(plain_->toPlainText().size())), QTextCursor::KeepAnchor);
        plain_->setTextCursor(c);
    } else {
        line_->setSelection(start, chars);
    }
}

std::string TextBox::selText() const
{
    return multiLine_ ? withCrLf(plain_->textCursor().selectedText()) : toStd(line_->selectedText());
}

void TextBox::selectAll()
{
    if (multiLine_)
        plain_->selectAll();
    else
        line_->selectAll();
}

void TextBox::setLocked(bool l)
{
    locked_ = l;
    if (multiLine_)
        plain_->setReadOnly(l);
    else
        line_->setReadOnly(l);
}

void TextBox::setMaxLength(int chars)
{
    maxLength_ = chars;
}

void TextBox::setCutsWrittenText(bool on)
{
    cutsWrittenText_ = on;
}

void TextBox::setVerticalScrollBar(bool on)
{
    if (multiLine_)
        plain_->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void TextBox::setPasswordChar(bool on)
{
    if (!multiLine_)
        line_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void TextBox::insertRaw(const std::string& t)
{
    if (locked_)
        return;
    if (multiLine_)
        plain_->insertPlainText(withoutCr(t));
    else
        line_->insert(toQ(t));
}

void TextBox::cutSelection()
{
    int code = kKeyCut;
    if (KeyPress)
        KeyPress(code);
    if (code == 0 || locked_)
        return;
    if (code != kKeyCut) {
        // A character left in the cut's place is typed, as it is for the keys.
        if (code >= 32) {
            const auto left = static_cast<char32_t>(code);
            insertRaw(QString::fromUcs4(&left, 1).toStdString());
        }
        return;
    }
    if (multiLine_)
        plain_->cut();
    else
        line_->cut();
}

void TextBox::pasteText(const std::string& t)
{
    if (locked_)
        return;
    std::string filtered = t;
    if (!multiLine_) {
        // A one-line box takes the pasted text up to its first line break.
        const std::size_t br = filtered.find_first_of("\r\n");
        if (br != std::string::npos)
            filtered.resize(br);
    }
    if (filterInsert(filtered))
        insertRaw(filtered);
}

void TextBox::setFont(const Font& f)
{
    Control::setFont(f);
}

void TextBox::setForeColor(Colour c)
{
    Control::setForeColor(c);
}

void TextBox::setBackColor(Colour c)
{
    backColor_ = c;
    QWidget* w = widget();
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, toQColor(c));
    w->setPalette(pal);
}

void TextBox::setBorder(bool on)
{
    if (multiLine_) {
        plain_->setFrameStyle(on ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
        plain_->document()->setDocumentMargin(on ? 4 : 2);
    } else {
        line_->setFrame(on);
    }
}

void TextBox::setScrollBars(bool on)
{
    if (!multiLine_)
        return;
    const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    plain_->setVerticalScrollBarPolicy(policy);
    plain_->setHorizontalScrollBarPolicy(policy);
}

}  // namespace wm::ui
