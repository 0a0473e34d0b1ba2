// Every modal window of the program on the real host: opened through its menu item or
// button, run in the host's own modal loop, closed by its own buttons and by a close request
// as a window manager's close box sends it, and the compaction run to its report and closed.
// Afterwards no window blocks the main window: Qt knows no modal window, and a letter sent
// to the main window through the window system reaches the search box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

#include "dictionary_admin/frm_create_db.h"
#include "dictionary_admin/frm_db_compress.h"
#include "dictionary_admin/frm_dic_list.h"
#include "engine/search/search_state.h"
#include "engine/settings/speech_settings.h"
#include "main_window/frm_about.h"
#include "main_window/frm_add_condition.h"
#include "main_window/frm_color_select.h"
#include "main_window/frm_history.h"
#include "main_window/frm_list_settings.h"
#include "main_window/frm_search.h"
#include "main_window/frm_speaking.h"
#include "main_window/frm_speaking_setting.h"
#include "platform/ui/form.h"
#include "platform/ui/host.h"
#include "platform/ui/testing/ui_testing.h"
#include "tests/support/fixture_db.h"
#include "tests/xvfb/real_host_fixture.h"

using namespace wm;
using wm::testing::waitMs;
using wm::testing::waitUntil;

namespace {

constexpr int kWatchdogMilliseconds = 10000;

// How a row closes its window: by one of its buttons, or by a close request.
using Closer = std::function<void(ui::Form&)>;

template <class F>
Closer pressing(ui::CommandButton F::*button)
{
    return [button](ui::Form& form) { (static_cast<F&>(form).*button).press(); };
}

const Closer kCloseRequest = [](ui::Form& form) { form.window()->close(); };

struct ModalRow {
    std::string name;
    std::string form;
    // Opens the window through its menu item or button; returns once its modal loop has ended.
    std::function<void(class frmFind&)> open;
    // Runs inside the modal loop, once the window blocks the others.
    Closer close;
    // The message boxes the row answers, in order: title and answer.
    std::vector<std::pair<std::string, int>> boxes;
    // Runs after the window's modal loop has ended (the compaction window is shown again then).
    std::function<void()> after;
};

void PrintTo(const ModalRow& row, std::ostream* os)
{
    *os << row.name;
}

void choose(ui::MenuItem* item)
{
    item->action()->trigger();
}

// The compaction of the one registered dictionary, started inside the window's modal loop.
Closer compacting(bool backup)
{
    return [backup](ui::Form& form) {
        auto& d = static_cast<class frmDBCompress&>(form);
        d.Combo1.setListIndex(0);
        if (!backup)
            d.Check1.setValue(1);
        d.Command2.press();
    };
}

// After the report the compaction window is back, modeless: nothing is blocked by Qt while
// the program keeps the main window disabled; then the window is closed.
std::function<void()> closingTheCompactionWindow(Closer close)
{
    return [close] {
        ASSERT_TRUE(frmDBCompressExists());
        class frmDBCompress& d = frmDBCompress();
        EXPECT_TRUE(d.visible()) << "the compaction window is not shown again after its report";
        EXPECT_EQ(QGuiApplication::modalWindow(), nullptr) << "the compaction window is shown again modal";
        EXPECT_EQ(d.window()->windowModality(), Qt::NonModal);
        EXPECT_FALSE(frmFind().enabled()) << "the main window stays disabled until the window closes";
        close(d);
    };
}

std::vector<ModalRow> rows()
{
    const auto menu = [](ui::MenuItem* frmFind::*item) {
        return [item](class frmFind& f) { choose(f.*item); };
    };
    const auto listMode = [](ui::MenuItem* frmFind::*item) {
        return [item](class frmFind& f) {
            choose(f.mnuPreSrch);
            choose(f.*item);
        };
    };
    const auto readAloudButton = [](class frmFind& f) {
        UseSpeech = 1;
        ui::testing::mousePress(f.Picture(28));
        ui::testing::mouseRelease(f.Picture(28));
    };
    const Closer compoundOk = [](ui::Form& form) {
        auto& w = static_cast<class frmAddCondition&>(form);
        w.Text3.setText("ap");
        w.Command1.press();
    };
    const int ok = ui::mb::OK;
    return {
        {"NewDatabaseClose", "frmCreateDB", menu(&frmFind::mnuFileCreate), pressing(&frmCreateDB::Command3), {}, {}},
        {"NewDatabaseCloseRequest", "frmCreateDB", menu(&frmFind::mnuFileCreate), kCloseRequest, {}, {}},
        {"CompactionClose", "frmDBCompress", menu(&frmFind::mnuCompress), pressing(&frmDBCompress::Command3), {}, {}},
        {"CompactionCloseRequest", "frmDBCompress", menu(&frmFind::mnuCompress), kCloseRequest, {}, {}},
        {"CompactionWithBackupThenClose", "frmDBCompress", menu(&frmFind::mnuCompress), compacting(true),
         {{"最適化完了", ok}}, closingTheCompactionWindow(pressing(&frmDBCompress::Command3))},
        {"CompactionWithoutBackupThenCloseRequest", "frmDBCompress", menu(&frmFind::mnuCompress), compacting(false),
         {{"バックアップファイル作成確認", ok}, {"最適化完了", ok}}, closingTheCompactionWindow(kCloseRequest)},
        {"DictionarySettingsClose", "frmDicList", menu(&frmFind::mnuDicAdd), pressing(&frmDicList::ButtonQuit), {}, {}},
        {"DictionarySettingsCloseRequest", "frmDicList", menu(&frmFind::mnuDicAdd), kCloseRequest, {}, {}},
        {"FontsAndColoursClose", "frmColorSelect", menu(&frmFind::mnuColorSel),
         [](ui::Form& form) { static_cast<class frmColorSelect&>(form).Command[10]->press(); }, {}, {}},
        {"FontsAndColoursCloseRequest", "frmColorSelect", menu(&frmFind::mnuColorSel), kCloseRequest, {}, {}},
        {"ListSettingsClose", "frmListSettings", menu(&frmFind::mnuListSettings), pressing(&frmListSettings::Command2), {}, {}},
        {"ListSettingsCloseRequest", "frmListSettings", menu(&frmFind::mnuListSettings), kCloseRequest, {}, {}},
        {"CharacterSettingsClose", "frmSpeakingSetting", menu(&frmFind::mnuSpeakingSetting),
         pressing(&frmSpeakingSetting::Command3), {}, {}},
        {"CharacterSettingsCloseRequest", "frmSpeakingSetting", menu(&frmFind::mnuSpeakingSetting), kCloseRequest, {}, {}},
        {"AboutOk", "frmAbout", menu(&frmFind::mnuAbout), pressing(&frmAbout::Command1), {}, {}},
        {"AboutCloseRequest", "frmAbout", menu(&frmFind::mnuAbout), kCloseRequest, {}, {}},
        {"WordBookClose", "frmHistory", menu(&frmFind::mnuHistory), pressing(&frmHistory::Command3), {}, {}},
        {"WordBookCloseRequest", "frmHistory", menu(&frmFind::mnuHistory), kCloseRequest, {}, {}},
        {"WildcardBuilderOk", "frmSearch", menu(&frmFind::mnuWildCardBuilder), pressing(&frmSearch::Command1), {}, {}},
        {"WildcardBuilderCancel", "frmSearch", menu(&frmFind::mnuWildCardBuilder), pressing(&frmSearch::Command2), {}, {}},
        {"WildcardBuilderCloseRequest", "frmSearch", menu(&frmFind::mnuWildCardBuilder), kCloseRequest, {}, {}},
        {"CompoundBuilderOk", "frmAddCondition", listMode(&frmFind::mnuAddSearchCondition), compoundOk, {}, {}},
        {"CompoundBuilderCancel", "frmAddCondition", listMode(&frmFind::mnuAddSearchCondition),
         pressing(&frmAddCondition::Command2), {}, {}},
        {"CompoundBuilderCloseRequest", "frmAddCondition", listMode(&frmFind::mnuAddSearchCondition), kCloseRequest, {}, {}},
        {"ReadAloudClose", "frmSpeaking", readAloudButton, pressing(&frmSpeaking::Command3), {}, {}},
        {"ReadAloudCloseRequest", "frmSpeaking", readAloudButton, kCloseRequest, {}, {}},
    };
}

// The loaded form whose window is Qt's modal window now, or nullptr.
ui::Form* modalForm()
{
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal)
        return nullptr;
    for (ui::Form* f : ui::loadedForms())
        if (f->window() && f->window()->windowHandle() == modal)
            return f;
    return nullptr;
}

class ModalWindowTest : public wm::testing::RealHostTest, public ::testing::WithParamInterface<ModalRow> {};

}  // namespace

TEST_P(ModalWindowTest, NoClosedWindowBlocksTheMainWindow)
{
    const ModalRow& row = GetParam();
    class frmFind& f = start();
    ASSERT_TRUE(letterChangesTheList('c')) << "the main window takes no letter before the window opens";
    for (const auto& [title, answer] : row.boxes)
        host.answer(title, answer);

    // Inside the modal loop: once the window blocks the others, it is closed as the row says.
    bool ranModal = false;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        ui::Form* form = modalForm();
        if (!form || !form->visible())
            return;
        driver.stop();
        ranModal = true;
        EXPECT_EQ(form->name(), row.form);
        EXPECT_TRUE(form->isModal());
        row.close(*form);
    });
    // A window that does not close fails the row instead of hanging it.
    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        for (ui::Form* form : ui::loadedForms())
            if (form != &f && form->visible())
                form->hide();
    });
    driver.start();
    watchdog.start(kWatchdogMilliseconds);
    row.open(f);
    driver.stop();
    watchdog.stop();
    ASSERT_TRUE(ranModal) << row.form << " never ran modal";
    ASSERT_FALSE(timedOut) << row.form << " was still open after " << kWatchdogMilliseconds << " ms";
    if (row.after)
        row.after();
    waitMs(100);

    for (ui::Form* form : ui::loadedForms())
        EXPECT_TRUE(form == &f || !form->visible()) << form->name() << " is still shown";
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr) << "a closed window still blocks the others";
    EXPECT_TRUE(f.enabled());
    if (SearchMode != 0)
        choose(f.mnuIncSrch);
    EXPECT_TRUE(letterChangesTheList('b')) << "the main window takes no letter after " << row.form << " closed";
    host.expectAllAnswersUsed();
}

INSTANTIATE_TEST_SUITE_P(EveryModalWindow, ModalWindowTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<ModalRow>& info) { return info.param.name; });
