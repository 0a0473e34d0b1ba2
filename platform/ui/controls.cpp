// The controls other than the text box and the list box: labels, combo boxes, picture boxes,
// buttons, frames, the status bar and the progress bar.
#include "platform/ui/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QSvgRenderer>
#include <QWheelEvent>
#include <QIcon>

#include "platform/ui/form.h"
#include "platform/ui/frame_style.h"
#include "platform/ui/guard.h"
#include "platform/ui/input_router.h"
#include "platform/ui/line_breaks.h"
#include "platform/ui/widget_helpers.h"

namespace wm::ui {

using detail::parentFor;
using detail::toQ;
using detail::toStd;

// ------------------------------------------------------------------ label

namespace {
class ClickLabel : public QLabel {
public:
    ClickLabel(Control* owner, QWidget* parent) : QLabel(parent), owner_(owner) {}
    // Runs when the label's size changes (a wrapping label breaks its lines again).
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        if (resized)
            resized();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLabel::mouseReleaseEvent(e);
        // Click follows MouseUp when the release is over the label.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && owner_->enabled() &&
            owner_->Click)
            runGuarded(owner_->Click);
    }

private:
    Control* owner_;
};
}  // namespace

Label::Label(Form* form, std::string name, Control* container)
    : Control(form, std::move(name), new ClickLabel(this, parentFor(form, container))),
      label_(static_cast<QLabel*>(widget()))
{
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    static_cast<ClickLabel*>(label_)->resized = [this] {
        if (wordWrap_)
            showCaption();
    };
    applyFont();
}

void Label::setCaption(const std::string& c)
{
    caption_ = c;
    showCaption();
    fitCaption();
}

void Label::showCaption()
{
    // A wrapping label shows its caption in lines broken as Japanese text is broken (between
    // phrases, never leaving one character alone), at the width it has; Qt's own wrapping
    // breaks between any two Japanese characters.
    const QString caption = toQ(caption_);
    if (!wordWrap_) {
        label_->setText(caption);
        return;
    }
    const int width = label_->contentsRect().width();
    label_->setText(breakLines(caption, label_->fontMetrics(), std::max(1, width)).join(QChar('\n')));
}

void Label::setAutoSize(bool on)
{
    autoSize_ = on;
    fitCaption();
}

void Label::fitCaption()
{
    if (!autoSize_)
        return;
    const QSize want = label_->sizeHint();
    const QRect now = label_->geometry();
    const int left = align_ == Align::Right ? now.right() + 1 - want.width() : now.left();
    label_->setGeometry(left, now.top(), want.width(), want.height());
}

void Label::setAlignment(Align a)
{
    align_ = a;
    Qt::Alignment h = a == Align::Left ? Qt::AlignLeft : a == Align::Right ? Qt::AlignRight : Qt::AlignHCenter;
    label_->setAlignment(h | Qt::AlignTop);
}

void Label::setWordWrap(bool on)
{
    wordWrap_ = on;
    showCaption();
}

void Label::setBackStyleOpaque(bool on)
{
    opaque_ = on;
    label_->setAutoFillBackground(on);
    applyColours();
}

void Label::setBorder(bool on)
{
    label_->setFrameStyle(on ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
}

void Label::setBackColor(Colour c)
{
    backColor_ = c;
    QPalette pal = label_->palette();
    pal.setColor(QPalette::Window, toQColor(c));
    label_->setPalette(pal);
    label_->setAutoFillBackground(opaque_);
}

void Label::setForeColor(Colour c)
{
    Control::setForeColor(c);
}

void Label::setFont(const Font& f)
{
    Control::setFont(f);
    showCaption();
    fitCaption();
}

// ------------------------------------------------------------------ combo box

namespace {
// A combo box that knows when its current item changes by a step in the closed box (the
// arrow and page keys, the wheel) rather than by a pick in its opened list: the keys and the
// wheel reach the box itself, a pick in the list reaches the list.
class SteppingComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    bool stepping() const { return stepping_; }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QScopedValueRollback<bool> step(stepping_, true);
        QComboBox::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        const QScopedValueRollback<bool> step(stepping_, true);
        QComboBox::wheelEvent(e);
    }

private:
    bool stepping_ = false;
};

// The field of an editable combo box, whose paste by the middle button goes through the box's
// KeyPress like typing does (the keys' paste is the input router's).
class ComboField : public QLineEdit {
public:
    ComboField(ComboBox* box, QWidget* parent) : QLineEdit(parent), box_(box) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::MiddleButton) {
            if (QApplication::clipboard()->supportsSelection())
                runGuarded([this] { box_->pasteText(QApplication::clipboard()->text(QClipboard::Selection).toStdString()); });
            return;
        }
        QLineEdit::mouseReleaseEvent(e);
    }

private:
    ComboBox* box_;
};
}  // namespace

ComboBox::ComboBox(Form* form, std::string name, Control* container, bool editable)
    : Control(form, std::move(name), new SteppingComboBox(parentFor(form, container))),
      combo_(static_cast<QComboBox*>(widget())), editable_(editable)
{
    combo_->setEditable(editable);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    if (editable) {
        combo_->setLineEdit(new ComboField(this, combo_));
        InputRouter::tag(combo_->lineEdit(), this);
        QObject::connect(combo_, &QComboBox::editTextChanged, combo_, [this] {
            if (!quiet_ && Change)
                runGuarded(Change);
        });
    }
    QObject::connect(combo_, &QComboBox::activated, combo_, [this](int) {
        if (!quiet_ && Click)
            runGuarded(Click);
    });
    applyFont();
}

void ComboBox::addItem(const std::string& text, int index)
{
    quiet_ = true;
    const QString keep = combo_->currentText();
    if (index < 0 || index >= combo_->count())
        combo_->addItem(toQ(text));
    else
        combo_->insertItem(index, toQ(text));
    if (editable_)
        combo_->setEditText(keep);
    else if (combo_->count() == 1)
        combo_->setCurrentIndex(-1);
    quiet_ = false;
}

void ComboBox::clear()
{
    quiet_ = true;
    const QString keep = combo_->currentText();
    combo_->clear();
    if (editable_)
        combo_->setEditText(keep);
    quiet_ = false;
}

bool ComboBox::steppedInClosedBox() const
{
    return static_cast<const SteppingComboBox*>(combo_)->stepping();
}

int ComboBox::listCount() const
{
    return combo_->count();
}

std::string ComboBox::list(int index) const
{
    return toStd(combo_->itemText(index));
}

int ComboBox::listIndex() const
{
    if (editable_) {
        const int i = combo_->findText(combo_->currentText(), Qt::MatchExactly);
        return i;
    }
    return combo_->currentIndex();
}

void ComboBox::setListIndex(int index)
{
    quiet_ = true;
    combo_->setCurrentIndex(index);
    quiet_ = false;
    // Setting the index by code reports like a pick, as the program expects of it.
    if (Click)
        Click();
}

std::string ComboBox::text() const
{
    return toStd(combo_->currentText());
}

void ComboBox::setText(const std::string& t)
{
    quiet_ = true;
    if (editable_) {
        combo_->setEditText(toQ(t));
    } else {
        combo_->setCurrentIndex(combo_->findText(toQ(t), Qt::MatchExactly));
    }
    quiet_ = false;
}

void ComboBox::setLocked(bool l)
{
    locked_ = l;
    if (QLineEdit* edit = combo_->lineEdit())
        edit->setReadOnly(l);
}

void ComboBox::pasteText(const std::string& t)
{
    QLineEdit* edit = combo_->lineEdit();
    if (!edit || locked_)
        return;
    std::string pasted = t.substr(0, t.find_first_of("\r\n"));
    if (filterInsert(pasted))
        edit->insert(toQ(pasted));
}

void ComboBox::setFont(const Font& f)
{
    Control::setFont(f);
}

void ComboBox::setForeColor(Colour c)
{
    Control::setForeColor(c);
}

// ------------------------------------------------------------------ picture box

namespace {
class PictureWidget : public QWidget {
public:
    explicit PictureWidget(QWidget* parent) : QWidget(parent) {}
    void setSvg(const std::string& svg)
    {
        svg_ = QByteArray::fromStdString(svg);
        cache_ = QIcon();
        update();
    }
    bool hasSvg() const { return !svg_.isEmpty(); }
    bool border = false;
    QColor back;
    Control* owner = nullptr;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Click follows MouseUp when the release is over the picture.
        if (owner && isVisible() && rect().contains(e->position().toPoint()) && owner->enabled() && owner->Click)
            runGuarded(owner->Click);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (back.isValid())
            p.fillRect(rect(), back);
        if (!svg_.isEmpty()) {
            const qreal dpr = devicePixelRatioF();
            if (cache_.isNull() || cacheSize_ != size()) {
                QPixmap pm(size() * dpr);
                pm.setDevicePixelRatio(dpr);
                pm.fill(Qt::transparent);
                QPainter sp(&pm);
                QSvgRenderer r(svg_);
                r.render(&sp, QRectF(QPointF(0, 0), QSizeF(size())));
                sp.end();
                cache_ = QIcon(pm);
                cacheSize_ = size();
            }
            // Disabled pictures show their greyed form.
            cache_.paint(&p, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        }
        if (border) {
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    QByteArray svg_;
    QIcon cache_;
    QSize cacheSize_;
};
}  // namespace

PictureBox::PictureBox(Form* form, std::string name, Control* container)
    : Control(form, std::move(name), new PictureWidget(parentFor(form, container)))
{
    static_cast<PictureWidget*>(widget())->owner = this;
}

void PictureBox::setPictureSvg(const std::string& svg)
{
    static_cast<PictureWidget*>(widget())->setSvg(svg);
}

bool PictureBox::hasPicture() const
{
    return static_cast<PictureWidget*>(widget())->hasSvg();
}

void PictureBox::setBorder(bool on)
{
    static_cast<PictureWidget*>(widget())->border = on;
    widget()->update();
}

void PictureBox::setBackColor(Colour c)
{
    backColor_ = c;
    static_cast<PictureWidget*>(widget())->back = toQColor(c);
    widget()->update();
}

// ------------------------------------------------------------------ buttons

namespace {
// A command button is drawn as the default while it has the focus, and the window's default
// button is drawn so again once the focus has left the command buttons (Form::drawDefaultFrame).
// The button drawn as the default takes Enter itself: Enter presses the button that has the focus.
class CommandWidget : public QPushButton {
public:
    CommandWidget(Form* form, QWidget* parent) : QPushButton(parent), form_(form) {}

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        QPushButton::focusInEvent(e);
        redrawDefault();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QPushButton::focusOutEvent(e);
        redrawDefault();
    }

private:
    void redrawDefault()
    {
        if (form_)
            form_->drawDefaultFrame();
    }
    Form* form_;
};
}  // namespace

CommandButton::CommandButton(Form* form, std::string name, Control* container)
    : Control(form, std::move(name), new CommandWidget(form, parentFor(form, container))),
      button_(static_cast<QPushButton*>(widget()))
{
    // Not Qt's auto-default, which draws a focused button as the default without taking the
    // frame from the window's default button: the window draws the one frame (above).
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, button_, [this] {
        if (Click)
            runGuarded(Click);
    });
    applyFont();
}

void CommandButton::setCaption(const std::string& c)
{
    caption_ = c;
    button_->setText(toQ(c));
}

void CommandButton::setDefault(bool on)
{
    default_ = on;
    button_->setProperty("wmDefault", on);
    if (form_)
        form_->drawDefaultFrame();
    else
        drawAsDefault(on);
}

void CommandButton::drawAsDefault(bool on)
{
    button_->setDefault(on);
}

bool CommandButton::drawnAsDefault() const
{
    return button_->isDefault();
}

void CommandButton::setCancel(bool on)
{
    button_->setProperty("wmCancel", on);
}

void CommandButton::press()
{
    if (enabled_ && visible_ && (!form_ || form_->enabled()) && Click)
        Click();
}

CheckBox::CheckBox(Form* form, std::string name, Control* container)
    : Control(form, std::move(name), new QCheckBox(parentFor(form, container))),
      box_(static_cast<QCheckBox*>(widget()))
{
    QObject::connect(box_, &QCheckBox::stateChanged, box_, [this](int) {
        if (!quiet_ && Click)
            runGuarded(Click);
    });
    applyFont();
}

void CheckBox::setCaption(const std::string& c)
{
    caption_ = c;
    box_->setText(toQ(c));
}

int CheckBox::value() const
{
    return box_->isChecked() ? 1 : 0;
}

void CheckBox::setValue(int v)
{
    const bool before = box_->isChecked();
    const bool wasQuiet = quiet_;
    quiet_ = true;
    box_->setChecked(v != 0);
    quiet_ = wasQuiet;
    // Click runs here, after Qt has returned, so its exception reaches the writer.
    if (box_->isChecked() != before && !quiet_ && Click)
        Click();
}

namespace {
// A group of option buttons is one tab stop, and Tab lands on the selected button of the
// group: while one is selected, the others take the focus only by a click.
void updateOptionTabStops(QWidget* parent)
{
    if (!parent)
        return;
    const auto group = parent->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    bool anySelected = false;
    for (const QRadioButton* r : group)
        anySelected = anySelected || (r->autoExclusive() && r->isChecked());
    for (QRadioButton* r : group)
        if (r->autoExclusive())
            r->setFocusPolicy(!anySelected || r->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}
}  // namespace

OptionButton::OptionButton(Form* form, std::string name, Control* container)
    : Control(form, std::move(name), new QRadioButton(parentFor(form, container))),
      radio_(static_cast<QRadioButton*>(widget()))
{
    QObject::connect(radio_, &QRadioButton::toggled, radio_, [this](bool on) {
        updateOptionTabStops(radio_->parentWidget());
        if (on && !quiet_ && Click)
            runGuarded(Click);
    });
    applyFont();
}

void OptionButton::setCaption(const std::string& c)
{
    caption_ = c;
    radio_->setText(toQ(c));
}

bool OptionButton::value() const
{
    return radio_->isChecked();
}

void OptionButton::setValue(bool v)
{
    const bool before = radio_->isChecked();
    const bool wasQuiet = quiet_;
    quiet_ = true;
    radio_->setChecked(v);
    quiet_ = wasQuiet;
    // Click runs here, after Qt has returned, so its exception reaches the writer.
    if (v && !before && !quiet_ && Click)
        Click();
}

// ------------------------------------------------------------------ frame, status, progress

Frame::Frame(Form* form, std::string name, Control* container)
    : Control(form, std::move(name), new QGroupBox(parentFor(form, container))),
      box_(static_cast<QGroupBox*>(widget()))
{
    if (QStyle* style = detail::frameStyle())
        box_->setStyle(style);
    applyFont();
}

void Frame::setCaption(const std::string& c)
{
    caption_ = c;
    box_->setTitle(toQ(c));
}

namespace {
class StatusWidget : public QFrame {
public:
    explicit StatusWidget(QWidget* parent) : QFrame(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
    }
    QLabel* label;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QFrame::resizeEvent(e);
        // The text takes the bar's whole height: a Japanese line is as tall as the bar.
        label->setGeometry(rect().adjusted(4, 0, -4, 0));
    }
};
}  // namespace

StatusBar::StatusBar(Form* form, std::string name) : Control(form, std::move(name), new StatusWidget(parentFor(form, nullptr)))
{
    applyFont();
}

void StatusBar::setText(const std::string& t)
{
    text_ = t;
    static_cast<StatusWidget*>(widget())->label->setText(toQ(t));
}

ProgressBar::ProgressBar(Form* form, std::string name, Control* container)
    : Control(form, std::move(name), new QProgressBar(parentFor(form, container))),
      bar_(static_cast<QProgressBar*>(widget()))
{
    bar_->setTextVisible(false);
    bar_->setRange(0, 100);
    bar_->setValue(0);
}

int ProgressBar::min() const { return bar_->minimum(); }
int ProgressBar::max() const { return bar_->maximum(); }
int ProgressBar::value() const { return bar_->value(); }
void ProgressBar::setMin(int v) { bar_->setMinimum(v); }
void ProgressBar::setMax(int v) { bar_->setMaximum(v); }
void ProgressBar::setValue(int v)
{
    if (v == bar_->value())
        return;
    bar_->setValue(v);
    // Qt paints a bar at once only when it judges the step visible, and while a long loop
    // runs between yields that judgement lets the bar lag far behind its value: the new
    // value is painted with the other pending paints at the next yield instead.
    bar_->update();
}

}  // namespace wm::ui
