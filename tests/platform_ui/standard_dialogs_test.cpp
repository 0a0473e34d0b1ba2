// Qt's standard dialogs, opened through the program's real host, speak Japanese like the
// rest of the program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/host.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;
namespace t = wm::ui::testing;

namespace {

std::string missingTranslations()
{
    return qtTranslationsLoaded() ? std::string()
                                  : "Qt's Japanese translations did not load (" + qtTranslationsFile() +
                                        "): install the Debian package qt6-translations-l10n";
}

// Opens a dialog through the real host and reads the texts of its visible buttons; a timer
// closes it (Escape) once it is up, so nothing waits for a user.
std::vector<std::string> buttonsOf(const std::function<void()>& open)
{
    std::vector<std::string> texts;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer.stop();
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty())
                texts.push_back(b->text().toStdString());
        dialog->reject();
    });
    timer.start();
    open();
    return texts;
}

}  // namespace

TEST(StandardDialogs, QtsJapaneseTranslationsAreLoaded)
{
    t::ensureApplication();
    EXPECT_TRUE(qtTranslationsLoaded()) << missingTranslations();
}

TEST(StandardDialogs, ButtonsSpeakJapanese)
{
    t::ensureApplication();
    setHost(nullptr);  // the program's own host: real Qt dialogs
    struct Case {
        const char* dialog;
        std::function<void()> open;
        std::vector<std::string> buttons;
    };
    FileDialogRequest openFile;
    openFile.title = "開く";
    openFile.filter = "辞書データベース (*.mdb)|*.mdb";
    FileDialogRequest saveFile = openFile;
    saveFile.save = true;
    const std::vector<Case> cases = {
        {"input box", [] { host().inputBox({"見出し語を入力してください", "追加", "apple"}); }, {"OK", "キャンセル"}},
        {"open file", [&] { host().fileDialog(openFile); }, {"開く(&O)", "キャンセル"}},
        {"save file", [&] { host().fileDialog(saveFile); }, {"保存(&S)", "キャンセル"}},
        {"folder", [] { host().folderDialog({"フォルダの選択", "/"}); }, {"選択(&C)", "キャンセル"}},
        {"colour", [] { host().colourDialog(0x0000FF); },
         {"スクリーンの色を取得(&P)", "カスタムカラーに追加(&A)", "OK", "キャンセル"}},
        {"font", [] { host().fontDialog({}); }, {"太字", "斜体", "取り消し線", "下線", "OK", "キャンセル"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        const std::vector<std::string> texts = buttonsOf(c.open);
        EXPECT_EQ(texts, c.buttons) << missingTranslations();
    }
}
