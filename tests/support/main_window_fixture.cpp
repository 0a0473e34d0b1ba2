/*
 * Gives each main-window test a fresh start and ways to look at the result. The shared program
 * values are set back before and after every test. The fixture writes the help file, a dictionary
 * and lexicons.dat into its own application folder and shows the main window. It then reads back
 * the list rows, the headwords written to home.html, and the boxes and beeps the scripted host
 * recorded.
 */
#include "tests/support/main_window_fixture.h"

#include "engine/convert/conv_run.h"
#include "engine/edit/entry_handoff.h"
#include "engine/lookup/incremental_lookup.h"
#include "engine/search/search_state.h"
#include "engine/settings/display_styles.h"
#include "engine/settings/lexicon_list.h"
#include "engine/settings/list_settings.h"
#include "engine/settings/settings_file_size.h"
#include "engine/settings/speech_settings.h"
#include "main_window/main_window_state.h"
#include "main_window/message_boxes.h"
#include "main_window/reading_aloud.h"
#include "main_window/startup_form.h"
#include "platform/db/db.h"
#include "platform/db/search_indexes.h"
#include "platform/sys/single_instance.h"
#include "platform/text/cp932.h"
#include "platform/ui/app.h"
#include "platform/ui/guard.h"

namespace wm::testing {

// Sets each shared value back to its start value. It is called from both the constructor and the
// destructor, so one test's values do not reach the next test. The search indexes are stopped
// before their folder, their build pause and the kept connections are cleared.
void resetProgramState()
{
    LexiconList.clear();
    ForgetReportedSettingsFiles();
    CurrentDicName.clear();
    CurrentDicPath.clear();
    DicRegistered = false;
    LexiconFileName = "lexicons.dat";
    StyleTable = {};
    HTMLHeaderLines.clear();
    FontDefiFileName = "FontDefi.dat";
    ApplyListSettings(ListSettings{}, true);
    SearchMode = 0;
    SearchScope = 0;
    ListWords.clear();
    ListAutoIDs.clear();
    PageFirstWord.clear();
    PageFirstAutoID = 0;
    StopFlag = 0;
    ConvStopFlag = 1;
    UseSpeech = 0;
    CharacterPath.clear();
    CharacterID.clear();
    CharacterPlaced = 0;
    AgentDefiPath.clear();
    NoCharacterFile = 0;
    AgentCharacter.reset();
    MstmntOpenMode = 0;
    MstmntWord.clear();
    MstmntAutoID = 0;
    MstmntSearchText.clear();
    ResetMainWindowState();
    db::StopSearchIndexes();
    db::SetSearchIndexFolder("");
    db::SetSearchIndexBuildPause(nullptr);
    db::CloseAllKeptConnections();
}

// The instance lock file lies in this test's own application folder, so no two tests share one
// lock.
MainWindowTest::MainWindowTest()
{
    resetProgramState();
    InstallEscapedErrorReporter();
    ui::setScreenSizeOverride(1280, 1024);
    sys::setInstanceLockPath(app.file("instance.lock"));
}

// Drops the forms and releases the lock, undoes the constructor's settings, then resets the shared
// values once more.
MainWindowTest::~MainWindowTest()
{
    ui::resetAllFormInstances();
    ui::destroyRetiredForms();
    ui::setMousePointer(ui::MousePointer::Default);
    ui::setScreenSizeOverride(0, 0);
    sys::releaseInstanceLock();
    sys::setInstanceLockPath("");
    ui::setEscapedErrorReporter(nullptr);
    resetProgramState();
}

void MainWindowTest::writeHelpFile()
{
    writeBytes(app.file("Help.HLP"), "<html><body>help</body></html>");
}

std::string MainWindowTest::useDictionary(const std::vector<Entry>& entries, const std::string& name)
{
    writeHelpFile();
    const std::string path = app.file("dict.mdb");
    makeDictionary(path, entries);
    registerDictionaries({{name, path}});
    return path;
}

void MainWindowTest::registerDictionaries(const std::vector<std::pair<std::string, std::string>>& dictionaries)
{
    std::string bytes;
    for (std::size_t i = 0; i < dictionaries.size(); ++i) {
        LexiconRec r;
        r.Name = dictionaries[i].first;
        r.Path = dictionaries[i].second;
        // Only the first record gets Selected -1, the current one; with two dictionaries the
        // records read -1, then 0. The whole file is replaced, so earlier registrations are gone.
        r.Selected = i == 0 ? -1 : 0;
        bytes += encodeLexiconRec(r);
    }
    writeBytes(app.file("lexicons.dat"), bytes);
}

std::vector<std::string> MainWindowTest::listRows()
{
    std::vector<std::string> out;
    auto& f = frmFind();
    for (int i = 0; i < f.List1.listCount(); ++i)
        out.push_back(f.List1.list(i));
    return out;
}

std::vector<std::string> MainWindowTest::pageHeadwords()
{
    std::vector<std::string> out;
    // home.html is stored in CP932 and is split here on CRLF. After the last line, eol + 2 passes
    // the end of the page and the loop stops.
    const std::string page = text::fromCp932(readBytes(app.file("home.html")));
    for (std::size_t at = 0; at < page.size();) {
        std::size_t eol = page.find("\r\n", at);
        if (eol == std::string::npos)
            eol = page.size();
        const std::string line = page.substr(at, eol - at);
        at = eol + 2;
        const std::size_t pron = line.find("<SPAN ID=sty2>");
        // A line counts only if it begins with a style span and holds a sty2 span. The headword is
        // the text before sty2 with all tags left out, so "<SPAN ID=sty1>ab</SPAN><SPAN
        // ID=sty2>..." gives "ab". A line that begins with sty2 gives an empty headword.
        if (line.rfind("<SPAN ID=sty", 0) != 0 || pron == std::string::npos)
            continue;
        std::string w;
        bool inTag = false;
        for (char c : line.substr(0, pron)) {
            if (c == '<')
                inTag = true;
            else if (c == '>')
                inTag = false;
            else if (!inTag)
                w.push_back(c);
        }
        out.push_back(w);
    }
    return out;
}

class frmFind& MainWindowTest::start()
{
    frmFind().show();
    ui::testing::processEvents();
    return frmFind();
}

void MainWindowTest::expectBoxes(const std::vector<Notice>& expected)
{
    // The sizes are asserted first so the indexing below stays in range. Beeps are collected from
    // the expected notices in order, skipping NoBeep, and the whole list is compared once.
    ASSERT_EQ(host.boxes.size(), expected.size());
    std::vector<int> beeps;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(host.boxes[i].text, expected[i].text) << "box " << i;
        EXPECT_EQ(host.boxes[i].title, expected[i].title.empty() ? "Wordmoor" : expected[i].title) << "box " << i;
        EXPECT_EQ(host.boxes[i].style, expected[i].style) << "box " << i;
        if (expected[i].beep != notice::NoBeep)
            beeps.push_back(expected[i].beep);
    }
    EXPECT_EQ(host.beeps, beeps);
}

Notice MainWindowTest::notRegular(const std::string& name) const
{
    return {file(name) +
                "\r\n\r\n上記のパスは通常のファイルではないため読み書きしません。\r\n"
                "(フォルダ、名前付きパイプ、デバイスなどは使用できません。)\r\n"
                "このパスは使用せず、既定の設定で続行します。",
            "ファイル種別不正", notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
}

}  // namespace wm::testing
