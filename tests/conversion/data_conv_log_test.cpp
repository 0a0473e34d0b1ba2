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
