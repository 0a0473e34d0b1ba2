/*
 * Catches every exception a Qt-called handler throws and hands it to one process-wide reporter;
 * when no reporter is set, or the reporter itself throws, the text goes to standard error instead.
 */
#include "platform/ui/guard.h"

#include <cstdio>
#include <stdexcept>

#include "platform/ui/app.h"

namespace wm::ui {

namespace {
EscapedErrorReporter& reporter()
{
    static EscapedErrorReporter r;
    return r;
}

void report(const std::exception& e)
{
    // The pointer is reset first, so whatever pointer the handler left is not shown over the
    // report.
    setMousePointer(MousePointer::Default);
    try {
        if (reporter())
            reporter()(e);
        else
            std::fprintf(stderr, "Wordmoor: %s\n", e.what());
    } catch (const std::exception& again) {
        // The report itself failed: nothing more can be shown.
        std::fprintf(stderr, "Wordmoor: %s (%s)\n", e.what(), again.what());
    } catch (...) {
        std::fprintf(stderr, "Wordmoor: %s\n", e.what());
    }
}
}  // namespace

void setEscapedErrorReporter(EscapedErrorReporter r)
{
    reporter() = std::move(r);
}

bool runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        report(e);
    } catch (...) {
        // An exception of any other type carries no text, so a fixed message is reported in its
        // place.
        report(std::runtime_error("不明なエラーが発生しました。"));
    }
    return false;
}

}  // namespace wm::ui
