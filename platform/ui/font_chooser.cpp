/*
 * Runs a modal font dialog built from a FontDialogRequest and returns the user's font and colour,
 * or nothing when cancelled. The dialog has an editable family box, a size box from 1 to 144 in
 * half-point steps, four style check boxes and a colour list with swatches. Every edit calls
 * updatePreview, which reads the whole current state through choice() and restyles the sample
 * label. An event filter on the family box and its line edit makes Enter accept the dialog.
 */
#include "platform/ui/font_chooser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/activation.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_owner.h"

namespace wm::ui {

namespace {

// Builds a 16×12 pixmap filled with the colour, used as the icon beside each named entry in the
// colour list.
QIcon swatch(Colour c)
{
    QPixmap pm(16, 12);
    pm.fill(toQColor(c));
    return QIcon(pm);
}

class FontChooser : public QDialog {
public:
    explicit FontChooser(const FontDialogRequest& r, QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("フォント"));
        auto* form = new QFormLayout;
        family_ = new QFontComboBox(this);
        family_->setEditable(true);
        // The box is editable, so a stored name this machine lacks still stands as the field's
        // text.
        family_->setCurrentText(QString::fromStdString(r.initial.font.name));
        // Enter in the name field is the OK button's, with the name as it stands there.
        family_->installEventFilter(this);
        family_->lineEdit()->installEventFilter(this);
        size_ = new QDoubleSpinBox(this);
        size_->setRange(1, 144);
        size_->setDecimals(1);
        size_->setSingleStep(0.5);
        size_->setValue(r.initial.font.size);
        bold_ = new QCheckBox(QStringLiteral("太字"), this);
        italic_ = new QCheckBox(QStringLiteral("斜体"), this);
        strike_ = new QCheckBox(QStringLiteral("取り消し線"), this);
        underline_ = new QCheckBox(QStringLiteral("下線"), this);
        bold_->setChecked(r.initial.font.bold);
        italic_->setChecked(r.initial.font.italic);
        strike_->setChecked(r.initial.font.strikethrough);
        underline_->setChecked(r.initial.font.underline);
        colour_ = new QComboBox(this);
        // colours_ keeps the same order as the combo items, so an item index is also an index into
        // this vector.
        colours_ = r.colours;
        if (colours_.empty())
            colours_.emplace_back(r.initial.colour, "");
        // Falls back to the first entry when the initial colour is not listed; with duplicates the
        // last match wins, e.g. red, blue, red with initial red selects index 2.
        int current = 0;
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            colour_->addItem(swatch(colours_[i].first), QString::fromStdString(colours_[i].second));
            if (colours_[i].first == r.initial.colour)
                current = static_cast<int>(i);
        }
        colour_->setCurrentIndex(current);
        preview_ = new QLabel(QStringLiteral("AaBbYyZz あア亜"), this);
        preview_->setMinimumHeight(48);
        form->addRow(QStringLiteral("フォント名:"), family_);
        form->addRow(QStringLiteral("サイズ:"), size_);
        form->addRow(QStringLiteral("スタイル:"), bold_);
        form->addRow(QString(), italic_);
        form->addRow(QStringLiteral("文字飾り:"), strike_);
        form->addRow(QString(), underline_);
        form->addRow(QStringLiteral("色:"), colour_);
        form->addRow(QStringLiteral("サンプル:"), preview_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
        drawButtonsPlain(*buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* top = new QVBoxLayout(this);
        top->addLayout(form);
        top->addWidget(buttons);
        // The signals are connected only after every widget exists, because updatePreview reads
        // all of them through choice(); earlier setValue and setChecked calls therefore raise no
        // preview updates.
        for (QCheckBox* b : {bold_, italic_, strike_, underline_})
            connect(b, &QCheckBox::toggled, this, [this] { updatePreview(); });
        connect(family_, &QFontComboBox::currentTextChanged, this, [this] { updatePreview(); });
        connect(size_, &QDoubleSpinBox::valueChanged, this, [this] { updatePreview(); });
        connect(colour_, &QComboBox::currentIndexChanged, this, [this] { updatePreview(); });
        // Draws the sample once for the initial values, since no signal has fired yet.
        updatePreview();
    }

    FontChoice choice() const
    {
        FontChoice c;
        c.font.name = family_->currentText().toStdString();
        c.font.size = size_->value();
        c.font.bold = bold_->isChecked();
        c.font.italic = italic_->isChecked();
        c.font.strikethrough = strike_->isChecked();
        c.font.underline = underline_->isChecked();
        // A current index of -1 (no item selected) maps to the first entry rather than indexing
        // out of range.
        c.colour = colours_[static_cast<std::size_t>(std::max(0, colour_->currentIndex()))].first;
        return c;
    }

protected:
    // The field's own Enter rewrites a name it holds selected whole (as Tab and Shift+Tab leave
    // it) to the list's current font, a font this machine has, and keeps the key from the OK
    // button. A stored name this machine lacks stays the name until the user picks another, so
    // Enter presses OK before the field sees the key (the opened list takes its keys itself).
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && !family_->view()->isVisible()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                accept();
                return true;
            }
        }
        // Keys other than Enter, and all keys while the list is open, go on to the dialog's
        // default handling.
        return QDialog::eventFilter(watched, event);
    }

private:
    void updatePreview()
    {
        const FontChoice c = choice();
        QFont f(QString::fromStdString(c.font.name));
        f.setPointSizeF(c.font.size);
        f.setBold(c.font.bold);
        f.setItalic(c.font.italic);
        f.setStrikeOut(c.font.strikethrough);
        f.setUnderline(c.font.underline);
        preview_->setFont(f);
        QPalette pal = preview_->palette();
        // The sample's text colour comes from the WindowText role, so the chosen colour is applied
        // through a copy of the label's palette.
        pal.setColor(QPalette::WindowText, toQColor(c.colour));
        preview_->setPalette(pal);
    }

    QFontComboBox* family_;
    QDoubleSpinBox* size_;
    QCheckBox *bold_, *italic_, *strike_, *underline_;
    QComboBox* colour_;
    QLabel* preview_;
    // Pairs of colour and display label, copied from the request.
    std::vector<std::pair<Colour, std::string>> colours_;
};

}  // namespace

std::optional<FontChoice> runFontChooser(const FontDialogRequest& request, QWidget* owner)
{
    ActivationReturn back;
    // The dialog gets no Qt parent; its owner is attached through setWindowOwner, and back is
    // handed the dialog before it runs.
    FontChooser dlg(request, nullptr);
    setWindowOwner(&dlg, owner);
    back.box(&dlg);
    // Cancel, Esc and closing the window all give a result other than Accepted.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read after exec returns, while the dialog's widgets still exist.
    return dlg.choice();
}

}  // namespace wm::ui
