// Wordmoor: starts the window layer, registers the commands of the window folders and shows
// the start-up window, the only entry.
#include <QApplication>

#include "conversion/conversion_commands.h"
#include "dictionary_admin/dictionary_commands.h"
#include "main_window/message_boxes.h"
#include "main_window/startup_form.h"
#include "main_window/window_commands.h"
#include "platform/ui/app.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Wordmoor");
    wm::ui::initialise();
    wm::InstallEscapedErrorReporter();
    wm::RegisterWindowCommands(wm::WireDictionaryCommands);
    wm::RegisterWindowCommands(wm::WireConversionCommands);
    wm::StartupForm().show();
    return QApplication::exec();
}
