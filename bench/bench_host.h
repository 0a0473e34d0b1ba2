// A host for the benchmarks: every message box is answered with its first button at once
// (a benchmark never waits for a person), and yielding runs the pending events.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/ui/host.h"

namespace wm::bench {

class BenchHost : public ui::Host {
public:
    BenchHost() { ui::setHost(this); }
    ~BenchHost() override { ui::setHost(nullptr); }
    int messages = 0;

    int messageBox(const ui::MessageBoxRequest& r) override
    {
        ++messages;
        switch (r.buttons()) {
        case ui::mb::YesNo:
        case ui::mb::YesNoCancel: return ui::mb::Yes;
        case ui::mb::RetryCancel: return ui::mb::Retry;
        case ui::mb::AbortRetryIgnore: return ui::mb::Abort;
        default: return ui::mb::OK;
        }
    }
    void beep(int) override {}
    std::optional<std::string> inputBox(const ui::InputBoxRequest&) override { return std::nullopt; }
    std::optional<std::string> fileDialog(const ui::FileDialogRequest&) override { return std::nullopt; }
    std::optional<ui::FontChoice> fontDialog(const ui::FontDialogRequest&) override { return std::nullopt; }
    std::optional<ui::Colour> colourDialog(ui::Colour) override { return std::nullopt; }
    std::optional<std::string> folderDialog(const ui::FolderDialogRequest&) override { return std::nullopt; }
    void runModal(ui::Form&) override {}
    ui::MenuItem* popupMenu(ui::Form&, ui::MenuItem&) override { return nullptr; }
    // As the program's own host: the events at most every few milliseconds.
    void doEvents() override
    {
        if (sinceYield_.isValid() && sinceYield_.elapsed() < 4)
            return;
        QCoreApplication::processEvents();
        sinceYield_.start();
    }
    void sleep(int) override {}

private:
    QElapsedTimer sinceYield_;
};

}  // namespace wm::bench
