/*
 * Tests of a form's event order, closing and activation, a disabled form, outer and client sizes
 * in twips, drawing on its surface, and the test host's scripted message boxes, modal windows,
 * mouse pointer and menus. EventForm appends one string per event to its log, so most tests
 * compare that log against the exact sequence expected. Every test first creates a t::TestHost,
 * which the message-box and modal tests also script and read back. Sizes and drawing coordinates
 * are in twips, and the pixel checks assume 15 twips to a pixel.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/host.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;
namespace t = wm::ui::testing;

namespace {

// Records each event the form raises as a string in log, in the order they arrive. refuseClose
// sets QueryUnload's answer, and onResize lets a test run code from inside Resize.
class EventForm : public Form {
public:
    explicit EventForm(std::string name = "frmEvents") : Form(std::move(name))
    {
        setClientSize(4500, 3000);
        box.move(100, 100, 2000, 300);
        ok.move(100, 600, 1000, 400);
        ok.Click = [this] { log.push_back("ok"); };
    }
    void Form_Load() override { log.push_back("load"); }
    void Form_Activate() override { log.push_back("activate"); }
    void Form_Resize() override
    {
        // scaleWidth is the client width in twips, so the first show after setClientSize(4500,
        // ...) logs "resize 4500".
        log.push_back("resize " + std::to_string(scaleWidth()));
        if (onResize)
            onResize();
    }
    void Form_QueryUnload(int& cancel, int mode) override
    {
        log.push_back("queryunload " + std::to_string(mode));
        // A nonzero cancel keeps the form loaded and visible, as the close-box test checks.
        cancel = refuseClose ? 1 : 0;
    }
    void Form_Unload(int&) override { log.push_back("unload"); }
    std::vector<std::string> log;
    bool refuseClose = false;
    std::function<void()> onResize;
    TextBox box{this, "Text1"};
    CommandButton ok{this, "Command1"};
};

}  // namespace

TEST(Form, LoadShowResizeActivateInOrder)
{
    t::TestHost host;
    EventForm f;
    f.show();
    EXPECT_EQ(f.log, (std::vector<std::string>{"load", "resize 4500", "activate"}));
    // The form is already loaded and active, so a second show raises no Load, Resize or Activate.
    f.show();  // already active: nothing more
    EXPECT_EQ(f.log.size(), 3u);
}

TEST(Form, ClosingAnOwnWindowActivatesTheOneBelow)
{
    t::TestHost host;
    EventForm main("frmMain");
    EventForm dialog("frmDialog");
    main.show();
    dialog.show();
    // Cleared so that only the events caused by the dialog's unload are compared.
    main.log.clear();
    dialog.unload();
    EXPECT_EQ(main.log, (std::vector<std::string>{"activate"}));
    EXPECT_EQ(activeForm(), &main);
}

TEST(Form, CloseBoxAsksQueryUnloadAndMayBeRefused)
{
    t::TestHost host;
    EventForm f;
    f.show();
    f.refuseClose = true;
    f.window()->close();
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(f.visible());
    f.refuseClose = false;
    f.window()->close();
    EXPECT_TRUE(f.isUnloaded());
    EXPECT_EQ(f.log.back(), "unload");
    // The close box reaches QueryUnload as mode 0, and Unload follows it directly.
    EXPECT_EQ(f.log[f.log.size() - 2], "queryunload 0");
}

TEST(Form, ADisabledFormTakesNoInputAndKeepsItsControlsLook)
{
    t::TestHost host;
    EventForm f;
    f.show();
    // Disabling the form blocks typing, clicks, focus and the close box, while each control keeps
    // its own Enabled state.
    f.setEnabled(false);
    t::typeText(f.box, "abc");
    t::mouseClick(f.ok);
    EXPECT_EQ(f.box.text(), "");
    EXPECT_TRUE(f.box.enabled());
    EXPECT_TRUE(f.box.widget()->isEnabled());  // not greyed
    EXPECT_FALSE(f.box.setFocus());
    f.window()->close();                         // the close box does nothing either
    EXPECT_TRUE(f.isLoaded());
    f.setEnabled(true);
    t::typeText(f.box, "abc");
    t::mouseClick(f.ok);
    EXPECT_EQ(f.box.text(), "abc");
    EXPECT_EQ(f.log.back(), "ok");
}

TEST(Form, SettingTheOuterWidthInsideResizeRunsANestedPass)
{
    t::TestHost host;
    EventForm f;
    f.show();
    f.log.clear();
    // Without once, the nested setWidth would keep re-entering; the guard limits it to one nested
    // pass.
    bool once = true;
    f.onResize = [&] {
        if (once && f.scaleWidth() < 3000) {
            once = false;
            f.setWidth(4500);
            f.log.push_back("after nested");
        }
    };
    // Outer width minus client width gives the frame, which stays the same across both widths.
    const int frame = f.width() - f.scaleWidth();  // the window's frame, in twips
    f.setWidth(2000);
    // The outer width is cut to whole 15-twip pixels before the frame comes off. For example, 2000
    // / 15 = 133, and 133 * 15 = 1995, minus the frame.
    const auto client = [&](int outer) { return "resize " + std::to_string((outer / 15) * 15 - frame); };
    // The nested pass at 4500 is logged in full before the handler that started it goes on to log
    // "after nested".
    EXPECT_EQ(f.log, (std::vector<std::string>{client(2000), client(4500), "after nested"}));
}

// Where the window system reports no caption above a window (offscreen here, as an X server
// without a window manager), an outer size leaves a standard caption and border off the
// client area, before and after the window is shown; the outer size reads back as set.
TEST(Form, AnOuterSizeLeavesAStandardFrameWhereNoneIsReported)
{
    t::TestHost host;
    struct Case {
        BorderStyle style;
        // At 15 twips per pixel, 4950 is 330 pixels and 2415 is 161.
        int clientWidth, clientHeight;  // of an outer 4950 × 2415 (330 × 161 pixels)
    } cases[] = {
        {BorderStyle::FixedDialog, (330 - 6) * 15, (161 - 25) * 15},  // 19 caption, 3 border
        {BorderStyle::FixedSingle, (330 - 6) * 15, (161 - 25) * 15},
        {BorderStyle::Sizable, (330 - 8) * 15, (161 - 27) * 15},      // 19 caption, 4 border
        {BorderStyle::None, 4950, 2415},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        Form f("frmFrame");
        f.setBorderStyle(c.style);
        // The size is set before show, so the frame must already come off while the window is
        // hidden.
        f.setHeight(2415);
        f.setWidth(4950);
        EXPECT_EQ(f.scaleWidth(), c.clientWidth);
        EXPECT_EQ(f.scaleHeight(), c.clientHeight);
        f.show();
        t::processEvents();
        EXPECT_EQ(f.scaleWidth(), c.clientWidth);
        EXPECT_EQ(f.scaleHeight(), c.clientHeight);
        EXPECT_EQ(f.width(), 4950);
        EXPECT_EQ(f.height(), 2415);
        // The extra 3330 - 2415 = 915 twips all go to the client area, because the frame does not
        // change.
        f.setHeight(3330);  // shown: the same frame comes off
        EXPECT_EQ(f.scaleHeight(), c.clientHeight + 3330 - 2415);
        EXPECT_EQ(f.height(), 3330);
    }
}

TEST(Form, LinesDrawnOnTheSurfaceAreRecorded)
{
    t::TestHost host;
    EventForm f;
    f.show();
    // y = 405 twips is pixel row 27, which is why the grab below reads row 27.
    f.line(0, 405, 4500, 405, 0x808080);
    f.line(10, 20, 30, 40, kButtonShadow);
    ASSERT_EQ(f.drawnLines().size(), 2u);
    EXPECT_EQ(f.drawnLines()[0], (DrawnLine{0, 405, 4500, 405, 0x808080}));
    EXPECT_EQ(f.drawnLines()[1].colour, kButtonShadow);
    // The grab renders only the client widget, so pixel coordinates start at the client area's top
    // left.
    const QImage shot = f.client()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(100, 27), QColor(0x80, 0x80, 0x80));
}

// A refresh paints the window afresh: the lines drawn on the surface go, the line controls
// stay; lines drawn after it show.
TEST(Form, ARefreshPaintsTheSurfaceAfresh)
{
    t::TestHost host;
    EventForm f;
    LineControl& control = f.addLine("Line1");
    // The control's y = 600 twips is pixel row 40. Its colour 0x0000FF reads back as QColor(0xFF,
    // 0, 0), so red is held in the low byte.
    control.x1 = 0;
    control.y1 = 600;
    control.x2 = 3000;
    control.y2 = 600;
    control.borderColor = 0x0000FF;
    f.show();
    t::processEvents();
    f.line(0, 405, 4500, 405, 0x808080);
    const auto pixel = [&](int x, int y) { return f.client()->grab().toImage().pixelColor(x, y); };
    // Row 10 is touched by neither line, so this pixel gives the background colour.
    const QColor back = pixel(200, 10);
    ASSERT_EQ(pixel(200, 27), QColor(0x80, 0x80, 0x80));
    // Refresh drops the drawn line at row 27 and repaints the line control at row 40.
    f.refresh();
    EXPECT_EQ(pixel(200, 27), back);
    EXPECT_EQ(pixel(180, 40), QColor(0xFF, 0, 0));  // the line control
    f.line(0, 405, 4500, 405, 0x808080);
    EXPECT_EQ(pixel(200, 27), QColor(0x80, 0x80, 0x80));
}

TEST(Host, MessageBoxesAreScriptedAndRecorded)
{
    t::TestHost host;
    // The answer is queued before the box appears, and the next MsgBox returns it.
    host.answerMessageBox(mb::Yes);
    // The beep goes to host.beeps, not host.boxes, so only two boxes are recorded below.
    MessageBeep(beep::Exclamation);
    EXPECT_EQ(MsgBox("保存しますか？", mb::YesNo | mb::Question, "保存確認"), mb::Yes);
    host.answerMessageBox(mb::OK);
    MsgBox("x");
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].title, "保存確認");
    // Icon and buttons are split back out of the combined flags passed to MsgBox.
    EXPECT_EQ(host.boxes[0].icon(), mb::Question);
    EXPECT_EQ(host.boxes[0].buttons(), mb::YesNo);
    EXPECT_EQ(host.boxes[1].title, "Wordmoor");  // a box without a title shows the program's
    EXPECT_EQ(host.beeps, (std::vector<int>{beep::Exclamation}));
}

TEST(Host, ModalWindowsRunTheirScript)
{
    t::TestHost host;
    EventForm main("frmMain");
    main.show();
    EventForm dlg("frmDlg");
    // The script runs inside showModal for the form with this name, and its unload ends the modal
    // call.
    host.onModal("frmDlg", [&](Form& f) {
        EXPECT_EQ(&f, &dlg);
        t::typeText(dlg.box, "typed");
        dlg.unload();
    });
    main.log.clear();
    dlg.showModal();
    EXPECT_EQ(dlg.box.text(), "typed");
    EXPECT_TRUE(dlg.isUnloaded());
    // When the modal dialog unloads, activation returns to main, as when an own window closes.
    EXPECT_EQ(main.log, (std::vector<std::string>{"activate"}));
    EXPECT_EQ(host.modals, (std::vector<std::string>{"frmDlg"}));
}

TEST(Pointer, OneStateForTheWholeProgram)
{
    t::TestHost host;
    {
        // HourglassCursor lasts only for its scope: it sets both the program's pointer and Qt's
        // override cursor, and leaving the scope restores Default with no override.
        HourglassCursor busy;
        EXPECT_EQ(mousePointer(), MousePointer::Hourglass);
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(mousePointer(), MousePointer::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Menu, ChecksAreTheProgramsAndClicksRunCommands)
{
    t::TestHost host;
    EventForm f;
    MenuItem* file = new MenuItem("mnuFile", "ファイル(&F)", &f.menuBar());
    MenuItem* item = new MenuItem("mnuItem", "項目(&I)", file);
    int clicks = 0;
    item->Click = [&] { ++clicks; };
    f.show();
    item->action()->trigger();  // as a user's click does
    EXPECT_EQ(clicks, 1);
    // A trigger runs Click but leaves the check state alone, because the program owns that state.
    EXPECT_FALSE(item->checked());
    EXPECT_FALSE(item->action()->isChecked());
    item->setChecked(true);
    item->action()->trigger();
    // An item checked by the program stays checked through a trigger, so a click does not toggle
    // it.
    EXPECT_TRUE(item->action()->isChecked());
    item->setEnabled(false);
    // choose runs Click even on a disabled item, which is why the count reaches 2.
    item->choose();
    EXPECT_EQ(clicks, 2);
}

// The search-mode menu: one item carries the check mark, and an item that had it before
// looks like one that never had it (no empty check box is left behind).
TEST(Menu, AnItemThatWasCheckedLooksLikeOneNeverChecked)
{
    t::TestHost host;
    EventForm f;
    MenuItem* menu = new MenuItem("mnuSearch", "検索(&S)", &f.menuBar());
    MenuItem* current = new MenuItem("mnuCurrent", "今のモード", menu);
    MenuItem* never = new MenuItem("mnuNever", "モード", menu);
    MenuItem* before = new MenuItem("mnuBefore", "モード", menu);
    // An extra last item keeps the compared rows away from the menu's bottom edge.
    new MenuItem("mnuLast", "最後", menu);  // the rows compared do not touch the menu's frame
    current->setChecked(true);
    f.show();
    QMenu* qm = menu->menu();
    const auto rowPicture = [qm](MenuItem* item) {
        // adjustSize updates the geometry before the grab, and copy keeps only the item's own row.
        qm->adjustSize();
        return qm->grab().toImage().copy(qm->actionGeometry(item->action()));
    };

    before->setChecked(true);
    // before and never share a caption, so any difference between the rows comes from the check
    // mark.
    EXPECT_FALSE(rowPicture(before) == rowPicture(never)) << "the check mark does not show";
    before->setChecked(false);
    EXPECT_TRUE(rowPicture(before) == rowPicture(never)) << "the item that was checked looks different";
    before->action()->trigger();  // a user's click leaves it unchecked
    EXPECT_FALSE(before->action()->isChecked());
    EXPECT_TRUE(rowPicture(before) == rowPicture(never)) << "the item that was checked looks different";
}
