#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include "engine/settings/about_text.h"
#include "main_window/frm_about.h"
#include "main_window/frm_find.h"
#include "platform/sys/system_info.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
namespace ui_t = wm::ui::testing;

namespace {

class AboutBoxTest : public wm::testing::MainWindowTest {
protected:
    AboutBoxTest()
    {
        writeHelpFile();
        f = &start();
    }
    class frmFind* f;
};

}  // namespace

TEST_F(AboutBoxTest, TextsAndTheSystemInformation)
{
    host.onModal("frmAbout", [&](ui::Form& form) {
        auto& d = static_cast<class frmAbout&>(form);
        EXPECT_EQ(d.caption(), "Wordmoor のバージョン情報");
        EXPECT_EQ(d.Text1.text(),
                  "Wordmoor   Version 2.0.2\r\nIncludes the espeak-ng speech synthesizer\r\nWordmoor characters Moss, Wren");
        EXPECT_EQ(d.Command1.caption(), "OK");
        EXPECT_EQ(d.Command2.caption(), "システム情報(&S)");
        EXPECT_TRUE(d.Image1.hasPicture());
        EXPECT_EQ(d.Text1.backColor(), d.backColor());
        EXPECT_EQ(d.Label5.backColor(), d.backColor());
        // The information area is empty until asked for.
        EXPECT_EQ(d.Label2.caption(), "");
        EXPECT_EQ(d.Label5.caption(), "");
        // The main window is disabled while the box is open.
        EXPECT_FALSE(f->enabled());
        // The version text takes no typed characters, nor pasted ones.
        ui_t::typeText(d.Text1, "abc");
        d.Text1.pasteText("xyz");
        EXPECT_EQ(d.Text1.text(),
                  "Wordmoor   Version 2.0.2\r\nIncludes the espeak-ng speech synthesizer\r\nWordmoor characters Moss, Wren");
        // The etched line: a white line 20 twips under the dividing line.
        d.clearDrawnLines();
        ui_t::mouseMoveOnForm(d, 3, 3);  // the bare surface left of the picture
        ASSERT_FALSE(d.drawnLines().empty());
        EXPECT_EQ(d.drawnLines().back(), (ui::DrawnLine{120, 2780, 8280, 2780, 0xFFFFFF}));

        d.Command2.press();
        EXPECT_EQ(d.Label2.caption(), "システム情報:");
        const sys::MemoryStatus memory = sys::memoryStatus();
        LinuxSystemFigures figures{sys::osPrettyName(), sys::kernelRelease(), sys::processorModelName(),
                                   memory.totalBytes, memory.loadPercent};
        const std::string expected = LinuxSystemInfoText(figures);
        // The load may move between the two readings; the first three lines are fixed.
        const std::string shown = d.Label5.caption();
        EXPECT_EQ(shown.substr(0, shown.find("RAM: ")), expected.substr(0, expected.find("RAM: ")));
        EXPECT_EQ(shown.rfind("OS: ", 0), 0u);
        EXPECT_NE(shown.find("\r\nカーネル: "), std::string::npos);
        EXPECT_NE(shown.find("\r\nCPU タイプ: "), std::string::npos);
        EXPECT_NE(shown.find(" MB ("), std::string::npos);
        EXPECT_EQ(shown.substr(shown.size() - 9), "% 使用)");

        d.Command1.press();
        EXPECT_FALSE(d.visible());
    });
    f->mnuAbout->choose();
    EXPECT_EQ(host.modals, (std::vector<std::string>{"frmAbout"}));
    EXPECT_TRUE(f->enabled());
}

TEST_F(AboutBoxTest, ClosingByTheCloseBoxEnablesTheMainWindowAndEachOpeningStartsEmpty)
{
    host.onModal("frmAbout", [&](ui::Form& form) {
        auto& d = static_cast<class frmAbout&>(form);
        d.Command2.press();
        EXPECT_FALSE(f->enabled());
    });  // closed by its close box
    f->mnuAbout->choose();
    EXPECT_TRUE(f->enabled());
    host.onModal("frmAbout", [&](ui::Form& form) {
        auto& d = static_cast<class frmAbout&>(form);
        EXPECT_EQ(d.Label2.caption(), "");
        EXPECT_EQ(d.Label5.caption(), "");
    });
    f->mnuAbout->choose();
    EXPECT_TRUE(f->enabled());
}

TEST_F(AboutBoxTest, EnterInTheVersionTextPressesOK)
{
    // The version text is a multi-line box with the focus when the box opens; in a window with
    // a default button Enter is that button's, never a line break of the box. The keypad's
    // Enter comes with the keypad modifier and is Enter all the same.
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Key& key : {Key{"Return", Qt::Key_Return, Qt::NoModifier},
                           Key{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(key.name);
        bool closed = false;
        host.onModal("frmAbout", [&](ui::Form& form) {
            auto& d = static_cast<class frmAbout&>(form);
            const std::string text = d.Text1.text();
            d.Text1.setFocus();
            ui_t::pressKey(d.Text1, key.key, static_cast<int>(key.modifiers));
            EXPECT_EQ(d.Text1.text(), text);
            closed = !d.visible();
        });
        f->mnuAbout->choose();
        EXPECT_TRUE(closed) << "Enter in the version text left the about box open";
        EXPECT_TRUE(f->enabled());
    }
}
