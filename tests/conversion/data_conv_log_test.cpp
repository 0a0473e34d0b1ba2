// The log of rejected lines, kept elsewhere behind a link or replaced by what is no file:
// a link is written where it leads and stays; a FIFO, a link to a device or a folder
// refuses the run before anything is written, with a box that names the path, and never
// blocks it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/conversion/conversion_fixture.h"
#include "tests/engine/convert/conv_fixture.h"
#include "tests/support/fixture_db.h"
#include "tests/support/special_files.h"

using namespace wm;
using wm::testing::FifoWatchdog;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::Standing;
using wm::testing::writeBytes;

namespace {

class DataConvLogTest : public wm::testing::ConversionTest {
protected:
    wm::testing::TempDir elsewhere;
};

}  // namespace

TEST_F(DataConvLogTest, TheLogIsWrittenWhereItsLinkLeadsAndWhatIsNoFileRefusesTheRun)
{
    const std::string source = file("words.txt");
    writeBytes(source, sjis("■apple : りんご\r\ndog : いぬ\r\n"));
    const Notice refused{"変換不可レコードの保存ファイル「" + logPath() + "」は通常のファイルではありません！\r\n\r\n"
                         "フォルダ、名前付きパイプ、デバイスなどには保存できないため、変換を中止しました。",
                         "変換不可レコード保存ファイルの誤り", notice::OKOnly + notice::Exclamation,
                         notice::ExclamationBeep};
    main = &start();
    for (const Standing s : wm::testing::kAllStandings) {
        SCOPED_TRACE(wm::testing::standingName(s));
        host.clearRecords();
        main->mnuCnv->choose();  // a finished run closes the window
        class frmDataConv& w = frmDataConv();
        std::filesystem::remove(file("t.mdb"));
        wm::testing::putAt(s, logPath(), elsewhere.path(), "an earlier run's line\r\n");
        FifoWatchdog watchdog({logPath()});
        w.SourceFile.setText(source);
        w.TargetFile.setText(file("t.mdb"));
        startRun(w, {notice::OK});
        EXPECT_FALSE(watchdog.stop());
        EXPECT_TRUE(wm::testing::stillStanding(s, logPath(), elsewhere.path()));
        if (wm::testing::isNoFile(s)) {
            expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), refused});
            EXPECT_FALSE(wm::testing::exists(file("t.mdb")));  // nothing was written
            expectIdle(w);
        } else {
            expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), ConversionFinishedMessage(2, 1, true, logPath())});
            EXPECT_EQ(readBytes(wm::testing::linkedFile(logPath(), elsewhere.path())), sjis("dog : いぬ\r\n"));
            EXPECT_EQ(wm::testing::rowsOf(file("t.mdb")).size(), 1u);
        }
        host.expectAllAnswersUsed();
    }
}

// A log that could not be written (a link into a folder that is not there, a loop of links)
// refuses the run before anything is made, with a box that names it and the system's reason.
// Once the link is mended, the next start makes the target without asking to append.
TEST_F(DataConvLogTest, ALogThatCouldNotBeWrittenRefusesTheRunBeforeAnythingIsMade)
{
    const std::string source = file("words.txt");
    writeBytes(source, sjis("■apple : りんご\r\ndog : いぬ\r\n"));
    struct Case {
        const char* what;
        std::string link;  // what the log's link says
        const char* why;
    } cases[] = {
        {"a link into a folder that is not there", "missing/folder/ConvErr.log", "No such file or directory"},
        {"a loop of links", "ConvErr.log", "Too many levels of symbolic links"},
    };
    main = &start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.clearRecords();
        main->mnuCnv->choose();
        class frmDataConv& w = frmDataConv();
        std::filesystem::remove(logPath());
        std::filesystem::create_symlink(c.link, logPath());
        w.SourceFile.setText(source);
        w.TargetFile.setText(file("t.mdb"));
        startRun(w, {notice::OK});
        expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"),
                     Notice{"変換不可レコードの保存ファイル「" + logPath() + "」に書き込めません！\r\n\r\n(" + c.why +
                                ")\r\n\r\nフォルダがあるか、書き込みが許可されているかを確認してから、もう一度処理を行ってください。",
                            "変換不可レコード保存ファイルの誤り", notice::OKOnly + notice::Exclamation,
                            notice::ExclamationBeep}});
        EXPECT_FALSE(wm::testing::exists(file("t.mdb")));
        EXPECT_EQ(std::filesystem::read_symlink(logPath()).string(), c.link);
        expectIdle(w);

        // Mended: no question about appending, the target is new.
        std::filesystem::remove(logPath());
        host.clearRecords();
        startRun(w, {notice::OK});
        expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), ConversionFinishedMessage(2, 1, true, logPath())});
        EXPECT_EQ(wm::testing::rowsOf(file("t.mdb")).size(), 1u);
        db::CloseAllKeptConnections();
        std::filesystem::remove(file("t.mdb"));
        host.expectAllAnswersUsed();
    }
}
