// The list box: rows of one height, a horizontal extent, and a sizing border the user can drag.
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <functional>

#include "platform/ui/cached_scroll_bar.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/guard.h"
#include "platform/ui/input_router.h"
#include "platform/ui/widget_helpers.h"

namespace wm::ui {

using detail::parentFor;
using detail::toQ;
using detail::toStd;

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

// The list itself. It chooses one row, and the row it shows as current is the row chosen:
// Qt makes the first row current, unchosen, as the list takes the focus, and moves from there
// without choosing; here a move key on a list with no row chosen chooses a row at once (Home
// and End the first and last, the others the current row), and every key that changes the
// choice reports it as the user's.
class ListBoxView : public QListWidget {
public:
    ListBoxView(ListBox* owner, QWidget* parent) : QListWidget(parent), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (const int row = rowChosenFromNothing(e); row >= 0) {
            e->accept();
            runGuarded([this, row] { owner_->keyChoseRow(row); });
            return;
        }
        QListWidget::keyPressEvent(e);
        // A key that chose a row without moving to it (Space) reports it too.
        runGuarded([this] { owner_->keyChoseRow(owner_->listIndex()); });
    }

private:
    // The row a move key chooses in a list with no row chosen yet; -1 for any other key.
    int rowChosenFromNothing(const QKeyEvent* e) const
    {
        if (count() == 0 || !selectedItems().isEmpty() || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return -1;
        switch (e->key()) {
        case Qt::Key_Home: return 0;
        case Qt::Key_End: return count() - 1;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: return std::max(0, currentRow());
        default: return -1;
        }
    }
    ListBox* owner_;
};

namespace {
// Rows of one height, as wide as the widest row's text up to the list's horizontal extent:
// the list scrolls sideways only when a row is wider than the list, and then no farther
// than the extent.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(const int* height, std::function<int()> width, QObject* parent)
        : QStyledItemDelegate(parent), height_(height), width_(std::move(width)) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (*height_ > 0)
            s.setHeight(*height_);
        s.setWidth(width_());
        return s;
    }

private:
    const int* height_;
    std::function<int()> width_;
};
}  // namespace

int ListBox::rowWidthPixels() const
{
    if (widest_ < 0) {
        const QFontMetrics fm(list_->font());
        int widest = 0;
        for (int i = 0; i < list_->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(list_->item(i)->text()));
        // The text's margins in a row, as the row draws them.
        const int margin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
        widest_ = widest + 2 * margin;
    }
    return std::min(widest_, extent_);
}

ListBox::ListBox(Form* form, std::string name, Control* container)
    : Control(form, std::move(name), new ListBoxFrame(this, parentFor(form, container))),
      list_(new ListBoxView(this, widget()))
{
    list_->setVerticalScrollBar(new CachedScrollBar(Qt::Vertical, list_));
    list_->setHorizontalScrollBar(new CachedScrollBar(Qt::Horizontal, list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    list_->viewport()->setMouseTracking(true);
    list_->setItemDelegate(new RowDelegate(&itemHeight_, [this] { return rowWidthPixels(); }, list_));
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
        // A press on a row is reported by `pressed` below; keys come here. A row made current
        // without being chosen (as the list takes the focus) is no change.
        if (QApplication::mouseButtons() != Qt::NoButton || row < 0 || !list_->item(row)->isSelected())
            return;
        runGuarded([this, row] { userRowChanged(row); });
    });
    QObject::connect(list_, &QListWidget::pressed, list_, [this](const QModelIndex& idx) {
        if (QApplication::mouseButtons() & Qt::LeftButton) {
            lastIndex_ = -2;  // a click on a row always reports, also on the row already chosen
            runGuarded([this, row = idx.row()] { userRowChanged(row); });
        }
    });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, [this](QListWidgetItem*) {
        if (DblClick)
            runGuarded(DblClick);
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

void ListBox::keyChoseRow(int row)
{
    if (row < 0) {
        lastIndex_ = -1;  // nothing is chosen: the next row chosen is a change
        return;
    }
    if (list_->currentRow() != row || !list_->item(row)->isSelected()) {
        lastIndex_ = -1;  // nothing was chosen, so this row is a change
        list_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        list_->scrollToItem(list_->item(row));
    }
    userRowChanged(row);
}

void ListBox::addItem(const std::string& text, int index)
{
    widest_ = -1;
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
    widest_ = -1;
    settingIndex_ = true;
    // Qt moves the current row off a row being removed onto its neighbour and, in a list that
    // chooses one row, chooses that neighbour: an entry the user never chose. The row removed
    // takes the current row with it, so that a chosen row removed leaves nothing chosen; any
    // other chosen row stays chosen where it now stands.
    if (list_->currentRow() == index)
        list_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    delete list_->takeItem(index);
    lastIndex_ = listIndex();
    settingIndex_ = false;
}

void ListBox::clear()
{
    widest_ = -1;
    settingIndex_ = true;
    list_->clear();
    // Qt lays a list out again only later (and not at all while it is hidden), so its scroll
    // bar keeps its value through a clear, and the rows filled in next would show from where
    // the old ones had been scrolled to. A cleared list starts at its first row.
    list_->verticalScrollBar()->setValue(0);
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
    if (QListWidgetItem* it = list_->item(index)) {
        it->setText(toQ(text));
        widest_ = -1;
        list_->doItemsLayout();
    }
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

void ListBox::settleGeometry() const
{
    // A window not shown yet has its sizes but has not laid out its inner widgets: Qt keeps
    // their resize events until the first show. Deliver them now, outside in, so the client
    // area is measured as it will be shown (a form's load step sizes things from it).
    for (QWidget* w : {widget(), static_cast<QWidget*>(list_)}) {
        if (!w || !w->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent e(w->size(), QSize());
        QCoreApplication::sendEvent(w, &e);
    }
    // The list inside the frame takes the frame's size.
    static_cast<ListBoxFrame*>(widget())->relayout();
}

int ListBox::clientWidthPixels() const
{
    settleGeometry();
    return list_->viewport()->width();
}

int ListBox::clientHeightPixels() const
{
    settleGeometry();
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
    widest_ = -1;
}

void ListBox::setForeColor(Colour c)
{
    Control::setForeColor(c);
    list_->setPalette(widget()->palette());
}

}  // namespace wm::ui
