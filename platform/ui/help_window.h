// A window that shows a help document (HTML, UTF-8 or with its own charset) with links
// inside the document followed and nothing fetched from a network.
#pragma once

#include <memory>
#include <string>

namespace wm::ui {

class HelpWindow {
public:
    HelpWindow();
    ~HelpWindow();
    HelpWindow(const HelpWindow&) = delete;
    HelpWindow& operator=(const HelpWindow&) = delete;

    // Shows the document (at its contents: the top) and brings the window to the front.
    void open(const std::string& path);
    bool isOpen() const;
    // The text on view (tests).
    std::string text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace wm::ui
