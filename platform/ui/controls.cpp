#include "platform/ui/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QIcon>

#include "platform/ui/form.h"
#include "platform/ui/input_router.h"

namespace wm::ui {

namespace {

QWidget* parentFor(Form* form, Control* container)
{
    if (container)
        return container->widget();
    return form ? form->client() : nullptr;
}

std::string toStd(const QString& s)
{
    return s.toStdString();
}

QString toQ(const std::string& s)
{
    return QString::fromStdString(s);
}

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

// A one-line editor whose paste (context menu, middle button) goes through the text box's
// KeyPress like typing does.
class LineEdit : public QLineEdit {
public:
    LineEdit(TextBox* box, QWidget* parent) : QLineEdit(parent), box_(box) {}

protected:
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        QMenu* menu = createStandardContextMenu();
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QLatin1String("edit-paste")) {
                a->disconnect();
                connect(a, &QAction::triggered, this, [this] { box_->pasteText(QApplication::clipboard()->text().toStdString()); });
            }
        }
        menu->exec(e->globalPos());
        delete menu;
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::MiddleButton) {
            if (QApplication::clipboard()->supportsSelection() && !isReadOnly())
                box_->pasteText(QApplication::clipboard()->text(QClipboard::Selection).toStdString());
            return;
        }
        QLineEdit::mouseReleaseEvent(e);
    }

private:
    TextBox* box_;
};

class PlainEdit : public QPlainTextEdit {
public:
    PlainEdit(TextBox* box, QWidget* parent) : QPlainTextEdit(parent), box_(box) {}

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source && source->hasText())
            box_->pasteText(source->text().toStdString());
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
        QObject::connect(plain_, &QPlainTextEdit::textChanged, plain_, [this] { textEdited(); });
    } else {
        line_ = static_cast<QLineEdit*>(widget());
        QObject::connect(line_, &QLineEdit::textChanged, line_, [this] { textEdited(); });
    }
    applyFont();
}

std::string TextBox::text() const
{
    return multiLine_ ? withCrLf(plain_->toPlainText()) : toStd(line_->text());
}

void TextBox::setText(const std::string& t)
{
    if (multiLine_)
        plain_->setPlainText(withoutCr(t));
    else
        line_->setText(toQ(t));
    // Qt says nothing when the text stays the same; textEdited() fires Change otherwise.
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
    if (!multiLine_)
        line_->setMaxLength(chars > 0 ? chars : 32767 * 1024);
}

void TextBox::setPasswordChar(bool on)
{
    if (!multiLine_)
        line_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

bool TextBox::filterInsert(std::string& inserted)
{
    if (!KeyPress)
        return !inserted.empty();
    const QString in = toQ(inserted);
    QString out;
    for (const char32_t cp : in.toUcs4()) {
        int code = static_cast<int>(cp);
        KeyPress(code);
        if (code == 0)
            continue;
        if (code < 32 && code != kKeyTab)
            continue;  // a control code typed over a character inserts nothing
        out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    }
    inserted = out.toStdString();
    return !out.isEmpty();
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

// ------------------------------------------------------------------ label

namespace {
class ClickLabel : public QLabel {
public:
    ClickLabel(Control* owner, QWidget* parent) : QLabel(parent), owner_(owner) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLabel::mouseReleaseEvent(e);
        // Click follows MouseUp when the release is over the label.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && owner_->enabled() &&
            owner_->Click)
            owner_->Click();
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
    applyFont();
}

void Label::setCaption(const std::string& c)
{
    caption_ = c;
    label_->setText(toQ(c));
}

void Label::setAlignment(Align a)
{
    Qt::Alignment h = a == Align::Left ? Qt::AlignLeft : a == Align::Right ? Qt::AlignRight : Qt::AlignHCenter;
    label_->setAlignment(h | Qt::AlignTop);
}

void Label::setWordWrap(bool on)
{
    label_->setWordWrap(on);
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
}

// ------------------------------------------------------------------ list box

// The list's frame: a thin sizing border the user can drag, around the list itself.
class ListBoxFrame : public QFrame {
public:
    ListBoxFrame(ListBox* owner, QWidget* parent) : QFrame(parent), owner_(owner)
    {
        setMouseTracking(true);
    }
    void setBorder(int px)
    {
        border_ = px;
        relayout();
    }
    void relayout()
    {
        if (inner)
            inner->setGeometry(border_, border_, std::max(0, width() - 2 * border_), std::max(0, height() - 2 * border_));
    }
    QListWidget* inner = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QFrame::resizeEvent(e);
        relayout();
    }
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        if (border_ == 0)
            return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    int edgesAt(QPoint pos) const
    {
        int e = 0;
        if (pos.x() < border_)
            e |= 1;  // left
        if (pos.x() >= width() - border_)
            e |= 2;  // right
        if (pos.y() < border_)
            e |= 4;  // top
        if (pos.y() >= height() - border_)
            e |= 8;  // bottom
        return e;
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        dragEdges_ = border_ > 0 && e->button() == Qt::LeftButton ? edgesAt(e->position().toPoint()) : 0;
        startGlobal_ = e->globalPosition().toPoint();
        startGeom_ = geometry();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!dragEdges_) {
            const int edges = border_ > 0 ? edgesAt(e->position().toPoint()) : 0;
            if ((edges & 3) && (edges & 12))
                setCursor(((edges & 1) == (edges >> 2 & 1)) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
            else if (edges & 3)
                setCursor(Qt::SizeHorCursor);
            else if (edges & 12)
                setCursor(Qt::SizeVerCursor);
            else
                unsetCursor();
            return;
        }
        const QPoint d = e->globalPosition().toPoint() - startGlobal_;
        QRect g = startGeom_;
        if (dragEdges_ & 1)
            g.setLeft(std::min(g.right() - 2 * border_, g.left() + d.x()));
        if (dragEdges_ & 2)
            g.setRight(std::max(g.left() + 2 * border_, g.right() + d.x()));
        if (dragEdges_ & 4)
            g.setTop(std::min(g.bottom() - 2 * border_, g.top() + d.y()));
        if (dragEdges_ & 8)
            g.setBottom(std::max(g.top() + 2 * border_, g.bottom() + d.y()));
        setGeometry(g);
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragEdges_ = 0; }

private:
    ListBox* owner_;
    int border_ = 0;
    int dragEdges_ = 0;
    QPoint startGlobal_;
    QRect startGeom_;
};

namespace {
// Rows of one height, as wide as the list's horizontal extent.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(const int* height, const int* extent, QObject* parent)
        : QStyledItemDelegate(parent), height_(height), extent_(extent) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (*height_ > 0)
            s.setHeight(*height_);
        if (*extent_ > s.width())
            s.setWidth(*extent_);
        return s;
    }

private:
    const int* height_;
    const int* extent_;
};
}  // namespace

ListBox::ListBox(Form* form, std::string name, Control* container)
    : Control(form, std::move(name), new ListBoxFrame(this, parentFor(form, container))),
      list_(new QListWidget(widget()))
{
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    list_->viewport()->setMouseTracking(true);
    list_->setItemDelegate(new RowDelegate(&itemHeight_, &extent_, list_));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    InputRouter::tag(list_, this);
    InputRouter::tag(list_->viewport(), this);
    widget()->setFocusProxy(list_);
    static_cast<ListBoxFrame*>(widget())->inner = list_;
    static_cast<ListBoxFrame*>(widget())->relayout();
    list_->show();
    QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this](int row) {
        if (settingIndex_)
            return;
        // A press on a row is reported by `pressed` below; keys come here.
        if (QApplication::mouseButtons() != Qt::NoButton)
            return;
        userRowChanged(row);
    });
    QObject::connect(list_, &QListWidget::pressed, list_, [this](const QModelIndex& idx) {
        if (QApplication::mouseButtons() & Qt::LeftButton) {
            lastIndex_ = -2;  // a click on a row always reports, also on the row already chosen
            userRowChanged(idx.row());
        }
    });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, [this](QListWidgetItem*) {
        if (DblClick)
            DblClick();
    });
    applyFont();
}

void ListBox::userRowChanged(int row)
{
    if (row < 0 || row == lastIndex_)
        return;
    lastIndex_ = row;
    if (Click)
        Click();
}

void ListBox::addItem(const std::string& text, int index)
{
    settingIndex_ = true;
    auto* item = new QListWidgetItem(toQ(text));
    if (sorted_ && index < 0) {
        int pos = 0;
        while (pos < list_->count() && !less_(text, list_->item(pos)->text().toStdString()))
            ++pos;
        list_->insertItem(pos, item);
    } else if (index < 0 || index >= list_->count()) {
        list_->addItem(item);
    } else {
        list_->insertItem(index, item);
    }
    settingIndex_ = false;
}

void ListBox::removeItem(int index)
{
    if (index < 0 || index >= list_->count())
        return;
    settingIndex_ = true;
    delete list_->takeItem(index);
    lastIndex_ = list_->currentRow();
    settingIndex_ = false;
}

void ListBox::clear()
{
    settingIndex_ = true;
    list_->clear();
    lastIndex_ = -1;
    settingIndex_ = false;
}

int ListBox::listCount() const
{
    return list_->count();
}

std::string ListBox::list(int index) const
{
    const QListWidgetItem* it = list_->item(index);
    return it ? toStd(it->text()) : std::string();
}

void ListBox::setList(int index, const std::string& text)
{
    if (QListWidgetItem* it = list_->item(index))
        it->setText(toQ(text));
}

int ListBox::listIndex() const
{
    const auto sel = list_->selectedItems();
    return sel.isEmpty() ? -1 : list_->row(sel.first());
}

void ListBox::setListIndex(int index)
{
    if (index < -1 || index >= list_->count())
        return;
    const int before = listIndex();
    settingIndex_ = true;
    if (index < 0) {
        list_->clearSelection();
        list_->setCurrentRow(-1);
    } else {
        list_->setCurrentRow(index);
        list_->item(index)->setSelected(true);
    }
    settingIndex_ = false;
    lastIndex_ = index;
    if (index != before && Click)
        Click();
}

int ListBox::topIndex() const
{
    const QModelIndex idx = list_->indexAt(QPoint(1, 1));
    return idx.isValid() ? idx.row() : 0;
}

void ListBox::setTopIndex(int index)
{
    if (QListWidgetItem* it = list_->item(index))
        list_->scrollToItem(it, QAbstractItemView::PositionAtTop);
}

void ListBox::setSorted(std::function<bool(const std::string&, const std::string&)> less)
{
    sorted_ = static_cast<bool>(less);
    less_ = std::move(less);
}

int ListBox::findExact(const std::string& text) const
{
    const QString t = toQ(text);
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->text().compare(t, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ListBox::itemHeightPixels() const
{
    if (itemHeight_ > 0)
        return itemHeight_;
    return QFontMetrics(list_->font()).height();
}

void ListBox::setItemHeightPixels(int px)
{
    itemHeight_ = std::max(1, px);
    list_->reset();
    list_->doItemsLayout();
}

void ListBox::setHorizontalExtentPixels(int px)
{
    extent_ = std::max(0, px);
    list_->reset();
    list_->doItemsLayout();
}

int ListBox::clientWidthPixels() const
{
    return list_->viewport()->width();
}

int ListBox::clientHeightPixels() const
{
    return list_->viewport()->height();
}

int ListBox::itemFromPoint(int xPixels, int yPixels) const
{
    const QModelIndex idx = list_->indexAt(QPoint(xPixels, yPixels));
    return idx.isValid() ? idx.row() : -1;
}

void ListBox::setSizingBorder(bool on)
{
    sizingBorder_ = on;
    static_cast<ListBoxFrame*>(widget())->setBorder(on ? 4 : 0);
}

void ListBox::setFont(const Font& f)
{
    Control::setFont(f);
    list_->setFont(widget()->font());
}

void ListBox::setForeColor(Colour c)
{
    Control::setForeColor(c);
    list_->setPalette(widget()->palette());
}

// ------------------------------------------------------------------ combo box

ComboBox::ComboBox(Form* form, std::string name, Control* container, bool editable)
    : Control(form, std::move(name), new QComboBox(parentFor(form, container))),
      combo_(static_cast<QComboBox*>(widget())), editable_(editable)
{
    combo_->setEditable(editable);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    if (editable) {
        InputRouter::tag(combo_->lineEdit(), this);
        QObject::connect(combo_, &QComboBox::editTextChanged, combo_, [this] {
            if (!quiet_ && Change)
                Change();
        });
    }
    QObject::connect(combo_, &QComboBox::activated, combo_, [this](int) {
        if (!quiet_ && Click)
            Click();
    });
    applyFont();
}

void ComboBox::addItem(const std::string& text)
{
    quiet_ = true;
    const QString keep = combo_->currentText();
    combo_->addItem(toQ(text));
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
            owner->Click();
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

CommandButton::CommandButton(Form* form, std::string name, Control* container)
    : Control(form, std::move(name), new QPushButton(parentFor(form, container))),
      button_(static_cast<QPushButton*>(widget()))
{
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, button_, [this] {
        if (Click)
            Click();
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
    button_->setDefault(on);
    button_->setProperty("wmDefault", on);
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
            Click();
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
    box_->setChecked(v != 0);  // stateChanged fires Click when it changes
}

OptionButton::OptionButton(Form* form, std::string name, Control* container)
    : Control(form, std::move(name), new QRadioButton(parentFor(form, container))),
      radio_(static_cast<QRadioButton*>(widget()))
{
    QObject::connect(radio_, &QRadioButton::toggled, radio_, [this](bool on) {
        if (on && !quiet_ && Click)
            Click();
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
    radio_->setChecked(v);
}

// ------------------------------------------------------------------ frame, status, progress

Frame::Frame(Form* form, std::string name, Control* container)
    : Control(form, std::move(name), new QGroupBox(parentFor(form, container))),
      box_(static_cast<QGroupBox*>(widget()))
{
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
        label->setGeometry(rect().adjusted(4, 1, -4, -1));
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
void ProgressBar::setValue(int v) { bar_->setValue(v); }

}  // namespace wm::ui
