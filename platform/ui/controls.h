// The controls of the program's windows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control.h"

class QLineEdit;
class QPlainTextEdit;
class QListWidget;
class QComboBox;
class QLabel;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QGroupBox;
class QProgressBar;

namespace wm::ui {

// A text box. Change fires synchronously whenever the text really changes, also when code
// writes it; KeyPress sees every inserted character (typed, from an input method or
// pasted) and may replace it or discard it by setting the code to 0.
class TextBox : public Control {
public:
    TextBox(Form* form, std::string name, Control* container = nullptr, bool multiLine = false);
    std::string text() const;
    void setText(const std::string& t);
    int selStart() const;
    // Moves the caret; false when the box is disabled or hidden and cannot take it.
    bool setSelStart(int chars);
    int selLength() const;
    void setSelLength(int chars);
    std::string selText() const;
    void selectAll();
    bool locked() const { return locked_; }
    void setLocked(bool l);
    // The most characters (Unicode characters, as the database counts them) a one-line box
    // takes from the user: typing, pasting, dropping or an input method never goes beyond it,
    // and a cut never splits a character. 0: no limit. A text written by code is shown whole.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int chars);
    // The box cuts a text written by code to its first maxLength characters too.
    void setCutsWrittenText(bool on);
    bool multiLine() const { return multiLine_; }
    void setPasswordChar(bool on);
    // A multi-line box's vertical scroll bar: always shown (on) or only when needed.
    void setVerticalScrollBar(bool on);

    Handler Change;

    // Inserts text at the caret as the user's paste does (through KeyPress).
    void pasteText(const std::string& t);
    // Cuts the selection to the clipboard as the user's cut does: through KeyPress, as the
    // code of Ctrl+X (a handler that discards it keeps the text).
    void cutSelection();

    void setFont(const Font& f) override;
    void setForeColor(Colour c) override;
    // The colour behind the text.
    void setBackColor(Colour c) override;
    // Without a border the box reads like a caption (a multi-line one keeps a small margin).
    void setBorder(bool on);
    // Scroll bars of a multi-line box: shown when its text needs them, or never.
    void setScrollBars(bool on);

    // Inserts text at the caret, replacing the selection, without KeyPress.
    void insertRaw(const std::string& t);

private:
    void textEdited();
    void qtTextChanged();
    bool writing_ = false;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    bool multiLine_;
    bool locked_ = false;
    int maxLength_ = 0;
    bool cutsWrittenText_ = false;
    std::string lastText_;
    class CharacterLimit;
};

class Label : public Control {
public:
    Label(Form* form, std::string name, Control* container = nullptr);
    std::string caption() const { return caption_; }
    void setCaption(const std::string& c);
    enum class Align { Left, Right, Center };
    void setAlignment(Align a);
    // A wrapping label breaks its caption into lines at its width, between phrases.
    void setWordWrap(bool on);
    void setBackStyleOpaque(bool on);
    void setBorder(bool on);
    void setBackColor(Colour c) override;
    void setForeColor(Colour c) override;
    void setFont(const Font& f) override;
    // An auto-sized label takes the size of its caption in its font whenever the caption or
    // the font changes (a right-aligned one keeps its right edge), so no font cuts it.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

private:
    void fitCaption();
    void showCaption();
    QLabel* label_;
    std::string caption_;
    bool wordWrap_ = false;
    bool opaque_ = false;
    bool autoSize_ = false;
    Align align_ = Align::Left;
};

// A list box. Click fires when the user moves the selection to another row and when code
// sets listIndex. A sizing border, when on, lets the user drag the list's edges.
class ListBox : public Control {
public:
    ListBox(Form* form, std::string name, Control* container = nullptr);
    void addItem(const std::string& text, int index = -1);
    void removeItem(int index);
    void clear();
    int listCount() const;
    std::string list(int index) const;
    void setList(int index, const std::string& text);
    int listIndex() const;
    void setListIndex(int index);  // fires Click when the index changes
    int topIndex() const;
    void setTopIndex(int index);
    bool sorted() const { return sorted_; }
    // Sorted lists keep their items in this order (a "less than" on the texts).
    void setSorted(std::function<bool(const std::string&, const std::string&)> less);
    // Index of the item whose text equals `text` ignoring letter case, or -1.
    int findExact(const std::string& text) const;

    int itemHeightPixels() const;
    void setItemHeightPixels(int px);
    int horizontalExtentPixels() const { return extent_; }
    void setHorizontalExtentPixels(int px);
    int clientWidthPixels() const;
    int clientHeightPixels() const;
    // The row under a point of the client area in pixels; -1 below the last row.
    int itemFromPoint(int xPixels, int yPixels) const;
    bool sizingBorder() const { return sizingBorder_; }
    void setSizingBorder(bool on);

    void setFont(const Font& f) override;
    void setForeColor(Colour c) override;

    QListWidget* listWidget() const { return list_; }

private:
    friend class ListBoxFrame;
    friend class ListBoxView;
    void userRowChanged(int row);
    // A key chose the row (-1: the keys left no row chosen): it becomes current and chosen,
    // and Click reports it unless it was chosen already.
    void keyChoseRow(int row);
    void settleGeometry() const;
    // The width of a row: the widest text's, up to the horizontal extent.
    int rowWidthPixels() const;
    QListWidget* list_;
    bool sizingBorder_ = false;
    bool sorted_ = false;
    std::function<bool(const std::string&, const std::string&)> less_;
    int extent_ = 0;
    mutable int widest_ = -1;  // the widest row's width, -1 until measured again
    int itemHeight_ = 0;
    int lastIndex_ = -1;
    bool settingIndex_ = false;
};

// A combo box. Click fires when the user picks an item (also with the arrow keys), never
// when code sets its text or refills it.
class ComboBox : public Control {
public:
    ComboBox(Form* form, std::string name, Control* container = nullptr, bool editable = false);
    // Adds an item at the end, or before the item at `index`; the box's text stays.
    void addItem(const std::string& text, int index = -1);
    void clear();
    int listCount() const;
    std::string list(int index) const;
    int listIndex() const;
    void setListIndex(int index);
    // While Click runs: true when the user stepped to the item in the closed box (arrow or
    // page keys, the wheel), false for a pick in the opened list (or a change by code).
    bool steppedInClosedBox() const;
    std::string text() const;
    void setText(const std::string& t);
    // A locked combo box shows its text but takes none from the keyboard or a paste: its
    // text changes only by a pick from its list (or by code).
    bool locked() const { return locked_; }
    void setLocked(bool l);
    // Whether the box has a field the user types into.
    bool editable() const { return editable_; }
    // Inserts text at the caret of the field as the user's paste does: its first line, through
    // KeyPress (nothing in a box that is not editable or is locked).
    void pasteText(const std::string& t);
    void setFont(const Font& f) override;
    void setForeColor(Colour c) override;

    Handler Change;
    QComboBox* comboWidget() const { return combo_; }

private:
    QComboBox* combo_;
    bool editable_;
    bool quiet_ = false;
    bool locked_ = false;
};

// A picture used as a flat button: shows an image (greyed while disabled) and reports
// presses of any mouse button.
class PictureBox : public Control {
public:
    PictureBox(Form* form, std::string name, Control* container = nullptr);
    // The picture as SVG text of our own, drawn to fit the box.
    void setPictureSvg(const std::string& svg);
    bool hasPicture() const;
    void setBorder(bool on);
    void setBackColor(Colour c) override;
};

class CommandButton : public Control {
public:
    CommandButton(Form* form, std::string name, Control* container = nullptr);
    std::string caption() const { return caption_; }
    void setCaption(const std::string& c);
    // The window's default button: Enter pressed where the focus is on a control that is no
    // command button presses it.
    void setDefault(bool on);
    bool isDefault() const { return default_; }
    void setCancel(bool on);   // Esc presses it
    // Presses the button as the user does (fires Click when enabled).
    void press();
    // Whether the button is drawn as the default (the one Enter presses: the command button
    // with the focus, else the window's default button).
    bool drawnAsDefault() const;

private:
    friend class Form;
    void drawAsDefault(bool on);
    QPushButton* button_;
    std::string caption_;
    bool default_ = false;
};

class CheckBox : public Control {
public:
    CheckBox(Form* form, std::string name, Control* container = nullptr);
    std::string caption() const { return caption_; }
    void setCaption(const std::string& c);
    int value() const;       // 0 unchecked, 1 checked
    void setValue(int v);    // fires Click when the value changes

private:
    QCheckBox* box_;
    std::string caption_;
    bool quiet_ = false;
};

class OptionButton : public Control {
public:
    OptionButton(Form* form, std::string name, Control* container = nullptr);
    std::string caption() const { return caption_; }
    void setCaption(const std::string& c);
    bool value() const;
    void setValue(bool v);   // fires Click when it becomes selected

private:
    QRadioButton* radio_;
    std::string caption_;
    bool quiet_ = false;
};

// A frame that groups controls under a caption.
class Frame : public Control {
public:
    Frame(Form* form, std::string name, Control* container = nullptr);
    void setCaption(const std::string& c);
    std::string caption() const { return caption_; }

private:
    QGroupBox* box_;
    std::string caption_;
};

// The status bar along the bottom edge of its form, full width.
class StatusBar : public Control {
public:
    StatusBar(Form* form, std::string name);
    std::string text() const { return text_; }
    void setText(const std::string& t);

private:
    std::string text_;
};

class ProgressBar : public Control {
public:
    ProgressBar(Form* form, std::string name, Control* container = nullptr);
    int min() const;
    int max() const;
    int value() const;
    void setMin(int v);
    void setMax(int v);
    void setValue(int v);

private:
    QProgressBar* bar_;
};

}  // namespace wm::ui
