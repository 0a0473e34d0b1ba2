// The program's message box: its icon, its text in lines broken as Japanese text is broken
// (no word split, no character left alone on a line) and no wider than the screen allows,
// the box as wide as its longest line, and the Japanese buttons of its style.
#pragma once

#include <QDialog>

#include <map>

#include "platform/ui/host.h"

class QAbstractButton;
class QLabel;

namespace wm::ui {

class MessageBoxDialog : public QDialog {
public:
    // A top-level box: its owner is the window system's business (setWindowOwner), not Qt's.
    explicit MessageBoxDialog(const MessageBoxRequest& request);

    // The button the user chose, as the program's answer code.
    int answer() const { return answer_; }
    // The label that shows the text (tests read its lines).
    QLabel* textLabel() const { return text_; }
    // The widest a line of the text may be, in pixels, on this screen.
    static int maxLineWidth();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void choose(int code);
    QLabel* text_ = nullptr;
    std::map<QAbstractButton*, int> codes_;
    QAbstractButton* escape_ = nullptr;
    int answer_;
};

// Draws the buttons of another box as a message box draws its own: a caption and no stock
// icon (a desktop theme gives the standard buttons of Qt's button boxes one).
void drawButtonsPlain(QWidget& box);

}  // namespace wm::ui
