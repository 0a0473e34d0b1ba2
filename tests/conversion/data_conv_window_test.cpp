// The conversion window without a run: opening it from the File menu, its controls, the
// format list, the two file dialogs, the boxes that take no typing, the hint line and
// closing it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QtCore/qnamespace.h>

#include "tests/conversion/conversion_fixture.h"

using namespace wm;
using wm::ui::testing::processEvents;

namespace {

class DataConvWindowTest : public wm::testing::ConversionTest {};

using Place = std::vector<int>;
Place place(const ui::Control& c)
{
    return {c.left(), c.top(), c.width(), c.height()};
}

}  // namespace

TEST_F(DataConvWindowTest, OpensIdleFromTheFileMenuWithTheMainWindowDisabled)
{
    ConvStopFlag = 0;  // whatever was left, the window loads idle
    class frmDataConv& w = open();
    EXPECT_TRUE(w.visible());
    EXPECT_FALSE(main->enabled());
    EXPECT_EQ(ConvStopFlag, 1);
    EXPECT_EQ(w.caption(), "データ変換");
    EXPECT_EQ(w.scaleWidth(), 8895);
    EXPECT_EQ(w.scaleHeight(), 4440);

    EXPECT_EQ(w.Frame2.caption(), "変換元辞書");
    EXPECT_EQ(w.Frame3.caption(), "Wordmoor辞書");
    EXPECT_EQ(w.Frame1.caption(), "進行状況");
    EXPECT_EQ(w.Label3.caption(), "データ形式：");
    EXPECT_EQ(w.Label2.caption(), "ファイル名：");
    EXPECT_EQ(w.Label4.caption(), "ファイル名：");
    EXPECT_EQ(w.Label1.caption(), "0%");
    EXPECT_EQ(w.StartButton.caption(), "スタート");
    EXPECT_EQ(w.QuitButton.caption(), "閉じる");
    EXPECT_EQ(w.sourceButton.caption(), "...");
    EXPECT_EQ(w.targetButton.caption(), "...");
    EXPECT_EQ(w.sourceButton.toolTipText(), "ファイル選択のダイアログ ボックスを表示します");
    EXPECT_EQ(w.targetButton.toolTipText(), "ファイル選択のダイアログ ボックスを表示します");
    EXPECT_FALSE(w.Command1.visible());
    EXPECT_EQ(w.MsgText.text(), "");
    EXPECT_EQ(w.SourceFile.text(), "");
    EXPECT_EQ(w.TargetFile.text(), "");
    EXPECT_EQ(w.ProgressBar1.value(), 0);

    // Positions in twips as read back (whole pixels); those inside a frame are the frame's.
    EXPECT_EQ(place(w.Frame2), (Place{120, 480, 8415, 1335}));
    // The list is at least as wide as drawn and wide enough for its longest name; the
    // description stands beside it, inside the frame.
    EXPECT_EQ(w.ConvDicLst.left(), 1320);
    EXPECT_EQ(w.ConvDicLst.top(), 360);
    EXPECT_EQ(w.ConvDicLst.height(), 300);
    EXPECT_GE(w.ConvDicLst.width(), 2175);
    EXPECT_GE(w.ConvDicLst.width(), w.ConvDicLst.textWidth("ＣＳＶ（カンマ区切り）") + 300);
    EXPECT_GT(w.DicDesc.left(), w.ConvDicLst.left() + w.ConvDicLst.width());
    EXPECT_LE(w.DicDesc.left() + w.DicDesc.width(), w.Frame2.width());
    // Above the source file's box, which stands on the window in the frame's area.
    EXPECT_LE(w.Frame2.top() + w.DicDesc.top() + w.DicDesc.height(), w.SourceFile.top());
    EXPECT_EQ(place(w.SourceFile), (Place{1440, 1320, 6615, 270}));
    EXPECT_EQ(place(w.sourceButton), (Place{8160, 1320, 255, 255}));
    EXPECT_EQ(place(w.Frame3), (Place{120, 1920, 8415, 855}));
    EXPECT_EQ(place(w.TargetFile), (Place{1440, 2265, 6615, 270}));
    EXPECT_EQ(place(w.targetButton), (Place{8160, 2280, 255, 255}));
    EXPECT_EQ(place(w.Frame1), (Place{120, 3000, 8415, 855}));
    EXPECT_EQ(place(w.ProgressBar1), (Place{240, 3480, 8085, 195}));
    EXPECT_EQ(place(w.StartButton), (Place{5880, 3960, 1215, 375}));
    EXPECT_EQ(place(w.QuitButton), (Place{7320, 3960, 1215, 375}));
    // Right-aligned captions keep their right edge whatever their font's width.
    EXPECT_EQ(w.Label3.left() + w.Label3.width(), 1215);
    EXPECT_EQ(w.Label2.left() + w.Label2.width(), 1215);
    EXPECT_EQ(w.Label4.left() + w.Label4.width(), 1215);
    EXPECT_EQ(w.Label1.left() + w.Label1.width(), 4335);
    // The percentage stands in its frame, above the bar, which stands on the window.
    EXPECT_EQ(w.Label1.top(), 210);
    EXPECT_LE(w.Frame1.top() + w.Label1.top() + w.Label1.height(), w.ProgressBar1.top());

    // The five formats in their order; the first chosen.
    std::vector<std::string> items;
    for (int i = 0; i < w.ConvDicLst.listCount(); ++i)
        items.push_back(w.ConvDicLst.list(i));
    EXPECT_EQ(items, (std::vector<std::string>{"英辞郎／和英辞郎", "１行テキスト", "ＰＤＩＣテキスト", "ＣＳＶ（カンマ区切り）",
                                               "MS Glossary"}));
    EXPECT_EQ(w.FormatIndex, 0);
    EXPECT_EQ(w.ConvDicLst.text(), "英辞郎／和英辞郎");
    EXPECT_EQ(w.DicDesc.caption(), "見出し語と他の項目が主にコロンで区切られたデータです。");
    expectIdle(w);

    // The menu item cannot be chosen again while the main window is disabled; Quit closes the
    // window and enables the main window.
    w.QuitButton.press();
    EXPECT_FALSE(frmDataConvExists());
    EXPECT_TRUE(main->enabled());
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(DataConvWindowTest, AChosenFormatShowsItsDescriptionAndNothingSurvivesAClosing)
{
    class frmDataConv& w = open();
    const struct {
        ConvFormat format;
        const char* name;
        const char* desc;
    } cases[] = {
        {ConvFormat::OneLineText, "１行テキスト", "見出し語と他の項目が「///」で区切られたデータです。"},
        {ConvFormat::PDICText, "ＰＤＩＣテキスト", "見出し語と他の項目が改行コードで区切られたデータです。"},
        {ConvFormat::CSV, "ＣＳＶ（カンマ区切り）", "各データ項目がカンマで区切られたデータです。"},
        {ConvFormat::MSGlossary, "MS Glossary", "ＭＳ社製品中に含まれる文字列を集めた対訳データです。"},
        {ConvFormat::Eijiro, "英辞郎／和英辞郎", "見出し語と他の項目が主にコロンで区切られたデータです。"},
    };
    for (const auto& c : cases) {
        chooseFormat(w, c.format);
        EXPECT_EQ(w.FormatIndex, static_cast<int>(c.format));
        EXPECT_EQ(w.ConvDicLst.text(), c.name);
        EXPECT_EQ(w.DicDesc.caption(), c.desc);
    }

    processEvents();  // the focus moves of those picks

    // Closing by the close box when idle; a new opening starts from the load again.
    host.answerFileDialog(file("words.txt"));
    w.sourceButton.press();
    w.window()->close();
    EXPECT_FALSE(frmDataConvExists());
    EXPECT_TRUE(main->enabled());
    main->mnuCnv->choose();
    class frmDataConv& again = frmDataConv();
    EXPECT_EQ(again.FormatIndex, 0);
    EXPECT_EQ(again.ConvDicLst.text(), "英辞郎／和英辞郎");
    EXPECT_EQ(again.SourceFile.text(), "");
    EXPECT_FALSE(main->enabled());
    host.expectAllAnswersUsed();
}

TEST_F(DataConvWindowTest, TheArrowKeysStepThroughTheFormatsAndAPickInTheOpenedListMovesOn)
{
    class frmDataConv& w = open();
    const auto focused = [&w] { return w.activeControl() ? w.activeControl()->name() : std::string("none"); };
    ASSERT_TRUE(w.ConvDicLst.setFocus());
    processEvents();
    // Each arrow key chooses the next format and leaves the focus in the list.
    const struct {
        int key;
        int format;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}};
    for (const auto& step : steps) {
        ui::testing::pressKey(w.ConvDicLst, step.key);
        processEvents();
        EXPECT_EQ(w.FormatIndex, step.format);
        EXPECT_EQ(w.DicDesc.caption(), w.FormatDescs[step.format]);
        EXPECT_EQ(focused(), "ConvDicLst") << "after the step to format " << step.format;
    }
    // Tab moves on to the source path box.
    ui::testing::pressKey(w.ConvDicLst, Qt::Key_Tab);
    processEvents();
    EXPECT_EQ(focused(), "SourceFile");

    // A pick in the opened list moves the focus on to the source path box.
    ASSERT_TRUE(w.ConvDicLst.setFocus());
    QComboBox* combo = w.ConvDicLst.comboWidget();
    combo->showPopup();
    processEvents();
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    processEvents();
    EXPECT_EQ(w.FormatIndex, 3);
    EXPECT_EQ(w.ConvDicLst.text(), "ＣＳＶ（カンマ区切り）");
    EXPECT_EQ(focused(), "SourceFile");
}

TEST_F(DataConvWindowTest, TheFormatListAndTheSourceBoxTakeNoTyping)
{
    class frmDataConv& w = open();
    ui::testing::typeText(w.SourceFile, "/tmp/typed.txt");
    EXPECT_EQ(w.SourceFile.text(), "");
    ui::testing::typeText(w.ConvDicLst, "xyz");
    EXPECT_EQ(w.ConvDicLst.text(), "英辞郎／和英辞郎");
    ui::testing::typeText(w.TargetFile, "/tmp/typed.mdb");
    EXPECT_EQ(w.TargetFile.text(), "/tmp/typed.mdb");
}

TEST_F(DataConvWindowTest, TheFileDialogsFillThePathBoxes)
{
    class frmDataConv& w = open();
    // The source: a chosen name is trimmed; a cancelled dialog keeps the box.
    host.answerFileDialog("  " + file("words.txt") + " ");
    w.sourceButton.press();
    EXPECT_EQ(w.SourceFile.text(), file("words.txt"));
    host.answerFileDialog(std::nullopt);
    w.sourceButton.press();
    EXPECT_EQ(w.SourceFile.text(), file("words.txt"));
    ASSERT_EQ(host.fileDialogs.size(), 2u);
    const ui::FileDialogRequest& src = host.fileDialogs[0];
    EXPECT_FALSE(src.save);
    EXPECT_EQ(src.title, "変換元テキストファイルの選択");
    EXPECT_EQ(src.filter,
              "テキスト ファイル (*.txt) | *.txt|カンマ区切り テキスト ファイル (*.csv) | *.csv|すべてのファイル (*.*)|*.*");
    EXPECT_EQ(src.filterIndex, 1);
    EXPECT_TRUE(src.fileMustExist);
    EXPECT_FALSE(src.createPrompt);
    EXPECT_EQ(src.fileName, "");

    // The target: a new name may be given; a cancelled dialog empties the box.
    host.answerFileDialog(file("new.mdb") + " ");
    w.targetButton.press();
    EXPECT_EQ(w.TargetFile.text(), file("new.mdb"));
    host.answerFileDialog(std::nullopt);
    w.targetButton.press();
    EXPECT_EQ(w.TargetFile.text(), "");
    ASSERT_EQ(host.fileDialogs.size(), 4u);
    const ui::FileDialogRequest& dst = host.fileDialogs[2];
    EXPECT_FALSE(dst.save);
    EXPECT_EQ(dst.title, "変換先辞書データベースファイルの設定");
    EXPECT_EQ(dst.filter, "データベース ファイル (*.mdb) | *.mdb|すべてのファイル (*.*)|*.*");
    EXPECT_EQ(dst.filterIndex, 1);
    EXPECT_TRUE(dst.createPrompt);
    EXPECT_FALSE(dst.fileMustExist);
    EXPECT_EQ(dst.fileName, "");
    host.expectAllAnswersUsed();
}

TEST_F(DataConvWindowTest, TheHintShowsOverTheStartButtonAndGoesOverTheWindow)
{
    class frmDataConv& w = open();
    ui::testing::mouseMove(w.StartButton);
    EXPECT_EQ(w.MsgText.text(), "処理を開始する前にすべてのアプリケーションを閉じて下さい。");
    ui::testing::mouseMoveOnForm(w, 20, 20);
    EXPECT_EQ(w.MsgText.text(), "");
}

TEST_F(DataConvWindowTest, TheProgressBarTakesCountsBeyond32Bits)
{
    class frmDataConv& w = open();
    // A small source moves the bar line by line; a huge one in shares of lines.
    w.setProgressMax(150);
    EXPECT_EQ(w.ProgressBar1.min(), 0);
    EXPECT_EQ(w.ProgressBar1.max(), 150);
    w.setProgress(37);
    EXPECT_EQ(w.ProgressBar1.value(), 37);
    const std::int64_t huge = 6'000'000'000;
    w.setProgressMax(huge);
    EXPECT_EQ(w.ProgressBar1.max(), frmDataConv::kMaxProgressSteps);
    w.setProgress(huge / 2);
    EXPECT_EQ(w.ProgressBar1.value(), frmDataConv::kMaxProgressSteps / 2);
    w.setProgress(huge);
    EXPECT_EQ(w.ProgressBar1.value(), frmDataConv::kMaxProgressSteps);
    w.setProgress(0);
    EXPECT_EQ(w.ProgressBar1.value(), 0);
}
