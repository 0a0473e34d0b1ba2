// The selection's paste by the middle mouse button, which only an X server offers: it goes
// through KeyPress character by character in an editable combo box's field as in a text box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/ui_testing.h"
#include "tests/xvfb/real_host_fixture.h"

using namespace wm;
using wm::testing::waitUntil;

namespace {

class PasteForm : public ui::Form {
public:
    PasteForm() : ui::Form("frmPaste")
    {
        setClientSize(6000, 2000);
        text.move(100, 100, 2500, 300);
        combo.move(3000, 100, 2500, 300);
    }
    ui::TextBox text{this, "Text1"};
    ui::ComboBox combo{this, "Combo1", nullptr, true};
};

}  // namespace

TEST(SelectionPaste, TheMiddleButtonsPasteGoesThroughKeyPressInEveryBoxThatTakesText)
{
    ui::testing::TestHost host;
    ASSERT_TRUE(QApplication::clipboard()->supportsSelection()) << "the X server has no selection";
    PasteForm form;
    form.show();
    ASSERT_TRUE(waitUntil([&] { return form.window()->windowHandle() && form.window()->windowHandle()->isExposed(); }, 3000));
    const std::vector<std::pair<ui::Control*, QLineEdit*>> boxes = {
        {&form.text, static_cast<QLineEdit*>(form.text.widget())}, {&form.combo, form.combo.comboWidget()->lineEdit()}};
    for (const auto& [box, field] : boxes) {
        SCOPED_TRACE(box->name());
        std::vector<int> seen;
        // The filter of the count boxes: digits pass, a full-width digit becomes its digit.
        box->KeyPress = [&seen](int& k) {
            seen.push_back(k);
            if (k >= 0xFF10 && k <= 0xFF19)
                k = '0' + (k - 0xFF10);
            else if (k < '0' || k > '9')
                k = 0;
        };
        QApplication::clipboard()->setText(QString::fromUtf8("1a２"), QClipboard::Selection);
        ASSERT_TRUE(waitUntil([] { return QApplication::clipboard()->text(QClipboard::Selection) == QString::fromUtf8("1a２"); }, 3000));
        QTest::mouseClick(field, Qt::MiddleButton, Qt::NoModifier, QPoint(5, field->height() / 2));
        EXPECT_EQ(field->text().toStdString(), "12");
        EXPECT_EQ(seen, (std::vector<int>{'1', 'a', 0xFF12}));
    }
}
