// page_pictures: pictures of the page view, to prove that a change to how pages are laid out
// and painted leaves what the user sees as it was.
//
//   page_pictures render OUTDIR     renders a fixed set of pages and writes one PNG per shot
//   page_pictures compare DIR1 DIR2 compares two such folders pixel by pixel
//   page_pictures time ROUNDS       times navigate -> laid out and -> painted for the result
//                                   pages of the set at 540 x 495 (no database involved)
//
// Every page is written as the program writes home.html (Shift-JIS, characters it cannot hold
// as references), shown in a page view on an offscreen window at three fixed sizes, and
// grabbed from the screen (what the window system was given, not a fresh rendering):
//   first  after the first round of events, as the page appears after a typed letter
//   top    once the events have settled
//   mid    scrolled half way down, settled
//   end    scrolled to the bottom, settled
// The pages: the sample dictionary's entries, synthetic entries, long pages, highlighted
// list-mode pages of every mode, pages with every style attribute, mixed Japanese and Latin
// text, characters outside Shift-JIS, words too long for a line, a message page and the page
// that refuses a network address.
//
// Each size's folder also gets scroll-ranges.txt: the scroll bars' ranges once settled.
//
// `compare` prints one line per picture that differs (with the box around the differing
// pixels) and a summary; it exits with 1 when a picture differs or is missing.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTextBrowser>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/synthetic_dictionary.h"
#include "engine/lookup/result_page.h"
#include "engine/search/condition_search.h"
#include "engine/search/list_mode_pages.h"
#include "engine/search/search_state.h"
#include "engine/settings/display_styles.h"
#include "platform/browser/page_view.h"
#include "platform/sys/paths.h"
#include "platform/ui/app.h"
#include "platform/ui/form.h"
#include "tools/sample_dictionary.h"

namespace {

using Entry = wm::sample::SampleEntry;
using Styles = std::array<wm::StyleRow, wm::kStyleRows>;

struct Page {
    std::string name;
    std::vector<std::string> lines;  // home.html, one element a line; empty: an address instead
    std::string address;             // navigated instead of home.html when set
};

Styles defaultStyles()
{
    wm::SetDefaultFontStyles();
    return wm::StyleTable;
}

std::vector<std::string> resultPage(const Styles& styles, const std::vector<std::string>& entryLines)
{
    std::vector<std::string> lines = wm::HTMLHeaderFromStyles(styles);
    lines.insert(lines.end(), entryLines.begin(), entryLines.end());
    lines.push_back(wm::kPageEnd);
    return lines;
}

std::vector<std::string> plainLines(const std::vector<Entry>& entries, std::size_t from, std::size_t count)
{
    std::vector<std::string> lines;
    for (std::size_t i = from; i < std::min(entries.size(), from + count); ++i)
        lines.push_back(wm::EntryLine(entries[i].word, entries[i].pronunciation, entries[i].description,
                                      entries[i].example));
    return lines;
}

std::vector<Entry> syntheticEntries(std::uint64_t from, std::size_t count)
{
    std::vector<Entry> out;
    for (std::uint64_t i = from; i < from + count; ++i) {
        const wm::bench::SyntheticEntry e = wm::bench::syntheticEntry(i, 2000000);
        out.push_back({e.word, e.pronunciation, e.wordPhrase, e.description, e.example});
    }
    return out;
}

// The pages every run renders, in a fixed order.
std::vector<Page> pages(const std::vector<Entry>& sample)
{
    const Styles plain = defaultStyles();
    std::vector<Page> out;

    // The sample dictionary, fifteen entries a page as the lookup shows them.
    for (std::size_t from = 0; from < sample.size(); from += 15)
        out.push_back({"sample-" + std::to_string(from), resultPage(plain, plainLines(sample, from, 15)), {}});

    // Synthetic entries, and long pages.
    for (std::uint64_t seed : {0ull, 7919ull, 123457ull, 999983ull, 1500000ull, 1999985ull})
        out.push_back({"synthetic-" + std::to_string(seed), resultPage(plain, plainLines(syntheticEntries(seed, 15), 0, 15)), {}});
    for (std::uint64_t seed : {4242ull, 777777ull})
        out.push_back({"long-" + std::to_string(seed), resultPage(plain, plainLines(syntheticEntries(seed, 120), 0, 120)), {}});
    out.push_back({"long-sample", resultPage(plain, plainLines(sample, 0, sample.size())), {}});

    // Highlighted list-mode pages: every mode, with matches in headwords, translations and examples.
    struct Mode {
        int mode;
        const char* word;
        int condFlags;
        const char* meaning;
        const char* example;
    };
    const Mode modes[] = {{1, "a", 0, "", ""},       {2, "in", 1, "する", ""},  {3, "e", 2, "", "the"},
                          {4, "の", 0, "", ""},       {5, "you", 0, "", ""},    {6, "t", 3, "に", "a"},
                          {2, "zzz", 3, "無い", "無い"}};
    for (const Mode& m : modes) {
        wm::SearchMode = m.mode;
        wm::SearchWord = m.word;
        wm::CondFlags = m.condFlags;
        wm::MeaningText = m.meaning;
        wm::ExampleText = m.example;
        std::vector<std::string> lines;
        for (std::size_t i = 40; i < std::min<std::size_t>(sample.size(), 60); ++i)
            lines.push_back(wm::HighlightedEntryLine(sample[i].word, sample[i].pronunciation, sample[i].description,
                                                     sample[i].example));
        out.push_back({"highlight-" + std::to_string(m.mode) + "-" + std::to_string(&m - modes), resultPage(plain, lines), {}});
    }
    wm::SearchMode = 0;

    // Every style attribute, in turn and together: fonts, sizes, colours, bold, italic,
    // underline, strikethrough (kept but not shown on the page).
    const char* fonts[] = {"ＭＳ Ｐゴシック", "ＭＳ 明朝", "MS UI Gothic", "メイリオ", "Arial", "No Such Font"};
    const std::int16_t sizes[] = {6, 9, 12, 16, 24};
    const auto& colours = wm::NamedColours();
    for (int v = 0; v < 12; ++v) {
        Styles s = plain;
        for (int r = 3; r < wm::kStyleRows; ++r) {
            const int k = v * 7 + r;
            s[r].fontName = fonts[k % 6];
            s[r].fontSize = sizes[k % 5];
            s[r].colour = colours[static_cast<std::size_t>(k) % colours.size()].value;
            s[r].bold = (k & 1) ? -1 : 0;
            s[r].italic = (k & 2) ? -1 : 0;
            s[r].underline = (k & 4) ? -1 : 0;
            s[r].strikethru = (k & 8) ? -1 : 0;
        }
        wm::SearchMode = 6;
        wm::SearchWord = "re";
        wm::CondFlags = 3;
        wm::MeaningText = "る";
        wm::ExampleText = "e";
        std::vector<std::string> lines;
        for (std::size_t i = static_cast<std::size_t>(v) * 9; i < static_cast<std::size_t>(v) * 9 + 9 && i < sample.size(); ++i)
            lines.push_back(wm::HighlightedEntryLine(sample[i].word, sample[i].pronunciation, sample[i].description,
                                                     sample[i].example));
        wm::SearchMode = 0;
        out.push_back({"style-" + std::to_string(v), resultPage(s, lines), {}});
    }

    // Mixed scripts, characters Shift-JIS cannot hold (written as references), markup
    // characters, and words too long for their line or column.
    const std::string longWord(90, 'w');
    const std::string longKana = [] {
        std::string s;
        for (int i = 0; i < 40; ++i)
            s += "ー";
        return s;
    }();
    const std::vector<Entry> text = {
        {"mixed 日本語 and English", "/mɪkst/", 2, "日本語とEnglishが混ざった訳語、カタカナ、ひらがな、漢字；ＡＢＣ全角、ｶﾀｶﾅ半角", "Mixed text.◆混在した文。"},
        {"outside", "", 1, "😀 𠮷野家 한국어 ñandú ĉapelo Ελληνικά Кириллица ē ő ű ℃ ①", "Emoji 😀 and 𠮷.◆絵文字。"},
        {"markup & <tags>", "<p>", 1, "a < b & c > d; \"quoted\" 'single'", "x &amp; y"},
        {"spaces   inside", "  ", 1, "  leading and trailing  ", "   "},
        {longWord, "", 1, "訳" + longWord + "訳", longWord + " " + longWord},
        {"kana", "", 1, longKana + longKana + longKana, ""},
        {"https://example.com/a/very/long/address/that/does/not/break/anywhere/at/all/index.html", "", 1,
         "supercalifragilisticexpialidocious-antidisestablishmentarianism-floccinaucinihilipilification", ""},
        {"almost", "", 1, std::string(50, 'm') + " " + std::string(48, 'n'), std::string(46, 'o')},
    };
    out.push_back({"text", resultPage(plain, plainLines(text, 0, text.size())), {}});
    for (std::size_t i = 0; i < text.size(); ++i)
        out.push_back({"text-" + std::to_string(i), resultPage(plain, plainLines(text, i, 1)), {}});

    // A message page, an empty result page, and the page shown for a network address.
    out.push_back({"message", wm::MessagePage(""), {}});
    out.push_back({"message-text", wm::MessagePage("メッセージ message"), {}});
    out.push_back({"empty-result", resultPage(plain, {}), {}});
    out.push_back({"refused", {}, "http://example.com/page.html"});
    return out;
}

class PictureForm : public wm::ui::Form {
public:
    PictureForm() : Form("frmPictures") {}
    wm::browser::PageView view{this, "WebBrowser1"};
};

// Runs the events until the view has settled: the browser lays a long page out in steps on
// a timer, so the layout is finished here (as time would finish it) before the scroll bars
// are read or the picture taken.
void settle(PictureForm& form)
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    form.view.browser()->document()->size();
    for (int i = 0; i < 8; ++i) {
        QThread::msleep(2);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QImage grab(PictureForm& form)
{
    QWidget* w = form.view.widget();
    QWindow* window = w->window()->windowHandle();
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return window->screen()->grabWindow(window->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
}

int render(const std::string& outDir)
{
    char tmpl[] = "/tmp/wordmoor-pictures-XXXXXX";
    const std::string folder = ::mkdtemp(tmpl);
    wm::sys::setAppFolder(folder);
    const std::vector<Entry> sample = wm::sample::readSampleDictionary(WORDMOOR_SOURCE_DIR "/samples/sample-dictionary.txt");
    const std::vector<Page> all = pages(sample);

    const struct Size {
        const char* name;
        int width, height;  // pixels
    } sizes[] = {{"540x495", 540, 495}, {"900x640", 900, 640}, {"260x300", 260, 300}};

    int shots = 0;
    for (const Size& size : sizes) {
        PictureForm form;
        form.setClientSize(size.width * 15, size.height * 15);
        form.view.move(0, 0, size.width * 15, size.height * 15);
        form.show();
        settle(form);
        const std::string dir = outDir + "/" + size.name;
        std::filesystem::create_directories(dir);
        // The scroll ranges once settled: name, vertical maximum and page step, horizontal ones
        // (-1 when the horizontal bar is not shown).
        FILE* ranges = std::fopen((dir + "/scroll-ranges.txt").c_str(), "w");
        for (const Page& page : all) {
            if (page.address.empty()) {
                wm::PageFile::replace(page.lines);
                form.view.navigate(folder + "/home.html");
            } else {
                form.view.navigate(page.address);
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            grab(form).save(QString::fromStdString(dir + "/" + page.name + "-first.png"));
            settle(form);
            grab(form).save(QString::fromStdString(dir + "/" + page.name + "-top.png"));
            QScrollBar* vbar = static_cast<QTextBrowser*>(form.view.widget())->verticalScrollBar();
            QScrollBar* hbar = static_cast<QTextBrowser*>(form.view.widget())->horizontalScrollBar();
            std::fprintf(ranges, "%s %d %d %d %d\n", page.name.c_str(), vbar->maximum(), vbar->pageStep(),
                         hbar->isVisible() ? hbar->maximum() : -1, hbar->pageStep());
            vbar->setValue(vbar->maximum() / 2);
            settle(form);
            grab(form).save(QString::fromStdString(dir + "/" + page.name + "-mid.png"));
            vbar->setValue(vbar->maximum());
            settle(form);
            grab(form).save(QString::fromStdString(dir + "/" + page.name + "-end.png"));
            shots += 4;
        }
        std::fclose(ranges);
    }
    std::filesystem::remove_all(folder);
    std::printf("%d pictures of %zu pages at %zu sizes in %s\n", shots, all.size(), std::size(sizes), outDir.c_str());
    return 0;
}

// The time from navigate to the page on the screen, in the page view alone (no database):
// every result page of the set in turn, `rounds` times, the first round not counted.
int timePages(int rounds)
{
    char tmpl[] = "/tmp/wordmoor-pictures-XXXXXX";
    const std::string folder = ::mkdtemp(tmpl);
    wm::sys::setAppFolder(folder);
    const std::vector<Entry> sample = wm::sample::readSampleDictionary(WORDMOOR_SOURCE_DIR "/samples/sample-dictionary.txt");
    const std::vector<Page> all = pages(sample);

    PictureForm form;
    form.setClientSize(540 * 15, 495 * 15);
    form.view.move(0, 0, 540 * 15, 495 * 15);
    form.show();
    settle(form);
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> navigated, painted;
    for (int round = 0; round < rounds; ++round)
        for (const Page& page : all) {
            if (!page.address.empty())
                continue;
            wm::PageFile::replace(page.lines);
            const auto t0 = Clock::now();
            form.view.navigate(folder + "/home.html");
            const auto t1 = Clock::now();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const auto t2 = Clock::now();
            if (round > 0) {
                navigated.push_back(ms(t1 - t0));
                painted.push_back(ms(t2 - t0));
            }
        }
    std::filesystem::remove_all(folder);
    const auto report = [](const char* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("  %s: median %.2f ms, p90 %.2f ms, max %.2f ms\n", what, v[v.size() / 2], v[v.size() * 9 / 10],
                    v.back());
    };
    std::printf("%zu pages shown at 540x495\n", navigated.size());
    report("navigate -> page laid out", navigated);
    report("navigate -> page painted ", painted);
    return 0;
}

int compare(const std::string& a, const std::string& b)
{
    int same = 0, differ = 0, missing = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(a)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png")
            continue;
        const std::string rel = std::filesystem::relative(entry.path(), a).string();
        const QImage x(QString::fromStdString(entry.path().string()));
        const QImage y(QString::fromStdString(b + "/" + rel));
        if (y.isNull()) {
            std::printf("missing   %s\n", rel.c_str());
            ++missing;
            continue;
        }
        const QImage p = x.convertToFormat(QImage::Format_RGB32), q = y.convertToFormat(QImage::Format_RGB32);
        if (p.size() != q.size()) {
            std::printf("size      %s\n", rel.c_str());
            ++differ;
            continue;
        }
        int left = p.width(), top = p.height(), right = -1, bottom = -1;
        long count = 0;
        for (int row = 0; row < p.height(); ++row) {
            const auto* l1 = reinterpret_cast<const QRgb*>(p.constScanLine(row));
            const auto* l2 = reinterpret_cast<const QRgb*>(q.constScanLine(row));
            for (int col = 0; col < p.width(); ++col)
                if (l1[col] != l2[col]) {
                    ++count;
                    left = std::min(left, col);
                    right = std::max(right, col);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
        }
        if (count == 0) {
            ++same;
        } else {
            ++differ;
            std::printf("differs   %s: %ld pixels in x %d..%d, y %d..%d\n", rel.c_str(), count, left, right, top, bottom);
        }
    }
    std::printf("%d pictures identical, %d differ, %d missing\n", same, differ, missing);
    return differ || missing ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (args.size() == 3 && args[0] == "compare") {
        QGuiApplication app(argc, argv);
        return compare(args[1], args[2]);
    }
    if (!(args.size() == 2 && (args[0] == "render" || args[0] == "time"))) {
        std::fprintf(stderr, "usage: page_pictures render OUTDIR | page_pictures compare DIR1 DIR2 | page_pictures time ROUNDS\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    wm::ui::initialise();
    wm::bench::BenchHost host;
    return args[0] == "time" ? timePages(std::stoi(args[1])) : render(args[1]);
}
