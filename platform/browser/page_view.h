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
//
// Navigation keeps a history as a browser does: navigate() (and goHome()) add the address
// after the current one and drop what lay ahead of it, unless it is the current address
// itself; goBack() and goForward() move within it and throw NavigationError at its ends;
// refresh() reads the current address again; stop() has nothing to stop. An address that is
// not a local file is never fetched: the view shows a local page that says so, and
// locationURL() reads back the address as it was asked for.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/control.h"

class QTextBrowser;

namespace wm::browser {

class PageFindForm;
class PageLayout;

// Going back at the first page or forward at the last.
class NavigationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PageView : public wm::ui::Control {
public:
    PageView(wm::ui::Form* form, std::string name, wm::ui::Control* container = nullptr);
    ~PageView() override;

    // Reads the file as it is now, decodes it as CP932 (whatever charset the page declares)
    // and shows it, scrolled to the top with nothing selected. A missing or unreadable file
    // shows an empty page; the notifications are raised either way. The address is a path
    // or a "file:" URL; any other address shows the local page that refuses it.
    void navigate(const std::string& path);

    // The history's neighbours; NavigationError (nothing changes) when there is none.
    void goBack();
    void goForward();
    // Navigates to home.html in the application folder.
    void goHome();
    // Nothing is ever loading, so there is nothing to stop.
    void stop();
    // Reads the current address again (StatusTextChange and TitleChange follow; the history
    // stays as it is). Nothing before the first navigate.
    void refresh();
    // The address shown, as it was asked for ("" before the first navigate).
    const std::string& locationURL() const { return currentPath_; }
    // The shown page's title; the address when the page has none.
    std::string locationName() const;
    // The addresses of the history, oldest first, and the position of the shown one.
    const std::vector<std::string>& history() const { return history_; }
    int historyIndex() const { return historyIndex_; }
    // True for a path or a "file:" URL of this machine: the only addresses ever read.
    static bool isLocalAddress(const std::string& address);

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
    // Shows the address (read now) and raises the notifications.
    void load(const std::string& address, bool complete);
    void moveInHistory(int step, const char* error);

    std::vector<std::string> history_;
    int historyIndex_ = -1;
    std::string currentPath_;
    std::string documentHtml_;
    int navigateCount_ = 0;
    std::vector<std::string> refused_;
    std::unique_ptr<PageFindForm> findForm_;
    std::unique_ptr<PageLayout> layout_;  // lays the pages out (page_layout.h)
};

// Lets the Windows Japanese font names pages ask for ("ＭＳ Ｐゴシック", "MS UI Gothic",
// "メイリオ", ...) fall back to installed Japanese fonts (Noto Sans/Serif CJK JP first).
// Runs once per process; every page view calls it.
void installJapaneseFontSubstitutes();

}  // namespace wm::browser
