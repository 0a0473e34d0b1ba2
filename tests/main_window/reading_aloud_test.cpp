/*
 * Tests reading aloud from the main window through three sources: the selected page text and the
 * search-box word, both picked from the popup menu of Picture(10), and the read-aloud dialog. The
 * fixture writes the character files and AgentDefi.dat before start(), so the program loads the
 * character at start-up, and then clears the calls that start-up made. Results are read from two
 * places: the FakeSpeech call log and the message boxes and beeps that host records. The tests set
 * the shared program globals UseSpeech, CharacterPlaced and AgentCharacter directly before each
 * reading.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTextBrowser>

#include <filesystem>
#include <optional>

#include "engine/settings/speech_settings.h"
#include "main_window/frm_find.h"
#include "main_window/frm_speaking.h"
#include "main_window/reading_aloud.h"
#include "platform/speech/testing/fake_speech.h"
#include "platform/ui/app.h"
#include "tests/support/fixture_db.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

// These messages are compared whole against the box text. kEmpty is expected for an empty search
// word or empty dialog text, and kNothingSelected for a selection read with nothing selected.
const std::string kEmpty = "発音する英文がありません！";
const std::string kNothingSelected = "発音する文字が選択されていません！";
const std::string kDoubleByte = "英文以外の文字(全角文字)が含まれています！";
// Expected whenever UseSpeech is 0, even if a character is loaded. The text holds CRLF pairs, so
// the box text must match byte for byte.
const std::string kNotSet =
    "「英文発音機能を使用しない」を選択、またはキャラクタ ファイルが未設定です！\r\n\r\n"
    "メニューバーから [ツール] ＞ [キャラクタの設定] を選択して設定をおこなってください。";
// The single message for every speech failure here: no loaded character, a failing Speak or
// MoveTo, or a character that failed to load at start-up.
const std::string kEngine = "英文発音するためのText-to-Speechエンジンが機能していません！";

// A program whose settings name the character Moss of the default folder, with reading aloud
// on, and a recording speech control.
class ReadingAloudTest : public wm::testing::MainWindowTest {
protected:
    // The files must exist before start(), because start-up reads AgentDefi.dat and loads the
    // named .acs file from system/msagent/Chars.
    ReadingAloudTest()
    {
        std::filesystem::create_directories(file("system/msagent/Chars"));
        writeBytes(file("system/msagent/Chars/Moss.acs"), "picture=Moss.png\n");
        writeBytes(file("system/msagent/Chars/Wren.acs"), "picture=Wren.png\n");
        writeBytes(file("AgentDefi.dat"), encodeAgentDefiRec(AgentDefiRec{1, "default", "Moss.acs"}));
        useDictionary({{"apple", "", 1, "りんご", ""}}, "テスト");
        f = &start();
        f->mnuPreSrch->choose();  // the search box keeps what is written into it
        // Drops the start-up calls (Connected, Load, LanguageID) so each test sees only the calls
        // its own readings make.
        speech.calls.clear();
    }
    std::string mossPath() { return file("system/msagent/Chars/Moss.acs"); }

    // Reads the text from one of the three sources, as the user does.
    void readAloud(ReadAloudSource source, const std::string& text)
    {
        // Both popup sources answer the popup in advance with the menu item name, then click
        // Picture(10). The press and release pair is what opens the popup.
        switch (source) {
        case ReadAloudSource::Selection: {
            QTextBrowser* b = f->WebBrowser1.browser();
            b->setPlainText(QString::fromStdString(text));
            // Empty text leaves nothing selected, which is the case that must give
            // kNothingSelected rather than kEmpty.
            if (!text.empty())
                b->selectAll();
            host.answerPopup("mnuSpeakSelectedArea");
            ui_t::mousePress(f->Picture(10));
            ui_t::mouseRelease(f->Picture(10));
            break;
        }
        case ReadAloudSource::KeyWord:
            f->txtFind.setText(text);
            host.answerPopup("mnuSpeakKeyWord");
            ui_t::mousePress(f->Picture(10));
            ui_t::mouseRelease(f->Picture(10));
            break;
        // The dialog's Command2 reads Text1. The dialog is unloaded here so the next case starts
        // with it closed.
        case ReadAloudSource::Dialog: {
            auto& d = frmSpeaking();
            d.show();
            d.Text1.setText(text);
            d.Command2.press();
            d.unload();
            break;
        }
        }
    }

    // calls logs every speech call as text such as "Moss.Speak(x)". Method names put in failing
    // make those calls fail.
    speech::testing::FakeSpeech speech;
    class frmFind* f;
};

}  // namespace

TEST_F(ReadingAloudTest, StartUpLoadsTheCharacterOfTheSettings)
{
    // The fixture has already started the program once, so both resets are needed before start()
    // can be observed from scratch.
    resetFrmFind();
    wm::testing::resetProgramState();
    speech.calls.clear();
    start();
    EXPECT_EQ(speech.calls,
              (std::vector<std::string>{"Connected=True", "Load(Moss," + mossPath() + ")", "Moss.LanguageID=1033"}));
    EXPECT_EQ(UseSpeech, 1);
    EXPECT_EQ(CharacterID, "Moss");
    // 0 means the character has not yet been moved; the first reading adds a MoveTo.
    EXPECT_EQ(CharacterPlaced, 0);
    ASSERT_NE(AgentCharacter, nullptr);
    EXPECT_EQ(AgentCharacter->id(), "Moss");
}

TEST_F(ReadingAloudTest, SourceTextAndSettingGiveAMessageOrTheSpokenText)
{
    // Off sets UseSpeech to 0, NoCharacter closes the character, and SpeechFails makes Speak fail.
    // Case order matters: a case after NoCharacter reopens Moss through the branch below.
    enum Setting { On, Off, NoCharacter, SpeechFails };
    using S = ReadAloudSource;
    struct Case {
        S source;
        std::string text;
        Setting setting;
        std::optional<std::string> message;  // nullopt: the text is spoken as it is
    } cases[] = {
        {S::Selection, "Hello world", On, std::nullopt},
        {S::KeyWord, "Hello world", On, std::nullopt},
        {S::Dialog, "Hello world", On, std::nullopt},
        {S::KeyWord, "  padded  ", On, std::nullopt},  // spoken untrimmed
        {S::Dialog, "   ", On, std::nullopt},          // only spaces pass
        {S::Selection, "ｱｲｳ", On, std::nullopt},       // half-width katakana pass
        {S::Selection, "", On, kNothingSelected},
        {S::KeyWord, "", On, kEmpty},
        {S::Dialog, "", Off, kEmpty},
        {S::Selection, "apple りんご", On, kDoubleByte},
        {S::KeyWord, "a\u3000b", On, kDoubleByte},
        {S::Dialog, "ＡＢＣ", Off, kDoubleByte},
        {S::Selection, "Hello", Off, kNotSet},
        {S::KeyWord, "Hello", Off, kNotSet},
        {S::Dialog, "Hello", Off, kNotSet},
        {S::Selection, "Hello", NoCharacter, kEngine},
        {S::KeyWord, "Hello", NoCharacter, kEngine},
        {S::Dialog, "Hello", NoCharacter, kEngine},
        {S::KeyWord, "Hello", SpeechFails, kEngine},
        {S::Dialog, "Hello", SpeechFails, kEngine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.source)) + " [" + c.text + "] setting " + std::to_string(c.setting));
        speech.failing.clear();
        if (c.setting == NoCharacter) {
            f->Close_Character();
        } else if (!AgentCharacter) {
            f->Open_Character("Moss", mossPath());
        }
        // Every setting except Off turns reading on, so NoCharacter and SpeechFails get past the
        // kNotSet check and reach kEngine.
        UseSpeech = c.setting == Off ? 0 : 1;
        // Marking the character as already placed keeps MoveTo out of the log, so a spoken case
        // logs exactly Show and Speak.
        CharacterPlaced = 1;
        if (c.setting == SpeechFails)
            speech.failing.insert("Speak");
        speech.calls.clear();
        host.clearRecords();
        // The message box is modal, so its answer is queued before the reading starts.
        if (c.message)
            host.answerMessageBox(ui::mb::OK);
        readAloud(c.source, c.text);
        EXPECT_TRUE(host.beeps.empty());
        if (c.message) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].text, *c.message);
            EXPECT_EQ(host.boxes[0].title, "英文発音不可");
            EXPECT_EQ(host.boxes[0].style, ui::mb::Exclamation | ui::mb::OKOnly);
            // Nothing counts as spoken even in SpeechFails cases, where Speak was attempted and
            // failed.
            EXPECT_TRUE(speech.spoken().empty());
        } else {
            EXPECT_TRUE(host.boxes.empty());
            EXPECT_EQ(speech.calls, (std::vector<std::string>{"Moss.Show", "Moss.Speak(" + c.text + ")"}));
        }
    }
}

// Gone.acs is never written, so the start-up load fails silently, yet UseSpeech stays 1 and the
// reading reports kEngine.
TEST_F(ReadingAloudTest, AfterAFailedLoadAtStartUpTheSettingStaysAndTheReadingReports)
{
    writeBytes(file("AgentDefi.dat"), encodeAgentDefiRec(AgentDefiRec{1, "default", "Gone.acs"}));
    resetFrmFind();
    wm::testing::resetProgramState();
    f = &start();
    EXPECT_TRUE(host.boxes.empty());  // start-up reports nothing
    EXPECT_EQ(UseSpeech, 1);
    EXPECT_EQ(AgentCharacter, nullptr);
    f->txtFind.setText("Hello");
    host.answerMessageBox(ui::mb::OK);
    f->SpeakKeyWord();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, kEngine);
}

// The corner position is the screen size minus the character size: 1280−128=1152 and 1024−128=896.
// Only the first reading moves the character.
TEST_F(ReadingAloudTest, TheFirstReadingPlacesTheCharacterInTheCorner)
{
    f->txtFind.setText("first");
    f->SpeakKeyWord();
    f->txtFind.setText("second");
    f->SpeakKeyWord();
    // Screen 1280 × 1024 pixels, character 128 × 128.
    EXPECT_EQ(speech.calls, (std::vector<std::string>{"Moss.Show", "Moss.MoveTo(1152,896)", "Moss.Speak(first)",
                                                      "Moss.Show", "Moss.Speak(second)"}));
    EXPECT_EQ(CharacterPlaced, 1);
    EXPECT_TRUE(host.boxes.empty());
    // Focus returns to the search box after reading.
    EXPECT_TRUE(f->txtFind.hasFocus());

    // A move that fails ends the reading with the engine message; the next reading tries again.
    CharacterPlaced = 0;
    speech.failing.insert("MoveTo");
    speech.calls.clear();
    host.answerMessageBox(ui::mb::OK);
    f->SpeakKeyWord();
    // The failed MoveTo leaves no entry in the log, and Speak is never reached. CharacterPlaced
    // stays 0 so the following reading retries the move.
    EXPECT_EQ(speech.calls, (std::vector<std::string>{"Moss.Show"}));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, kEngine);
    EXPECT_EQ(CharacterPlaced, 0);
    speech.failing.clear();
    // On an 800×600 screen the move goes to 800−128=672 and 600−128=472. The search box still
    // holds "second".
    ui::setScreenSizeOverride(800, 600);
    f->SpeakKeyWord();
    EXPECT_EQ(speech.calls.back(), "Moss.Speak(second)");
    EXPECT_EQ(speech.calls[speech.calls.size() - 2], "Moss.MoveTo(672,472)");
}

TEST_F(ReadingAloudTest, ReadingTheSelectionLeavesTheClipboardAsItWas)
{
    QTextBrowser* b = f->WebBrowser1.browser();
    struct Case {
        std::string selection;
        int useSpeech;
        std::optional<std::string> message;
    } cases[] = {
        {"Read me", 1, std::nullopt},
        {"", 1, kNothingSelected},
        {"日本語", 1, kDoubleByte},
        {"Read me", 0, kNotSet},
    };
    // Each case runs twice: once with a clipboard holding text, HTML, an image and raw data, and
    // once with the image and raw data only.
    for (bool withText : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.selection + (withText ? " text on the clipboard" : " a picture only"));
            // setMimeData hands ownership of the object to the clipboard, so it is not deleted
            // here.
            auto* data = new QMimeData;
            if (withText) {
                data->setText("  kept text  ");
                data->setHtml("<b>kept</b>");
            }
            data->setImageData(QImage(3, 2, QImage::Format_RGB32));
            // The length 5 is given explicitly so the leading NUL byte is kept in the data.
            data->setData("application/x-wordmoor-test", QByteArray("\x00\x01raw", 5));
            QApplication::clipboard()->setMimeData(data);
            // The formats are captured after setting the clipboard. After the reading they must
            // match in the same order, for spoken and refused readings alike.
            const QStringList formats = QApplication::clipboard()->mimeData()->formats();

            b->setPlainText(QString::fromStdString(c.selection));
            if (!c.selection.empty())
                b->selectAll();
            UseSpeech = c.useSpeech;
            speech.calls.clear();
            host.clearRecords();
            if (c.message)
                host.answerMessageBox(ui::mb::OK);
            host.answerPopup("mnuSpeakSelectedArea");
            ui_t::mousePress(f->Picture(10));
            ui_t::mouseRelease(f->Picture(10));

            if (c.message) {
                ASSERT_EQ(host.boxes.size(), 1u);
                EXPECT_EQ(host.boxes[0].text, *c.message);
            } else {
                EXPECT_EQ(speech.spoken(), (std::vector<std::string>{c.selection}));
            }
            const QMimeData* now = QApplication::clipboard()->mimeData();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->formats(), formats);
            EXPECT_EQ(now->hasText(), withText);
            if (withText) {
                // The surrounding spaces must survive. Only the dialog's paste trims text.
                EXPECT_EQ(now->text().toStdString(), "  kept text  ");  // not trimmed
                EXPECT_EQ(now->html().toStdString(), "<b>kept</b>");
            }
            EXPECT_EQ(qvariant_cast<QImage>(now->imageData()).size(), QSize(3, 2));
            EXPECT_EQ(now->data("application/x-wordmoor-test"), QByteArray("\x00\x01raw", 5));
        }
    }
}

// Picture(28) opens the dialog modally. The onModal callback runs while it is open and drives
// every button.
TEST_F(ReadingAloudTest, TheReadAloudDialog)
{
    UseSpeech = 1;
    host.onModal("frmSpeaking", [&](ui::Form& form) {
        auto& d = static_cast<class frmSpeaking&>(form);
        EXPECT_EQ(d.caption(), "英文読み上げ");
        EXPECT_EQ(d.Command1.caption(), "クリップボードから貼り付け");
        EXPECT_EQ(d.Command1.toolTipText(), "クリップボードの内容をボックスに移動、表示します");
        EXPECT_EQ(d.Command2.caption(), "読み上げ");
        EXPECT_EQ(d.Command2.toolTipText(), "表示中の英文を読み上げます");
        EXPECT_EQ(d.Command3.caption(), "閉じる");
        EXPECT_EQ(d.Command3.toolTipText(), "英文読み上げのダイアログを閉じます");
        EXPECT_EQ(d.Command4.caption(), "クリア");
        EXPECT_EQ(d.Command4.toolTipText(), "表示中の内容をクリアします");
        // Paste takes the clipboard's text trimmed.
        QApplication::clipboard()->setText("  Good morning  ");
        d.Command1.press();
        EXPECT_EQ(d.Text1.text(), "Good morning");
        d.Command2.press();
        EXPECT_EQ(speech.spoken(), (std::vector<std::string>{"Good morning"}));
        // After reading, focus goes back to the text box.
        EXPECT_EQ(d.activeControl(), &d.Text1);
        // Without text on the clipboard: a beep and a box; the box keeps its text.
        auto* picture = new QMimeData;
        picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
        QApplication::clipboard()->setMimeData(picture);
        host.answerMessageBox(ui::mb::OK);
        // With an image but no text on the clipboard, paste gives an exclamation beep and a box,
        // and Text1 keeps its earlier text.
        d.Command1.press();
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, "クリップボードにデータがありません！");
        EXPECT_EQ(host.boxes[0].title, "テキストデータなし");
        EXPECT_EQ(host.boxes[0].style, ui::mb::Exclamation | ui::mb::OKOnly);
        EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
        EXPECT_EQ(d.Text1.text(), "Good morning");
        d.Command4.press();
        EXPECT_EQ(d.Text1.text(), "");
        d.Command3.press();
        // Command3 hides the dialog, which ends the modal run.
        EXPECT_FALSE(d.visible());
    });
    ui_t::mousePress(f->Picture(28));
    ui_t::mouseRelease(f->Picture(28));
    EXPECT_EQ(host.modals, (std::vector<std::string>{"frmSpeaking"}));
    // The main window remains enabled once the dialog is gone.
    EXPECT_TRUE(f->enabled());  // the dialog leaves the main window alone
}

// Unloading releases the character before disconnecting and leaves AgentCharacter null.
TEST_F(ReadingAloudTest, UnloadingTheMainWindowUnloadsTheCharacter)
{
    f->unload();
    EXPECT_EQ(speech.calls, (std::vector<std::string>{"Unload(Moss)", "Connected=False"}));
    EXPECT_EQ(AgentCharacter, nullptr);
}
