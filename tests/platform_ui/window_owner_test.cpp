// Windows as the window system is told about them: a form shown from another is a dialog-type
// window transient for it (and no Qt child of it); message boxes, input boxes and the standard
// dialogs belong to the window the user works in, never to a disabled one; a fixed border keeps
// the window's size; a window without a title bar draws its own border.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/host.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;
namespace t = wm::ui::testing;

namespace {

QWindow* transientParentOf(const Form& f)
{
    return f.window()->windowHandle() ? f.window()->windowHandle()->transientParent() : nullptr;
}

// Opens a dialog through the program's own host and hands the dialog, once it is up, to
// `look`; then the dialog is cancelled, so nothing waits for a user.
void lookAtDialog(const std::function<void()>& open, const std::function<void(QDialog*)>& look)
{
    bool seen = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer.stop();
        seen = true;
        look(dialog);
        dialog->reject();
        // A box without Cancel (Yes/No) is answered by its last button.
        if (dialog->isVisible())
            dialog->done(0);
    });
    timer.start();
    open();
    EXPECT_TRUE(seen) << "the dialog never came up";
}

}  // namespace

TEST(WindowOwner, AFormShownFromAnotherIsADialogTransientForIt)
{
    t::TestHost host;
    Form main("frmMain");
    main.setClientSize(6000, 4000);
    main.show();
    auto editor = std::make_unique<Form>("frmEditor");
    editor->setBorderStyle(BorderStyle::FixedSingle);
    editor->show(main);
    t::processEvents();

    EXPECT_EQ(editor->owner(), &main);
    EXPECT_EQ(editor->window()->windowType(), Qt::Dialog);
    EXPECT_EQ(transientParentOf(*editor), main.window()->windowHandle());
    EXPECT_EQ(editor->window()->parentWidget(), nullptr) << "an owned window is a Qt child of its owner";
    // The main window itself is owned by nothing.
    EXPECT_EQ(main.owner(), nullptr);
    EXPECT_EQ(main.window()->windowType(), Qt::Window);
    EXPECT_EQ(transientParentOf(main), nullptr);

    // Hidden and shown again without an owner (as the compaction window after its report), it
    // keeps the owner it had.
    editor->hide();
    editor->show();
    t::processEvents();
    EXPECT_EQ(transientParentOf(*editor), main.window()->windowHandle());

    // A modal form is owned the same way.
    Form dialog("frmDialog");
    host.onModal("frmDialog", [&](Form& f) {
        EXPECT_EQ(f.window()->windowType(), Qt::Dialog);
        EXPECT_EQ(transientParentOf(f), editor->window()->windowHandle());
    });
    dialog.showModal(*editor);
    EXPECT_EQ(host.modals, (std::vector<std::string>{"frmDialog"}));

    // The owner goes first: the owned window stays, owned by nothing.
    QPointer<QWidget> dialogWindow = dialog.window();
    editor.reset();
    EXPECT_FALSE(dialogWindow.isNull()) << "the owned window went with its owner";
    EXPECT_EQ(dialog.owner(), nullptr);
}

// A click on a disabled window does not make it the active one: the window system's
// activation goes to the window it owns that was active last, and that window keeps owning
// the boxes shown next.
TEST(WindowOwner, ADisabledWindowHandsItsActivationToTheWindowItOwns)
{
    t::ensureApplication();
    setHost(nullptr);  // the program's own host: real boxes
    Form main("frmMain");
    main.setClientSize(6000, 4000);
    main.show();
    Form editor("frmEditor");
    editor.setClientSize(3000, 2000);
    editor.show(main);
    main.setEnabled(false);
    t::processEvents();
    ASSERT_EQ(activeForm(), &editor);

    main.window()->activateWindow();  // as a click on it makes the window system do
    t::processEvents();
    EXPECT_EQ(activeForm(), &editor);
    EXPECT_EQ(QApplication::activeWindow(), editor.window());

    lookAtDialog([] { MsgBox("表示中のデータを削除してよろしいですか？", mb::YesNo, "削除確認"); },
                 [&](QDialog* box) {
                     EXPECT_EQ(box->parentWidget(), nullptr);
                     ASSERT_NE(box->windowHandle(), nullptr);
                     EXPECT_EQ(box->windowHandle()->transientParent(), editor.window()->windowHandle());
                 });
    main.setEnabled(true);
}

// Message and input boxes and the standard dialogs are owned by the window the user works in
// (the program's active window), as top-level windows: no Qt child of it.
TEST(WindowOwner, BoxesAndStandardDialogsBelongToTheActiveWindow)
{
    t::ensureApplication();
    setHost(nullptr);
    Form main("frmMain");
    main.setClientSize(6000, 4000);
    main.show();
    Form settings("frmSettings");
    settings.setClientSize(3000, 2000);
    settings.show(main);
    t::processEvents();
    ASSERT_EQ(activeForm(), &settings);

    FileDialogRequest file;
    file.title = "開く";
    file.filter = "辞書データベース (*.mdb)|*.mdb";
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
        {"message box", [] { MsgBox("辞書が未設定のため処理を実行出来ません！", mb::OKOnly, "辞書未設定"); }},
        {"input box", [] { host().inputBox({"見出し語を入力してください", "検索", ""}); }},
        {"file dialog", [&] { host().fileDialog(file); }},
        {"folder dialog", [] { host().folderDialog({"フォルダの選択", "/"}); }},
        {"colour dialog", [] { host().colourDialog(0x0000FF); }},
        {"font dialog", [] { host().fontDialog({}); }},
    };
    for (const auto& [what, open] : dialogs) {
        SCOPED_TRACE(what);
        lookAtDialog(open, [&](QDialog* dialog) {
            EXPECT_EQ(dialog->parentWidget(), nullptr) << "a Qt child of the window";
            ASSERT_NE(dialog->windowHandle(), nullptr);
            EXPECT_EQ(dialog->windowHandle()->transientParent(), settings.window()->windowHandle());
        });
    }
}

// The border decides what the window system may do with the window's size and which boxes
// the window asks for.
TEST(WindowBorder, AFixedBorderKeepsItsSizeAndOffersOnlyItsBoxes)
{
    t::TestHost host;
    struct Case {
        const char* what;
        BorderStyle style;
        bool minButton, maxButton;  // set after the style; the fixed dialog's defaults are off
        bool fixedSize;
        Qt::WindowFlags boxes;
    } cases[] = {
        {"sizable", BorderStyle::Sizable, true, true, false,
         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
             Qt::WindowMaximizeButtonHint},
        {"fixed dialog", BorderStyle::FixedDialog, false, false, true,
         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint},
        {"fixed single without boxes", BorderStyle::FixedSingle, false, false, true,
         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint},
        {"fixed single with a minimise box", BorderStyle::FixedSingle, true, false, true,
         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint},
    };
    const Qt::WindowFlags allBoxes = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                     Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form f("frmBorder");
        f.setBorderStyle(c.style);
        if (c.style != BorderStyle::FixedDialog) {
            f.setMinButton(c.minButton);
            f.setMaxButton(c.maxButton);
        }
        f.setClientSize(4950, 2415);
        f.setWidth(6000);  // the program resizes it; the user may not
        f.show();
        t::processEvents();
        QWidget* w = f.window();
        EXPECT_TRUE(w->windowFlags() & Qt::CustomizeWindowHint) << "the boxes are left to the window system";
        EXPECT_EQ(w->windowFlags() & allBoxes, c.boxes);
        EXPECT_FALSE(w->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
        EXPECT_EQ(w->width(), 400 - (c.style == BorderStyle::Sizable ? 8 : 6));
        if (c.fixedSize) {
            EXPECT_EQ(w->minimumSize(), w->size());
            EXPECT_EQ(w->maximumSize(), w->size());
        } else {
            EXPECT_EQ(w->minimumSize(), QSize(0, 0));
            EXPECT_EQ(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        }
    }
}

// A bordered window with no caption, no control box and no boxes has no title bar: the window
// system frames it with nothing, and the window draws its own raised border around the client
// area, which keeps the size the program gives it.
TEST(WindowBorder, AWindowWithoutTitleBarDrawsItsOwnBorder)
{
    t::TestHost host;
    Form f("frmProcessing");
    f.setCaption("");
    f.setBorderStyle(BorderStyle::FixedDialog);
    f.setControlBox(false);
    f.setClientSize(4680, 1245);
    f.setBackColor(0xFFFFFF);
    f.show();
    t::processEvents();
    EXPECT_FALSE(f.hasTitleBar());
    EXPECT_TRUE(f.window()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.scaleWidth(), 4680);
    EXPECT_EQ(f.scaleHeight(), 1245);
    EXPECT_EQ(f.width(), 4680 + 6 * 15);
    EXPECT_EQ(f.height(), 1245 + 6 * 15);
    EXPECT_EQ(f.client()->geometry(), QRect(3, 3, 312, 83));
    EXPECT_EQ(f.window()->minimumSize(), QSize(318, 89));
    EXPECT_EQ(f.window()->maximumSize(), QSize(318, 89));
    // The border: light at the top left, dark at the bottom right, around the white client area.
    const QImage shot = f.window()->grab().toImage();
    EXPECT_GT(qGray(shot.pixel(0, 40)), qGray(shot.pixel(317, 40)));
    EXPECT_GT(qGray(shot.pixel(150, 0)), qGray(shot.pixel(150, 88)));
    EXPECT_EQ(shot.pixel(150, 40), qRgb(255, 255, 255));

    // With a caption (or a control box) the window has a title bar of the window system's.
    Form titled("frmTitled");
    titled.setCaption("検索");
    titled.setBorderStyle(BorderStyle::FixedDialog);
    titled.setControlBox(false);
    EXPECT_TRUE(titled.hasTitleBar());
    EXPECT_FALSE(titled.window()->windowFlags() & Qt::FramelessWindowHint);
}
