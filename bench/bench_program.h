// The program as the benchmarks run it: offscreen, a host that answers every box at once,
// and a fresh application folder that registers one dictionary, with the main window shown.
#pragma once

#include <QApplication>

#include <filesystem>
#include <string>

#include "bench/bench_host.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "platform/sys/paths.h"
#include "platform/text/file_io.h"
#include "platform/ui/app.h"

namespace wm::bench {

class BenchProgram {
public:
    BenchProgram(int& argc, char** argv, const std::string& dictionaryPath)
        : offscreen_((qputenv("QT_QPA_PLATFORM", "offscreen"), true)), app_(argc, argv)
    {
        QApplication::setQuitOnLastWindowClosed(false);
        ui::initialise();
        host_ = std::make_unique<BenchHost>();
        char tmpl[] = "/tmp/wordmoor-bench-app-XXXXXX";
        folder_ = ::mkdtemp(tmpl);
        sys::setAppFolder(folder_);
        text::writeFileAtomic(folder_ + "/Help.HLP", "<html></html>");
        LexiconRec rec;
        rec.Name = "bench";
        rec.Path = dictionaryPath;
        rec.Selected = -1;
        text::writeFileAtomic(folder_ + "/lexicons.dat", encodeLexiconRec(rec));
        frmFind().show();
        QCoreApplication::processEvents();
    }
    ~BenchProgram()
    {
        resetFrmFind();
        host_.reset();
        std::filesystem::remove_all(folder_);
    }
    class frmFind& window() { return frmFind(); }

private:
    bool offscreen_;
    QApplication app_;
    std::unique_ptr<BenchHost> host_;
    std::string folder_;
};

}  // namespace wm::bench
