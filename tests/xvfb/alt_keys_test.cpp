// Keys held with Alt, sent through the window system with a keyboard layout that has AltGr
// (German): Alt with a letter types nothing into the search box and runs no lookup, nor into
// the entry editor's headword while its button of that letter is greyed, and an enabled
// button's letter presses it; AltGr+Q types "@", as the layout has it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dictionary_admin/frm_mstmnt.h"
#include "tests/xvfb/real_host_fixture.h"
#include "tests/xvfb/x_window_system.h"

using namespace wm;
using wm::testing::waitMs;
using wm::testing::waitUntil;
namespace x11 = wm::testing::x11;

namespace {

constexpr std::uint32_t kAltL = wm::testing::x11::keysym::Alt_L;
constexpr std::uint32_t kLevel3Shift = wm::testing::x11::keysym::ISO_Level3_Shift;
constexpr std::uint32_t kC = 'c', kN = 'n', kQ = 'q', kU = 'u', kV = 'v', kZ = 'z';

// A keyboard layout set on the display for the lifetime of the object; US English again after.
class KeyboardLayout {
public:
    explicit KeyboardLayout(const std::string& name) : ok_(std::system(("setxkbmap " + name).c_str()) == 0)
    {
        waitMs(300);  // the program hears of the new layout
    }
    ~KeyboardLayout()
    {
        if (std::system("setxkbmap us") != 0)
            ADD_FAILURE() << "setxkbmap us failed: the display keeps another layout";
        waitMs(300);
    }
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// The key presses that reach the widget with the focus, as Qt reports them.
class KeyLog : public QObject {
public:
    KeyLog() { qApp->installEventFilter(this); }
    ~KeyLog() override { qApp->removeEventFilter(this); }
    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    std::vector<Press> presses;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && o == QApplication::focusWidget()) {
            auto* k = static_cast<QKeyEvent*>(e);
            presses.push_back({k->key(), k->modifiers(), k->text()});
        }
        return false;
    }
};

class AltKeysTest : public wm::testing::RealHostTest {
protected:
    // Sends a chord and lets the program handle it: until what shows that it was handled
    // holds (a beep, a text), or for three seconds.
    void press(const std::vector<std::uint32_t>& keysyms, const std::function<bool()>& handled)
    {
        ASSERT_TRUE(x.pressKeys(keysyms)) << "the layout has no key for a symbol of the chord";
        waitUntil(handled, 3000);
        waitMs(50);
    }
    std::function<bool()> beeps(std::size_t n)
    {
        return [this, n] { return host.beeps.size() >= n; };
    }
    // Gives the box the focus with the caret at its end, its window active.
    static void focusAtEnd(ui::TextBox& box)
    {
        ASSERT_TRUE(box.setFocus());
        box.setSelStart(static_cast<int>(QString::fromStdString(box.text()).size()));
        QWidget* window = box.widget()->window();
        ASSERT_TRUE(waitUntil([window] { return QApplication::activeWindow() == window; }, 3000))
            << "the box's window did not become active";
        waitMs(50);
    }
    x11::Connection x;
};

}  // namespace

TEST_F(AltKeysTest, AltTypesNothingAndAltGrTypesItsCharacterInAGermanLayout)
{
    class frmFind& f = start();
    ASSERT_TRUE(x.ok());
    const KeyboardLayout german("de");
    ASSERT_TRUE(german.ok()) << "setxkbmap de failed (Debian package x11-xkb-utils)";

    // The search box: Alt+Q and Alt+Z type nothing, look nothing up and beep.
    f.txtFind.setText("");
    focusAtEnd(f.txtFind);
    const std::vector<std::string> rows = listRows();
    host.beeps.clear();
    press({kAltL, kQ}, beeps(1));
    press({kAltL, kZ}, beeps(2));
    EXPECT_EQ(f.txtFind.text(), "");
    EXPECT_EQ(listRows(), rows);
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Default, ui::beep::Default}));

    // AltGr+Q is "@" in this layout, and Qt hands it over as typed text without Alt.
    KeyLog log;
    host.beeps.clear();
    press({kLevel3Shift, kQ}, [&] { return f.txtFind.text() == "@" || !host.beeps.empty(); });
    EXPECT_EQ(f.txtFind.text(), "@");
    EXPECT_EQ(host.beeps, std::vector<int>{});
    bool seen = false;
    for (const KeyLog::Press& p : log.presses)
        if (p.text == "@") {
            seen = true;
            EXPECT_FALSE(p.modifiers & Qt::AltModifier) << "AltGr arrived with Alt: modifiers 0x" << std::hex
                                                        << p.modifiers.toInt();
        }
    EXPECT_TRUE(seen) << "no key press with the text \"@\" reached the search box";

    // The entry editor on apple, 保存(&V) and 元に戻す(&U) greyed: Alt+U and Alt+V leave the
    // headword as it is; Alt+N shows the next entry; Alt+C closes the editor.
    f.txtFind.setText("");
    f.mnuOpen->action()->trigger();
    ASSERT_TRUE(frmMstmntExists());
    class frmMstmnt& e = frmMstmnt();
    QWidget* editor = e.window();
    ASSERT_TRUE(waitUntil([editor] { return editor->windowHandle() && editor->windowHandle()->isExposed(); }, 3000));
    ASSERT_EQ(e.Text1.text(), "apple");
    ASSERT_FALSE(e.Command6.enabled());
    ASSERT_FALSE(e.Command7.enabled());
    focusAtEnd(e.Text1);
    host.beeps.clear();
    press({kAltL, kU}, beeps(1));
    press({kAltL, kV}, beeps(2));
    EXPECT_EQ(e.Text1.text(), "apple");
    EXPECT_EQ(e.CheckRecordChanged(), 0);
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Default, ui::beep::Default}));
    host.beeps.clear();
    press({kAltL, kN}, [&] { return e.Text1.text() == "apricot" || !host.beeps.empty(); });
    EXPECT_EQ(e.Text1.text(), "apricot");
    EXPECT_EQ(host.beeps, std::vector<int>{});
    press({kAltL, kC}, [] { return !frmMstmntExists() || !frmMstmnt().visible(); });
    EXPECT_TRUE(waitUntil([] { return !frmMstmntExists() || !frmMstmnt().visible(); }, 3000))
        << "Alt+C did not close the editor";
    EXPECT_TRUE(host.shown.empty());
}
