/*
 * Implements the running program's Host with Qt dialogs and event loops, and routes the free
 * functions MsgBox, InputBox, MessageBeep and DoEvents through host(). Before exec, each dialog
 * except the font chooser gets the current dialog owner as its window owner and is handed to an
 * ActivationReturn that lives for the whole call. setHost installs a replacement host; while none
 * is installed, host() uses a static QtHost. A modal form runs a nested QEventLoop whose address
 * is stored on the form for as long as the loop runs. MsgBox and InputBox also count each modal
 * wait, and modalWaits() reports the count.
 */
#include "platform/ui/host.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <map>

#include "platform/ui/activation.h"
#include "platform/ui/font_chooser.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_owner.h"

namespace wm::ui {

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// "Label (*.mdb)|*.mdb|All (*.*)|*.*" as Qt's filter list.
QStringList qtFilters(const std::string& filter)
{
    QStringList parts = q(filter).split('|');
    QStringList out;
    // Parts are read as label/pattern pairs, and a trailing unpaired part is dropped. For example,
    // "A (*.txt)|*.txt" stays "A (*.txt)", while "Text|*.txt;*.log" becomes "Text (*.txt *.log)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        // Qt separates the patterns of one filter with spaces.
        patterns.replace(';', ' ');
        // A label that already names its patterns ("Files (*.mdb)") is shown as it is.
        out << (label.endsWith("(" + patterns + ")") ? label : label + " (" + patterns + ")");
    }
    return out;
}

}  // namespace

// The host of the running program: real windows and dialogs.
class QtHost : public Host {
public:
    int messageBox(const MessageBoxRequest& r) override
    {
        ActivationReturn back;
        MessageBoxDialog box(r);
        setWindowOwner(&box, dialogOwner());
        back.box(&box);
        box.exec();
        return box.answer();
    }

    void beep(int) override { QApplication::beep(); }

    std::optional<std::string> inputBox(const InputBoxRequest& r) override
    {
        ActivationReturn back;
        QInputDialog dlg;
        dlg.setWindowTitle(q(r.title));
        dlg.setLabelText(q(r.prompt));
        dlg.setInputMode(QInputDialog::TextInput);
        dlg.setTextValue(q(r.defaultText));
        dlg.setOkButtonText("OK");
        dlg.setCancelButtonText("キャンセル");
        drawButtonsPlain(dlg);
        setWindowOwner(&dlg, dialogOwner());
        back.box(&dlg);
        // Cancel returns nullopt, which InputBox turns into an empty string, so a caller cannot
        // tell a cancel from an empty entry.
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.textValue().toStdString();
    }

    std::optional<std::string> fileDialog(const FileDialogRequest& r) override
    {
        ActivationReturn back;
        QFileDialog dlg(nullptr, q(r.title), q(r.initialDir));
        setWindowOwner(&dlg, dialogOwner());
        back.box(&dlg);
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving always accepts a new name; opening requires an existing file only when
        // fileMustExist is set.
        dlg.setFileMode(r.save ? QFileDialog::AnyFile : (r.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.overwritePrompt);
        const QStringList filters = qtFilters(r.filter);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            // filterIndex is 1-based; a value out of range leaves the filter selection as Qt sets
            // it.
            if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
                dlg.selectNameFilter(filters[r.filterIndex - 1]);
        }
        if (!r.fileName.empty())
            dlg.selectFile(q(r.fileName));
        // Loops so that declining to create a missing file opens the dialog again instead of
        // cancelling; only Cancel or an empty selection ends in nullopt.
        while (true) {
            if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
                return std::nullopt;
            const QString chosen = dlg.selectedFiles().first();
            // Without createPrompt any name is accepted; with it, an existing file is returned at
            // once and only a new name asks first.
            if (!r.createPrompt || QFileInfo::exists(chosen))
                return chosen.toStdString();
            ActivationReturn askBack;
            QMessageBox ask(QMessageBox::Question, dlg.windowTitle(),
                            QFileInfo(chosen).fileName() + " は存在しません。\nファイルを作成しますか?", QMessageBox::NoButton);
            // The question is the file dialog's: it stays above it.
            setWindowOwner(&ask, &dlg);
            askBack.box(&ask);
            // Yes is the default button, so Enter confirms creating the file.
            QPushButton* yes = ask.addButton("はい(&Y)", QMessageBox::YesRole);
            ask.addButton("いいえ(&N)", QMessageBox::NoRole);
            ask.setDefaultButton(yes);
            ask.exec();
            // Any answer other than Yes, including closing the question, goes back to the file
            // dialog.
            if (ask.clickedButton() == yes)
                return chosen.toStdString();
        }
    }

    std::optional<FontChoice> fontDialog(const FontDialogRequest& r) override { return runFontChooser(r, dialogOwner()); }

    std::optional<Colour> colourDialog(Colour initial) override
    {
        ActivationReturn back;
        QColorDialog dlg(toQColor(initial));
        drawButtonsPlain(dlg);
        setWindowOwner(&dlg, dialogOwner());
        back.box(&dlg);
        // An accepted dialog with an invalid colour is treated as a cancel.
        if (dlg.exec() != QDialog::Accepted || !dlg.selectedColor().isValid())
            return std::nullopt;
        return fromQColor(dlg.selectedColor());
    }

    std::optional<std::string> folderDialog(const FolderDialogRequest& r) override
    {
        QFileDialog dlg(nullptr, q(r.title), q(r.initialDir));
        dlg.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
        dlg.setFileMode(QFileDialog::Directory);
        ActivationReturn back;
        setWindowOwner(&dlg, dialogOwner());
        back.box(&dlg);
        // An empty first path counts as a cancel as well.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty() || dlg.selectedFiles().first().isEmpty())
            return std::nullopt;
        return dlg.selectedFiles().first().toStdString();
    }

    void runModal(Form& form) override
    {
        QWidget* w = form.window();
        // Modality is set before the first show, because Qt applies a change of modality only when
        // a window is shown.
        w->setWindowModality(Qt::ApplicationModal);
        form.show();
        if (form.isUnloaded() || !form.visible()) {
            // Closed (or hidden) by its own load: no loop to run, and not modal when shown later.
            w->setWindowModality(Qt::NonModal);
            return;
        }
        QEventLoop loop;
        // The stack loop's address is stored only while exec runs and is cleared afterwards, so
        // the form never keeps a pointer to a loop that is gone.
        form.modalLoop_ = &loop;
        loop.exec(QEventLoop::DialogExec);
        form.modalLoop_ = nullptr;
        // The loop ends when the form is hidden, and hiding made it modeless (Form::hide).
    }

    MenuItem* popupMenu(Form& form, MenuItem& menu) override
    {
        QMenu qm(form.window());
        std::map<QAction*, MenuItem*> items;
        // Only the menu's direct items are shown: hidden items are skipped, separators get no
        // entry in the map, and sub-items are not built.
        for (MenuItem* item : menu.items()) {
            if (!item->visible())
                continue;
            if (item->isSeparator()) {
                qm.addSeparator();
                continue;
            }
            QAction* a = qm.addAction(q(item->caption()));
            a->setEnabled(item->enabled());
            // Only a checked item is made checkable, so an unchecked item shows no check mark at
            // all.
            a->setCheckable(item->checked());
            a->setChecked(item->checked());
            items[a] = item;
        }
        // A dismissed menu gives nullptr, and a separator gives an action that is not in the map;
        // both lookups fail, so nullptr is returned.
        QAction* chosen = qm.exec(QCursor::pos());
        const auto it = items.find(chosen);
        // The chosen item is returned, not clicked: running its Click is left to the caller.
        return it == items.end() ? nullptr : it->second;
    }

    // Long loops yield once per record; handling the events at most every few milliseconds
    // keeps a yield cheaper than the record while the window still answers at once.
    void doEvents() override
    {
        // An invalid timer means there has been no yield yet, so the first call always processes
        // events. With calls at 0, 2 and 5 ms, events are processed at 0 and at 5 only.
        if (sinceYield_.isValid() && sinceYield_.elapsed() < 4)
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        sinceYield_.start();
    }

    // Blocks this thread, so no events are handled during the sleep.
    void sleep(int milliseconds) override { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

private:
    QElapsedTimer sinceYield_;
};

namespace {
Host* g_host = nullptr;
}

Host& host()
{
    // The static QtHost is built on the first call even when another host is installed.
    static QtHost qtHost;
    return g_host ? *g_host : qtHost;
}

void setHost(Host* h)
{
    g_host = h;
}

namespace {
unsigned long g_modalWaits = 0;
}  // namespace

unsigned long modalWaits()
{
    return g_modalWaits;
}

void detail::countModalWait()
{
    ++g_modalWaits;
}

int MsgBox(const std::string& text, int style, const std::string& title)
{
    detail::countModalWait();
    MessageBoxRequest r;
    r.text = text;
    // An empty title falls back to the program's fixed title.
    r.title = title.empty() ? "Wordmoor" : title;
    r.style = style;
    return host().messageBox(r);
}

void MessageBeep(int kind)
{
    host().beep(kind);
}

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText)
{
    detail::countModalWait();
    InputBoxRequest r{prompt, title.empty() ? "Wordmoor" : title, defaultText};
    // A cancelled box returns an empty string.
    return host().inputBox(r).value_or("");
}

void DoEvents()
{
    host().doEvents();
}

}  // namespace wm::ui
