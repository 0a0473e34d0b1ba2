// The conversion window's format list with keys sent through the window system: the arrow
// keys step through the formats and leave the focus in the list, Tab moves on, and a pick in
// the opened list moves on to the source path box.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "conversion/frm_data_conv.h"
#include "tests/xvfb/real_host_fixture.h"

using namespace wm;
using wm::testing::waitMs;
using wm::testing::waitUntil;

namespace {

class ConversionKeysTest : public wm::testing::RealHostTest {};

std::string focused(class frmDataConv& w)
{
    return w.activeControl() ? w.activeControl()->name() : "none";
}

void sendKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
    waitMs(50);
}

}  // namespace

TEST_F(ConversionKeysTest, ArrowKeysStayInTheFormatListAndTabMovesOn)
{
    class frmFind& f = start();
    f.mnuCnv->action()->trigger();
    ASSERT_TRUE(frmDataConvExists());
    class frmDataConv& w = frmDataConv();
    QWidget* window = w.window();
    ASSERT_TRUE(waitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 3000));
    ASSERT_TRUE(w.ConvDicLst.setFocus());
    waitMs(50);

    sendKey(window, Qt::Key_Down);
    EXPECT_EQ(w.FormatIndex, 1);
    EXPECT_EQ(focused(w), "ConvDicLst");
    sendKey(window, Qt::Key_Down);
    EXPECT_EQ(w.FormatIndex, 2);
    EXPECT_EQ(w.ConvDicLst.text(), "ＰＤＩＣテキスト");
    EXPECT_EQ(focused(w), "ConvDicLst");
    sendKey(window, Qt::Key_Tab);
    EXPECT_EQ(focused(w), "SourceFile");

    // Back in the list, Alt+Down opens it; a pick there moves on to the source path box.
    sendKey(window, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focused(w), "ConvDicLst");
    sendKey(window, Qt::Key_Down, Qt::AltModifier);
    QWidget* popup = w.ConvDicLst.comboWidget()->view()->window();
    ASSERT_TRUE(waitUntil([popup] { return popup->isVisible(); }, 2000)) << "the list did not open";
    sendKey(popup, Qt::Key_Down);
    sendKey(popup, Qt::Key_Return);
    waitMs(50);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(w.FormatIndex, 3);
    EXPECT_EQ(focused(w), "SourceFile");
    w.QuitButton.press();
}
