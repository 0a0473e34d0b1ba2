// Every window of the program, opened as the user opens it and laid out in the fonts of the
// set-up: each caption whole in its control and no control covering another; and no key held
// with Alt types into any of its boxes. A new window is covered by adding its row to the table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QImage>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "conversion/conversion_commands.h"
#include "conversion/frm_data_conv.h"
#include "conversion/frm_rec_count.h"
#include "dictionary_admin/dictionary_commands.h"
#include "dictionary_admin/frm_db_compress.h"
#include "dictionary_admin/frm_dic_list.h"
#include "dictionary_admin/frm_mstmnt.h"
#include "dictionary_admin/frm_processing.h"
#include "engine/messages.h"
#include "engine/paths/compact_checks.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_about.h"
#include "main_window/frm_favorite.h"
#include "main_window/frm_find.h"
#include "main_window/frm_history.h"
#include "main_window/frm_search.h"
#include "main_window/startup_form.h"
#include "main_window/window_commands.h"
#include "platform/browser/page_find_form.h"
#include "platform/speech/character_window.h"
#include "platform/ui/testing/alt_key_check.h"
#include "platform/ui/testing/layout_check.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
namespace ui_t = wm::ui::testing;

namespace {

// Checks a window while it is shown.
using Check = std::function<void(const QWidget*)>;

class WindowLayoutTest : public wm::testing::MainWindowTest {
public:
    WindowLayoutTest()
    {
        RegisterWindowCommands(WireDictionaryCommands);
        RegisterWindowCommands(WireConversionCommands);
        useDictionary({{"apple", "ˈæpl", 1, "りんご", "an apple a day"}, {"banana", "", 1, "バナナ", ""}}, "サンプル英和辞書");
    }
    ~WindowLayoutTest() override
    {
        resetFrmDicList();
        resetFrmDBCompress();
        resetFrmProcessing();
        resetFrmRecCount();
        resetFrmDataConv();
        ClearWindowCommands();
    }

    // Opens a modal window through the command that opens it and checks it while it is open.
    void modal(const std::string& form, const std::function<void()>& open, const Check& check,
               const std::function<void(ui::Form&)>& prepare = nullptr)
    {
        bool shown = false;
        host.onModal(form, [&](ui::Form& f) {
            shown = true;
            if (prepare)
                prepare(f);
            ui_t::processEvents();
            check(f.window());
        });
        open();
        EXPECT_TRUE(shown) << form << " did not open";
    }
    // Shows a modeless window and checks it.
    void modeless(ui::Form& f, const Check& check)
    {
        if (!f.visible())
            f.show();
        ui_t::processEvents();
        check(f.window());
    }
    // Checks a window that is not one of the program's forms.
    static void other(QWidget& w, const Check& check)
    {
        w.show();
        ui_t::processEvents();
        check(&w);
        w.hide();
    }
    // Opens every window of the table in a fresh program and reports, window by window, the
    // faults the check finds in it while it is shown.
    void checkEveryWindow(const std::function<std::vector<std::string>(QWidget*)>& faultsOf);
};

struct WindowRow {
    std::string name;
    std::function<void(WindowLayoutTest&, class frmFind&, const Check&)> open;
};

// Every window, and the views of a window that change its layout.
std::vector<WindowRow> windowRows()
{
    using T = WindowLayoutTest;
    using F = class frmFind;
    return {
        {"StartupForm", [](T&, F&, const Check& c) { WindowLayoutTest::other(*StartupForm().window(), c); }},
        {"frmFind", [](T& t, F& f, const Check& c) { t.modeless(f, c); }},
        {"frmFind after a list-mode search", [](T& t, F& f, const Check& c) {
             f.mnuPreSrch->choose();
             f.txtFind.setText("a");
             f.Picture0_MouseDown(1, 0, 0, 0);
             t.modeless(f, c);
         }},
        {"frmFind with the headword list hidden", [](T& t, F& f, const Check& c) {
             f.mnuHideListBox->choose();
             t.modeless(f, c);
         }},
        {"frmPageFind", [](T& t, F& f, const Check& c) {
             f.mnuFind->choose();
             ui_t::processEvents();
             ASSERT_NE(f.WebBrowser1.findDialog(), nullptr);
             t.modeless(*f.WebBrowser1.findDialog(), c);
         }},
        {"frmListSettings", [](T& t, F& f, const Check& c) { t.modal("frmListSettings", [&] { f.mnuListSettings->choose(); }, c); }},
        {"frmColorSelect", [](T& t, F& f, const Check& c) { t.modal("frmColorSelect", [&] { f.mnuColorSel->choose(); }, c); }},
        {"frmSearch", [](T& t, F& f, const Check& c) { t.modal("frmSearch", [&] { f.mnuWildCardBuilder->choose(); }, c); }},
        {"frmSearch with both count rows", [](T& t, F& f, const Check& c) {
             t.modal("frmSearch", [&] { f.mnuWildCardBuilder->choose(); }, c, [](ui::Form& d) {
                 auto& b = static_cast<class frmSearch&>(d);
                 b.Text1.setText("re");
                 b.Text2.setText("ab");
                 b.Text3.setText("ing");
             });
         }},
        {"frmAddCondition",
         [](T& t, F& f, const Check& c) {
             f.mnuPreSrch->choose();
             t.modal("frmAddCondition", [&] { f.mnuAddSearchCondition->choose(); }, c);
         }},
        {"frmHistory", [](T& t, F& f, const Check& c) { t.modal("frmHistory", [&] { f.mnuHistory->choose(); }, c); }},
        {"frmSpeakingSetting",
         [](T& t, F& f, const Check& c) { t.modal("frmSpeakingSetting", [&] { f.mnuSpeakingSetting->choose(); }, c); }},
        {"frmSpeaking", [](T& t, F& f, const Check& c) { t.modal("frmSpeaking", [&] { f.ShowReadAloudWindow(); }, c); }},
        {"frmAbout", [](T& t, F& f, const Check& c) { t.modal("frmAbout", [&] { f.mnuAbout->choose(); }, c); }},
        {"frmAbout with the system information", [](T& t, F& f, const Check& c) {
             t.modal("frmAbout", [&] { f.mnuAbout->choose(); }, c,
                     [](ui::Form& d) { static_cast<class frmAbout&>(d).Command2.press(); });
         }},
        {"frmFavorite", [](T& t, F&, const Check& c) { t.modal("frmFavorite", [&] { frmFavorite().showModal(); }, c); }},
        {"frmDicList", [](T& t, F& f, const Check& c) { t.modal("frmDicList", [&] { f.mnuDicAdd->choose(); }, c); }},
        {"frmDicList in the entry layout", [](T& t, F& f, const Check& c) {
             t.modal("frmDicList", [&] { f.mnuDicAdd->choose(); }, c,
                     [](ui::Form& d) { static_cast<class frmDicList&>(d).ButtonAdd.press(); });
         }},
        {"frmCreateDB", [](T& t, F& f, const Check& c) { t.modal("frmCreateDB", [&] { f.mnuFileCreate->choose(); }, c); }},
        {"frmDBCompress with a dictionary chosen", [](T& t, F& f, const Check& c) {
             t.modal("frmDBCompress", [&] { f.mnuCompress->choose(); }, c,
                     [](ui::Form& d) { static_cast<class frmDBCompress&>(d).Combo1.setListIndex(0); });
         }},
        {"frmDBCompress with a long dictionary name", [](T& t, F& f, const Check& c) {
             LexiconList[0].Name = "ジーニアス英和大辞典と和英辞典の第二版の見出し語";
             t.modal("frmDBCompress", [&] { f.mnuCompress->choose(); }, c,
                     [](ui::Form& d) { static_cast<class frmDBCompress&>(d).Combo1.setListIndex(0); });
         }},
        {"frmDBCompress while it compacts", [](T& t, F& f, const Check& c) {
             t.modal("frmDBCompress", [&] { f.mnuCompress->choose(); }, c, [](ui::Form& d) {
                 auto& w = static_cast<class frmDBCompress&>(d);
                 w.Combo1.setListIndex(0);
                 w.SetProcessingView(2);
             });
         }},
        {"frmMstmnt", [](T& t, F& f, const Check& c) {
             f.mnuOpen->choose();
             t.modeless(frmMstmnt(), c);
         }},
        {"frmProcessing", [](T& t, F&, const Check& c) { t.modeless(frmProcessing(), c); }},
        {"frmDataConv", [](T& t, F& f, const Check& c) {
             f.mnuCnv->choose();
             t.modeless(frmDataConv(), c);
         }},
        {"frmRecCount", [](T& t, F&, const Check& c) {
             frmRecCount().setCaption("英辞郎形式");
             frmRecCount().Label1.setCaption("変換元ファイルのレコード数をカウントしています．．．");
             frmRecCount().Label2.setCaption("1,234,567 件");
             t.modeless(frmRecCount(), c);
         }},
        {"speech balloon", [](T&, F&, const Check& c) {
             speech::SpeechBalloon balloon;
             balloon.showText("Hello. This is a sentence the character reads aloud for the user.", QRect(900, 700, 80, 100));
             WindowLayoutTest::other(balloon, c);
         }},
        {"speech character", [](T&, F&, const Check& c) {
             QImage picture(40, 60, QImage::Format_ARGB32);
             picture.fill(Qt::darkGreen);
             speech::CharacterWindow character(picture);
             WindowLayoutTest::other(character, c);
         }},
    };
}

}  // namespace

void WindowLayoutTest::checkEveryWindow(const std::function<std::vector<std::string>(QWidget*)>& faultsOf)
{
    writeHelpFile();
    for (const WindowRow& row : windowRows()) {
        SCOPED_TRACE(row.name);
        ui::resetAllFormInstances();
        ui::destroyRetiredForms();
        host.clearRecords();
        class frmFind& f = start();
        std::vector<std::string> faults;
        row.open(*this, f, [&](const QWidget* w) { faults = faultsOf(const_cast<QWidget*>(w)); });
        for (const std::string& fault : faults)
            ADD_FAILURE() << row.name << ": " << fault;
    }
}

TEST_F(WindowLayoutTest, EveryCaptionWholeAndNoControlCoveringAnother)
{
    checkEveryWindow([](QWidget* w) { return ui_t::layoutFaults(w); });
}

// Alt with the letter of a disabled or hidden button's access key, or with a letter no access
// key uses, in every box of every window: the box's text stays and the default beep sounds.
TEST_F(WindowLayoutTest, AltWithALetterTypesNothingIntoAnyBox)
{
    checkEveryWindow([this](QWidget* w) { return ui_t::altKeyFaults(w, host); });
}

// The program's long messages in its own message box: every line break the box makes falls
// between words and leaves no character alone, every line shows whole, and the box fits on
// the screen.
TEST_F(WindowLayoutTest, MessageBoxesBreakTheirLinesBetweenWords)
{
    CurrentDicName = "サンプル英和辞書";
    CurrentDicPath = app.file("dictionaries/sample.mdb");
    const std::string db = app.file("dict.mdb");
    const std::vector<Notice> notices = {
        *paths::FreeSpaceNotice(db, app.file("BKUP_dict.mdb"), true, [](const std::string&) { return 10; }),
        paths::CompactionDoneNotice(1234567890, 987654321),
        DictionaryDatabaseMissingNotice(),
        DictionaryNotSetNotice(),
    };
    ui::setHost(nullptr);  // the program's own boxes, not the scripted ones
    for (const Notice& n : notices) {
        SCOPED_TRACE(n.text);
        std::vector<std::string> faults;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            shown = true;
            // The label that shows the text: the one with the most of it.
            const QLabel* text = nullptr;
            for (const QLabel* l : box->findChildren<QLabel*>())
                if (!text || l->text().size() > text->text().size())
                    text = l;
            faults = ui_t::layoutFaults(box);
            for (const std::string& f : ui_t::lineBreakFaults(QString::fromStdString(n.text), ui_t::shownLines(text)))
                faults.push_back(f);
            const QRect screen = box->screen()->availableGeometry();
            if (box->frameGeometry().width() > screen.width())
                faults.push_back("the box is " + std::to_string(box->frameGeometry().width()) + " px wide, the screen " +
                                 std::to_string(screen.width()));
            box->close();
        });
        ui::MsgBox(n.text, n.style, n.title);
        EXPECT_TRUE(shown);
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
    }
    ui::setHost(&host);
}
