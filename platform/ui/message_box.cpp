#include "platform/ui/message_box.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/line_breaks.h"

namespace wm::ui {

namespace {

// The buttons of a style, with their answers.
std::vector<std::pair<int, QString>> buttonsOf(int buttons)
{
    switch (buttons) {
    case mb::OKCancel: return {{mb::OK, "OK"}, {mb::Cancel, "キャンセル"}};
    case mb::AbortRetryIgnore: return {{mb::Abort, "中止(&A)"}, {mb::Retry, "再試行(&R)"}, {mb::Ignore, "無視(&I)"}};
    case mb::YesNoCancel: return {{mb::Yes, "はい(&Y)"}, {mb::No, "いいえ(&N)"}, {mb::Cancel, "キャンセル"}};
    case mb::YesNo: return {{mb::Yes, "はい(&Y)"}, {mb::No, "いいえ(&N)"}};
    case mb::RetryCancel: return {{mb::Retry, "再試行(&R)"}, {mb::Cancel, "キャンセル"}};
    default: return {{mb::OK, "OK"}};
    }
}

QStyle::StandardPixmap iconOf(int icon)
{
    switch (icon) {
    case mb::Critical: return QStyle::SP_MessageBoxCritical;
    case mb::Question: return QStyle::SP_MessageBoxQuestion;
    case mb::Exclamation: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

}  // namespace

MessageBoxDialog::MessageBoxDialog(const MessageBoxRequest& r)
    : QDialog(nullptr), answer_(r.buttons() == mb::YesNo ? mb::No : mb::Cancel)
{
    setWindowTitle(QString::fromStdString(r.title));
    setModal(true);
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);

    if (r.icon() != 0) {
        auto* icon = new QLabel(this);
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(iconOf(r.icon()), nullptr, this).pixmap(size, size));
        grid->addWidget(icon, 0, 0, Qt::AlignTop);
    }
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setText(breakLines(QString::fromStdString(r.text), text_->fontMetrics(), maxLineWidth()).join(QChar('\n')));
    grid->addWidget(text_, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);

    auto* row = new QHBoxLayout;
    row->addStretch();
    const auto buttons = buttonsOf(r.buttons());
    const std::size_t defaultIndex = (r.style & mb::DefaultButton3) ? 2 : (r.style & mb::DefaultButton2) ? 1 : 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* b = new QPushButton(buttons[i].second, this);
        // Enter presses the button that has the focus, which is drawn as the default (Qt's
        // auto-default in a dialog): the frame moves with the focus.
        b->setAutoDefault(true);
        const int code = buttons[i].first;
        codes_[b] = code;
        connect(b, &QPushButton::clicked, this, [this, code] { choose(code); });
        if (i == std::min(defaultIndex, buttons.size() - 1)) {
            b->setDefault(true);
            b->setFocus();
        }
        // Esc and the close box answer Cancel, or OK in a box with that button alone.
        if (code == mb::Cancel || buttons.size() == 1)
            escape_ = b;
        row->addWidget(b);
    }
    row->addStretch();
    grid->addLayout(row, 1, 0, 1, 2);
}

int MessageBoxDialog::maxLineWidth()
{
    // Five eighths of the screen's width, as wide as a box grows before its lines break.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return (screen ? screen->availableGeometry().width() : 1024) * 5 / 8;
}

void MessageBoxDialog::choose(int code)
{
    answer_ = code;
    accept();
}

void MessageBoxDialog::reject()
{
    // Without a Cancel button (Yes/No) the box waits for an answer.
    if (escape_)
        escape_->click();
}

void MessageBoxDialog::keyPressEvent(QKeyEvent* e)
{
    // The access key of a button chooses it, with or without Alt.
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        for (const auto& [button, code] : codes_) {
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            if (!key.isEmpty() && (key[0].key() == e->key())) {
                button->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(e);
}

void drawButtonsPlain(QWidget& box)
{
    for (QAbstractButton* b : box.findChildren<QAbstractButton*>())
        b->setIcon(QIcon());
}

}  // namespace wm::ui
