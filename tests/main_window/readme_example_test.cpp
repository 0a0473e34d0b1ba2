// The searches the README shows, run against the sample dictionary it installs, in the mode
// the README names for each, with the result it says they give: a newcomer who types them
// finds what the README says. The README's own words are read, so a claim it stops holding
// (another mode, other headwords) fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "engine/search/search_state.h"
#include "main_window/frm_find.h"
#include "platform/text/text_compare.h"
#include "platform/ui/testing/ui_testing.h"
#include "tests/support/main_window_fixture.h"
#include "tools/sample_dictionary.h"

namespace ui_t = wm::ui::testing;
using V = std::vector<std::string>;

namespace {

class ReadmeExampleTest : public wm::testing::MainWindowTest {
protected:
    ReadmeExampleTest()
    {
        writeHelpFile();
        const std::string path = app.file("sample.mdb");
        wm::sample::buildSampleDatabase(wm::sample::readSampleDictionary(WORDMOOR_SAMPLE_FILE), path);
        registerDictionaries({{wm::sample::kSampleDictionaryName, path}});
    }
};

// The README's paragraphs (a heading, a list item, or lines between blank lines), each with
// its lines joined by single spaces.
V paragraphs(const std::string& readme)
{
    V out;
    std::string current;
    bool open = false;
    const auto close = [&] {
        if (open)
            out.push_back(current);
        current.clear();
        open = false;
    };
    std::size_t at = 0;
    while (at <= readme.size()) {
        std::size_t eol = readme.find('\n', at);
        if (eol == std::string::npos)
            eol = readme.size();
        const std::string line = readme.substr(at, eol - at);
        at = eol + 1;
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) {
            close();
            continue;
        }
        const bool startsItem = first == 0 && (line.rfind("- ", 0) == 0 || line[0] == '#' ||
                                               (std::isdigit(static_cast<unsigned char>(line[0])) &&
                                                line.find(". ") == line.find_first_not_of("0123456789")));
        if (startsItem)
            close();
        if (open)
            current += ' ';
        current += line.substr(first);
        open = true;
    }
    close();
    return out;
}

// What the README says of a search it shows: the mode it names last before the search text,
// and the headwords in double quotes in the rest of that sentence.
struct Claim {
    int mode = -1;
    V rows;                // the first rows of the headword list, in order
    bool andMore = false;  // "and more": the list goes on after them
};

std::optional<Claim> claimOf(const std::string& readme, const std::string& typed, std::string* why)
{
    const std::string quoted = "`" + typed + "`";
    for (const std::string& p : paragraphs(readme)) {
        const std::size_t at = p.find(quoted);
        if (at == std::string::npos)
            continue;
        Claim c;
        // The mode named last before the search text, by its menu caption or in English.
        const std::pair<const char*, int> modes[] = {
            {"インクリメンタル検索", 0}, {"incremental", 0}, {"前方一致検索", 1}, {"prefix", 1},
            {"中間一致検索", 2},         {"middle", 2},      {"後方一致検索", 3}, {"suffix", 3},
        };
        std::size_t named = 0;
        for (const auto& [name, mode] : modes) {
            const std::size_t m = p.rfind(name, at);
            if (m != std::string::npos && m + 1 > named) {
                named = m + 1;
                c.mode = mode;
            }
        }
        // The rest of the sentence: up to a full stop outside quotes and backquotes.
        std::string rest;
        bool inQuote = false, inCode = false;
        for (std::size_t i = at + quoted.size(); i < p.size(); ++i) {
            const char ch = p[i];
            if (ch == '"' && !inCode) {
                if (inQuote)
                    c.rows.push_back(rest);
                rest.clear();
                inQuote = !inQuote;
                continue;
            }
            if (ch == '`' && !inQuote)
                inCode = !inCode;
            if (ch == '.' && !inQuote && !inCode && (i + 1 == p.size() || p[i + 1] == ' '))
                break;
            rest += ch;
            if (!inQuote && rest.size() >= 8 && rest.compare(rest.size() - 8, 8, "and more") == 0)
                c.andMore = true;
        }
        if (c.mode < 0)
            *why = "the README names no search mode before " + quoted;
        else if (c.rows.empty())
            *why = "the README names no headword that " + quoted + " finds";
        else
            return c;
        return std::nullopt;
    }
    *why = quoted + " is no longer in the README";
    return std::nullopt;
}

bool beginsWith(const std::string& row, const std::string& typed)
{
    return wm::text::textEqual(row.substr(0, typed.size()), typed);
}

}  // namespace

TEST_F(ReadmeExampleTest, ItsSearchesFindWhatItSaysInTheModeItNames)
{
    const std::string readme = wm::testing::readBytes(WORDMOOR_README_FILE);
    class wm::frmFind& f = start();
    // The first example is typed straight after the start: the program opens in the mode
    // the README names for it.
    const int startMode = wm::SearchMode;
    for (const std::string typed : {"apple", "be", "be/T:得意/E:math"}) {
        SCOPED_TRACE(typed);
        std::string why;
        const std::optional<Claim> claim = claimOf(readme, typed, &why);
        ASSERT_TRUE(claim) << why;
        if (typed == "apple") {
            EXPECT_EQ(startMode, claim->mode) << "the program does not start in the mode the README names";
        }
        if (claim->mode == 0) {
            f.mnuIncSrch->choose();
            ASSERT_EQ(wm::SearchMode, 0);
            f.txtFind.setText("");
            // The headword list follows every key: it begins at what is typed so far.
            for (std::size_t n = 1; n <= typed.size(); ++n) {
                ui_t::typeText(f.txtFind, typed.substr(n - 1, 1));
                const V rows = listRows();
                ASSERT_FALSE(rows.empty()) << typed.substr(0, n);
                EXPECT_TRUE(beginsWith(rows.front(), typed.substr(0, n))) << typed.substr(0, n) << ": " << rows.front();
            }
        } else {
            f.ListModeCommand(claim->mode);
            ASSERT_EQ(wm::SearchMode, claim->mode);
            f.txtFind.setText(typed);
            ui_t::pressKey(f.txtFind, Qt::Key_Return);
        }
        // The headwords the README names head the list, in its order, and are all of it
        // unless it says "and more" (the incremental list always goes on).
        const V rows = listRows();
        const bool more = claim->andMore || claim->mode == 0;
        if (more) {
            ASSERT_GT(rows.size(), claim->rows.size());
            EXPECT_EQ(V(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(claim->rows.size())), claim->rows);
        } else {
            EXPECT_EQ(rows, claim->rows);
        }
        // The page shows their entries from the first on.
        const V page = pageHeadwords();
        ASSERT_FALSE(page.empty());
        EXPECT_EQ(page.front(), claim->rows.front());
    }
}

TEST_F(ReadmeExampleTest, TheSpacesAroundAConditionMarkerDoWhatItSays)
{
    const std::string readme = wm::testing::readBytes(WORDMOOR_README_FILE);
    struct Case {
        std::string typed;  // as the README writes it, between backquotes
        V rows;             // the headword list after Enter in prefix mode
    } cases[] = {
        // A space before the marker belongs to the headword text: headwords that begin with "be ".
        {"be /T:得意", {"be good at"}},
        // A space after the marker belongs to the condition: no translation holds " 得意".
        {"be/T: 得意", {}},
    };
    class wm::frmFind& f = start();
    for (const Case& c : cases) {
        EXPECT_NE(readme.find("`" + c.typed + "`"), std::string::npos) << c.typed << " is no longer in the README";
        f.ListModeCommand(1);
        f.txtFind.setText(c.typed);
        ui_t::pressKey(f.txtFind, Qt::Key_Return);
        EXPECT_EQ(listRows(), c.rows) << c.typed;
    }
    // Without the condition the same prefix lists every headword that begins with "be".
    f.txtFind.setText("be");
    ui_t::pressKey(f.txtFind, Qt::Key_Return);
    EXPECT_EQ(listRows(), (V{"be afraid of", "be good at", "bear", "bear", "beautiful", "because of", "before", "begin",
                             "believe", "believe in", "belong to"}));
}
