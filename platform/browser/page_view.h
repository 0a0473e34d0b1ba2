// The page view: the control on which the program shows its generated result page
// (home.html). It reads a local Shift-JIS (CP932) HTML file, shows it with Qt's rich text
// browser, and offers what the program asks of a browser control: copy, select all, find,
// scrolling to the top, and the browser's notifications.
//
// Notifications arrive the way a browser control delivers them: after the call that caused
// them has returned, from the event loop. navigate(path) raises, in this order:
//   1. StatusTextChange("")
//   2. TitleChange(the page's <TITLE> text, or the path when the title is empty)
//   3. NavigateComplete(path)
// Moving the pointer over a link raises StatusTextChange(link), and StatusTextChange("")
// when it leaves the link. Notifications still pending when the view is destroyed are dropped.
//
// Only local files are ever read: a resource (image, style sheet) whose address is not a
// local file is refused, so a page never causes network access. Links are not followed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"

class QTextBrowser;

namespace wm::browser {

class PageFindForm;

class PageView : public wm::ui::Control {
public:
    PageView(wm::ui::Form* form, std::string name, wm::ui::Control* container = nullptr);
    ~PageView() override;

    // Reads the file as it is now, decodes it as CP932 (whatever charset the page declares)
    // and shows it, scrolled to the top with nothing selected. A missing or unreadable file
    // shows an empty page; the notifications are raised either way.
    void navigate(const std::string& path);

    // The path of the last navigate ("" before the first) and how many navigates there were.
    const std::string& currentPath() const { return currentPath_; }
    int navigateCount() const { return navigateCount_; }
    // The page's text as shown (paragraphs and line breaks as "\n", no-break spaces as " ").
    std::string documentText() const;
    // The HTML text of the page on view, decoded to UTF-8 ("" for an empty page).
    const std::string& documentHtml() const { return documentHtml_; }
    // The page's <TITLE> text ("" when it has none).
    std::string documentTitle() const;

    void scrollToTop();

    // Selection and the clipboard. copy() puts the selection on the clipboard as plain text
    // and does nothing when nothing is selected.
    void copy();
    void selectAll();
    bool hasSelection() const;
    std::string selectedText() const;

    // Finds the next occurrence of `text` after the selection (before it when searching
    // backward; from the caret when nothing is selected), without wrapping around, and
    // selects it. False, with the selection unchanged, when there is none.
    bool findNext(const std::string& text, bool matchCase, bool forward);
    // Shows the page's find window ("frmPageFind"), modeless; creates it when it is not open.
    void showFindDialog();
    // The find window while it is open (loaded and not unloaded), else nullptr.
    PageFindForm* findDialog() const;

    // Notifications (see the order above).
    std::function<void(const std::string& text)> StatusTextChange;
    std::function<void(const std::string& title)> TitleChange;
    std::function<void(const std::string& path)> NavigateComplete;

    // The Qt widget that shows the page.
    QTextBrowser* browser() const;
    // Addresses of resources the page asked for and was refused (not local files), each once
    // in the order first asked for;
    // cleared by each navigate.
    const std::vector<std::string>& refusedResources() const { return refused_; }

private:
    friend class PageBrowser;
    void post(std::function<void()> notify);
    void raiseStatusTextChange(const std::string& text);

    std::string currentPath_;
    std::string documentHtml_;
    int navigateCount_ = 0;
    std::vector<std::string> refused_;
    std::unique_ptr<PageFindForm> findForm_;
};

// Lets the Windows Japanese font names pages ask for ("ＭＳ Ｐゴシック", "MS UI Gothic",
// "メイリオ", ...) fall back to installed Japanese fonts (Noto Sans/Serif CJK JP first).
// Runs once per process; every page view calls it.
void installJapaneseFontSubstitutes();

}  // namespace wm::browser
