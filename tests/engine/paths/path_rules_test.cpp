// The path rules in both readings for the three callers, the new-database test with its
// existence test, and the parts of a path the rules look at.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>

#include "engine/paths/path_rules.h"
#include "tests/engine/paths/scripted_prompt.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using namespace wm::paths;
using wm::testing::ScriptedPrompt;

namespace {

// Short names for the answer codes in `notice`, so each case of the tables fits on one line.
constexpr int Yes = notice::Yes, No = notice::No, OK = notice::OK, Cancel = notice::Cancel;
constexpr PathReading Win = PathReading::Windows, Posix = PathReading::Posix;

// One expected notice: the rule number and the extension text passed to PathRuleNotice. Rule 7
// carries the extension upper-cased and untrimmed, e.g. ".txt" gives "TXT" and "words.mdb " gives
// "MDB ".
struct Box {
    int rule;
    std::string ext;
};

// One row of the rule table. `answers` are taken in order by the prompt's questions, `boxes` is
// the full expected notice sequence, and `result` is the path handed back whether or not it was
// accepted.
struct RuleCase {
    const char* what;
    PathReading reading;
    std::string path;
    std::deque<int> answers;
    std::vector<Box> boxes;
    bool accepted;
    std::string result;
};

// Only labels the trace, so a failure names the caller it happened under.
const char* callerName(PathCaller c)
{
    return c == PathCaller::New ? "New" : c == PathCaller::Backup ? "Backup" : "Target";
}

// A file system of the test's own: the paths that hold a file, and those that fail.
FileProber fakeFiles(std::map<std::string, sys::FileState> entries, std::vector<std::string>* asked = nullptr)
{
    // The map is captured by value, so the prober outlives the caller's map; `asked`, when given,
    // must outlive every probe.
    return [entries, asked](const std::string& path) {
        if (asked)
            asked->push_back(path);
        const auto it = entries.find(path);
        // A path absent from the map reads as no file at all, so an empty map is a file system
        // where nothing exists.
        const sys::FileState s = it == entries.end() ? sys::FileState::NoFile : it->second;
        // The code is 5 only for the Error state and 0 for every other state.
        return sys::FileProbe{s, s == sys::FileState::Error ? 5 : 0};
    };
}

}  // namespace

// Runs each row under all three callers: `accepted` and `result` are the same for every caller,
// and only the notices differ, since PathRuleNotice takes the caller.
TEST(PathRules, TheRuleTableForTheThreeCallersInBothReadings)
{
    // Rows that expect a notice but script no answer rely on that notice being OK-only, which the
    // prompt answers itself. A question notice such as rule 6 or the rule-7 box needs a scripted
    // answer, or the prompt fails the test.
    const RuleCase cases[] = {
        // The Windows reading, with the example paths of the rules.
        {"empty", Win, "", {}, {{1, ""}}, false, ""},
        {"no period", Win, "C:\\dic\\words", {}, {{2, ""}}, false, "C:\\dic\\words"},
        {"ends with a period, Yes", Win, "C:\\dic\\words.", {Yes}, {{6, ""}}, true, "C:\\dic\\words.mdb"},
        {"ends with a period, No then OK", Win, "C:\\dic\\words.", {No, OK}, {{6, ""}, {7, ""}}, true, "C:\\dic\\words.MDB"},
        {"ends with a period, No then Cancel", Win, "C:\\dic\\words.", {No, Cancel}, {{6, ""}, {7, ""}}, false,
         "C:\\dic\\words."},
        {"wrong extension, OK", Win, "C:\\dic\\words.txt", {OK}, {{7, "TXT"}}, true, "C:\\dic\\words.MDB"},
        {"wrong extension, Cancel", Win, "C:\\dic\\words.txt", {Cancel}, {{7, "TXT"}}, false, "C:\\dic\\words.txt"},
        {"mixed-case mdb passes", Win, "C:\\dic\\Words.Mdb", {}, {}, true, "C:\\dic\\Words.Mdb"},
        // Only the last component counts for the period: a dotted folder is no extension.
        {"dotted folder, no period in the name", Win, "C:\\dic.old\\words", {}, {{2, ""}}, false, "C:\\dic.old\\words"},
        {"dotted folder, wrong extension", Win, "C:\\dic.old\\words.txt", {OK}, {{7, "TXT"}}, true,
         "C:\\dic.old\\words.MDB"},
        {"lower-case drive", Win, "c:\\x.mdb", {}, {}, true, "c:\\x.mdb"},
        {"two letters before the colon", Win, "CC:\\x.mdb", {}, {{4, ""}}, false, "CC:\\x.mdb"},
        {"a digit for a drive", Win, "1:\\x.mdb", {}, {{4, ""}}, false, "1:\\x.mdb"},
        {"network path", Win, "\\\\server\\share\\x.mdb", {}, {{4, ""}}, false, "\\\\server\\share\\x.mdb"},
        {"drive without backslash", Win, "C:x.mdb", {}, {{3, ""}}, false, "C:x.mdb"},
        {"extension only", Win, "C:\\dic\\.mdb", {}, {{5, ""}}, false, "C:\\dic\\.mdb"},
        {"blank file name", Win, "C:\\dic\\  .mdb", {}, {{5, ""}}, false, "C:\\dic\\  .mdb"},
        {"bare file name", Win, "words.mdb", {}, {{3, ""}}, false, "words.mdb"},
        {"leading blank", Win, " C:\\dic\\words.mdb", {}, {{4, ""}}, false, " C:\\dic\\words.mdb"},
        {"trailing blank, OK trims", Win, "C:\\dic\\words.mdb ", {OK}, {{7, "MDB "}}, true, "C:\\dic\\words.MDB"},
        {"full-width extension", Win, "C:\\dic\\words.ｔｘｔ", {OK}, {{7, "ＴＸＴ"}}, true, "C:\\dic\\words.MDB"},
        // The POSIX reading the program uses.
        {"empty", Posix, "", {}, {{1, ""}}, false, ""},
        {"no period", Posix, "/home/u/dic/words", {}, {{2, ""}}, false, "/home/u/dic/words"},
        {"dotted folder, no period in the name", Posix, "/home/u/.config/words", {}, {{2, ""}}, false,
         "/home/u/.config/words"},
        {"a folder path", Posix, "/home/u/dic/", {}, {{2, ""}}, false, "/home/u/dic/"},
        {"ends with a period, Yes", Posix, "/home/u/dic/words.", {Yes}, {{6, ""}}, true, "/home/u/dic/words.mdb"},
        {"ends with a period, No then OK", Posix, "/home/u/dic/words.", {No, OK}, {{6, ""}, {7, ""}}, true,
         "/home/u/dic/words.MDB"},
        {"wrong extension, OK", Posix, "/home/u/dic/words.txt", {OK}, {{7, "TXT"}}, true, "/home/u/dic/words.MDB"},
        {"dotted folder, wrong extension", Posix, "/home/u/.config/words.txt", {OK}, {{7, "TXT"}}, true,
         "/home/u/.config/words.MDB"},
        {"wrong extension, Cancel", Posix, "/d/words.txt", {Cancel}, {{7, "TXT"}}, false, "/d/words.txt"},
        {"mixed-case mdb passes", Posix, "/home/u/dic/Words.Mdb", {}, {}, true, "/home/u/dic/Words.Mdb"},
        {"at the root", Posix, "/words.mdb", {}, {}, true, "/words.mdb"},
        {"bare file name", Posix, "words.mdb", {}, {{3, ""}}, false, "words.mdb"},
        {"relative path", Posix, "dic/words.mdb", {}, {{4, ""}}, false, "dic/words.mdb"},
        {"home shorthand", Posix, "~/words.mdb", {}, {{4, ""}}, false, "~/words.mdb"},
        {"dot folder", Posix, "./words.mdb", {}, {{4, ""}}, false, "./words.mdb"},
        {"a Windows path", Posix, "C:\\dic\\words.mdb", {}, {{3, ""}}, false, "C:\\dic\\words.mdb"},
        {"extension only", Posix, "/dic/.mdb", {}, {{5, ""}}, false, "/dic/.mdb"},
        {"leading blank", Posix, " /dic/words.mdb", {}, {{4, ""}}, false, " /dic/words.mdb"},
        {"trailing blank, OK trims", Posix, "/dic/words.mdb ", {OK}, {{7, "MDB "}}, true, "/dic/words.MDB"},
    };
    for (const PathCaller caller : {PathCaller::New, PathCaller::Backup, PathCaller::Target}) {
        for (const RuleCase& c : cases) {
            // The trace joins the caller, the reading and the case name, e.g. "Backup POSIX:
            // empty".
            SCOPED_TRACE(std::string(callerName(caller)) + (c.reading == Win ? " Windows: " : " POSIX: ") + c.what);
            std::vector<std::string> repairs;
            PathRuleOptions options;
            options.reading = c.reading;
            // Collects every repaired path the rules report. This lets the check below see that a
            // repair reaches the caller exactly once and only when the path changed.
            options.onRepair = [&repairs](const std::string& p) { repairs.push_back(p); };
            // The prompt's destructor fails the case if an answer is left over, so each row's
            // answers must match exactly the questions it asks.
            ScriptedPrompt prompt(c.answers);
            const PathRuleResult r = ApplyPathRules(caller, c.path, prompt, options);
            std::vector<Notice> expected;
            for (const Box& b : c.boxes)
                expected.push_back(PathRuleNotice(caller, b.rule, b.ext));
            // Compares the whole sequence, so both the order and the count of notices matter. "No
            // then OK" must show rule 6 and then rule 7.
            EXPECT_EQ(prompt.shown, expected);
            EXPECT_EQ(r.accepted, c.accepted);
            EXPECT_EQ(r.path, c.result);
            // `repaired` must equal a change of path. With Yes, "words." becomes "words.mdb",
            // while No then OK becomes "words.MDB" through the rule-7 repair.
            EXPECT_EQ(r.repaired, c.result != c.path);
            // Each accepted repair reaches the caller at once.
            if (c.result != c.path)
                EXPECT_EQ(repairs, std::vector<std::string>{c.result});
            else
                EXPECT_TRUE(repairs.empty());
        }
    }
}

// The target check runs the rules on the path untrimmed. A leading blank stops at rule 4, and a
// trailing blank reaches rule 7 as "MDB ", whose repair drops the blank.
TEST(PathRules, TheTargetTestsThePathAsTyped)
{
    ScriptedPrompt lead;
    EXPECT_FALSE(CheckTargetPath(" /dic/words.mdb", lead).accepted);
    EXPECT_EQ(lead.shown, std::vector<Notice>{PathRuleNotice(PathCaller::Target, 4)});
    ScriptedPrompt trail({OK});
    const PathRuleResult r = CheckTargetPath("/dic/words.mdb ", trail);
    EXPECT_EQ(trail.shown, std::vector<Notice>{PathRuleNotice(PathCaller::Target, 7, "MDB ")});
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.path, "/dic/words.MDB");
}

// CheckNewDatabasePath trims the typed path and runs the rules with their repairs. It probes only
// a path the rules accepted, and writes the final path back into its argument. The result 0 means
// the path is free; 1 means a notice stopped it.
TEST(CheckNewDatabasePath, TrimsTestsLastWhetherTheRepairedPathExists)
{
    struct Case {
        const char* what;
        std::string typed;
        std::deque<int> answers;
        std::map<std::string, sys::FileState> files;
        std::vector<Notice> boxes;
        std::uint8_t result;
        std::string path;
        std::vector<std::string> probed;
    };
    // The upper-case form is what the rule-7 repair makes of "words.txt". That is why the repaired
    // case finds this file and not the typed name.
    const std::string existing = "C:\\dic\\words.MDB";
    // In "existence unknown" the leading blank is trimmed before the rules run, so rule 4 never
    // fires. The probe then sees the trimmed path and reports Error. A refused path is still
    // written back trimmed, but never probed.
    const Case cases[] = {
        {"free path, blanks trimmed", "  C:\\dic\\words.mdb  ", {}, {}, {}, 0, "C:\\dic\\words.mdb", {"C:\\dic\\words.mdb"}},
        {"existing file", "C:\\dic\\words.MDB", {}, {{existing, sys::FileState::File}},
         {ExistingFileNotice(PathCaller::New, existing)}, 1, existing, {existing}},
        {"the repaired path is the one tested", "C:\\dic\\words.txt", {OK}, {{existing, sys::FileState::File}},
         {PathRuleNotice(PathCaller::New, 7, "TXT"), ExistingFileNotice(PathCaller::New, existing)}, 1, existing,
         {existing}},
        {"existence unknown", " C:\\dic\\words.MDB", {}, {{existing, sys::FileState::Error}},
         {ExistenceUnknownNotice(PathCaller::New, existing)}, 1, existing, {existing}},
        {"a refused path is not tested", " C:\\dic\\words ", {}, {}, {PathRuleNotice(PathCaller::New, 2)}, 1,
         "C:\\dic\\words", {}},
        {"trimmed, then empty", "   ", {}, {}, {PathRuleNotice(PathCaller::New, 1)}, 1, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> probed;
        PathRuleOptions options;
        options.reading = Win;
        // Every path the check probes is recorded in `probed`, so the test also proves which path,
        // if any, reached the file system.
        options.probe = fakeFiles(c.files, &probed);
        ScriptedPrompt prompt(c.answers);
        // A copy is passed by reference, because the check overwrites it with the trimmed and
        // repaired path compared below.
        std::string path = c.typed;
        EXPECT_EQ(CheckNewDatabasePath(path, prompt, options), c.result);
        EXPECT_EQ(prompt.shown, c.boxes);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(probed, c.probed);
    }
}

// A path the dictionary list could not hold (Shift-JIS bytes, characters) is refused after the
// rules and their repairs, before the file system is asked, so nothing is made that the
// registration would refuse.
TEST(CheckNewDatabasePath, RefusesAPathTheRegistrationWouldRefuse)
{
    struct Case {
        const char* what;
        std::string typed;
        std::deque<int> answers;
        std::vector<Notice> boxes;
        std::uint8_t result;
        std::string path;
    };
    // The limit is 255 bytes, checked on the path after trimming and repairs.
    const std::string dir = "C:\\dic\\";                   // 7 bytes
    const std::string n244(244, 'n');                      // 7 + 244 + ".mdb" = 255 bytes
    // The expected counts treat each 辞 as two bytes. With 122 of them the name takes 244 bytes,
    // the same as `n244`, and one more 辞 makes 257.
    const std::string full122 = [] {
        std::string s;
        for (int i = 0; i < 122; ++i)
            s += "辞";  // two bytes each: 7 + 244 + ".mdb" = 255 bytes
        return s;
    }();
    // A length refusal carries the byte count and no character.
    const auto tooLong = [](std::int32_t bytes) { return UnregistrablePathNotice(PathCaller::New, {bytes, ""}); };
    // A character refusal carries the byte count and one character. For "𠮷😀" only "𠮷" is named,
    // the first that cannot be held.
    const auto character = [](std::int32_t bytes, const char* c) {
        return UnregistrablePathNotice(PathCaller::New, {bytes, c});
    };
    // "too long once \"mdb\" is added" is 254 bytes as typed. The Yes repair appends "mdb" and
    // makes it 256, so the length test follows the rules.
    const Case cases[] = {
        {"255 bytes", dir + n244 + ".mdb", {}, {}, 0, dir + n244 + ".mdb"},
        {"255 bytes of full-width characters", dir + full122 + ".mdb", {}, {}, 0, dir + full122 + ".mdb"},
        {"256 bytes", dir + n244 + "n.mdb", {}, {tooLong(256)}, 1, dir + n244 + "n.mdb"},
        {"257 bytes of full-width characters", dir + full122 + "辞.mdb", {}, {tooLong(257)}, 1, dir + full122 + "辞.mdb"},
        {"too long once \"mdb\" is added", dir + n244 + "n.", {Yes}, {PathRuleNotice(PathCaller::New, 6), tooLong(256)}, 1,
         dir + n244 + "n.mdb"},
        {"blanks trimmed first", "  " + dir + n244 + ".mdb  ", {}, {}, 0, dir + n244 + ".mdb"},
        {"characters outside Shift-JIS", dir + "𠮷😀.mdb", {}, {character(13, "𠮷")}, 1, dir + "𠮷😀.mdb"},
        {"in a folder's name", "C:\\café\\words.mdb", {}, {character(17, "é")}, 1, "C:\\café\\words.mdb"},
        {"the repaired path is the one tested", dir + "😀.txt", {OK},
         {PathRuleNotice(PathCaller::New, 7, "TXT"), character(12, "😀")}, 1, dir + "😀.MDB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> probed;
        PathRuleOptions options;
        options.reading = Win;
        // An empty fake file system, so any probe that happens finds no file.
        options.probe = fakeFiles({}, &probed);
        ScriptedPrompt prompt(c.answers);
        std::string path = c.typed;
        EXPECT_EQ(CheckNewDatabasePath(path, prompt, options), c.result);
        EXPECT_EQ(prompt.shown, c.boxes);
        EXPECT_EQ(path, c.path);
        // The only probe is of the final path, and it happens only when every earlier test passed.
        EXPECT_EQ(probed, c.result == 0 ? std::vector<std::string>{c.path} : std::vector<std::string>{});
    }
}

// Uses the real file system through the default options and a temporary folder.
TEST(CheckNewDatabasePath, AsksTheFileSystem)
{
    wm::testing::TempDir dir;
    // "keep" is checked at the end to show that testing a path never writes the file.
    wm::testing::writeBytes(dir.file("old.mdb"), "keep");
    // A folder named like a database. The probe does not report it as a file, so the check lets it
    // through.
    std::filesystem::create_directory(dir.file("folder.mdb"));
    struct Case {
        std::string path;
        std::vector<Notice> boxes;
        std::uint8_t result;
    } cases[] = {
        {dir.file("new.mdb"), {}, 0},
        {dir.file("old.mdb"), {ExistingFileNotice(PathCaller::New, dir.file("old.mdb"))}, 1},
        // A folder is no file: the creation then refuses it.
        {dir.file("folder.mdb"), {}, 0},
        // A path through a file cannot be tested.
        {dir.file("old.mdb/x.mdb"), {ExistenceUnknownNotice(PathCaller::New, dir.file("old.mdb/x.mdb"))}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ScriptedPrompt prompt;
        std::string path = c.path;
        // Default options, so the probe is the real one rather than `fakeFiles`.
        EXPECT_EQ(CheckNewDatabasePath(path, prompt), c.result);
        EXPECT_EQ(prompt.shown, c.boxes);
    }
    EXPECT_EQ(wm::testing::readBytes(dir.file("old.mdb")), "keep");
}

// The helpers take the last component for the extension. Without a period in that component, all
// three of the extension, the bare path and the file name come back empty, e.g.
// "C:\\dic.old\\words".
TEST(PathParts, InBothReadings)
{
    // Rows to note: "c:\\a.b.c" splits at its last period, so the file name keeps "a.b". A leading
    // blank removes the root, while a trailing blank stays in the extension. "w.mdb" has no
    // separator and so no file name. "/d/words." has an empty extension but keeps "/d/words".
    struct Case {
        PathReading reading;
        std::string path;
        bool root;
        const char* extension;
        const char* withoutExtension;
        const char* fileName;
    } cases[] = {
        {Win, "C:\\dic\\words.mdb", true, "mdb", "C:\\dic\\words", "words"},
        {Win, "C:\\dic.old\\words", true, "", "", ""},
        {Win, "c:\\a.b.c", true, "c", "c:\\a.b", "a.b"},
        {Win, " C:\\d\\w.mdb ", false, "mdb ", "C:\\d\\w", "w"},
        {Win, "\\\\srv\\s\\w.mdb", false, "mdb", "\\\\srv\\s\\w", "w"},
        {Win, "w.mdb", false, "mdb", "w", ""},
        {Posix, "/home/u/.config/words", true, "", "", ""},
        {Posix, "/home/u/.config/w.txt", true, "txt", "/home/u/.config/w", "w"},
        {Posix, "/d/words.", true, "", "/d/words", "words"},
        {Posix, "/d/.mdb", true, "mdb", "/d/", ""},
        {Posix, "d/w.mdb", false, "mdb", "d/w", "w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HasRoot(c.path, c.reading), c.root);
        EXPECT_EQ(PathExtension(c.path, c.reading), c.extension);
        EXPECT_EQ(PathWithoutExtension(c.path, c.reading), c.withoutExtension);
        EXPECT_EQ(PathFileName(c.path, c.reading), c.fileName);
    }
}
