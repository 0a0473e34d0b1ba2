// Wordmoor: starts the window layer, registers the commands of the window folders and shows
// the start-up window, the only entry.
#include <QApplication>

#include "conversion/conversion_commands.h"
#include "dictionary_admin/dictionary_commands.h"
#include "main_window/message_boxes.h"
#include "main_window/startup_form.h"
#include "main_window/window_commands.h"
#include "platform/db/db.h"
#include "platform/db/search_indexes.h"
#include "platform/ui/app.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Wordmoor");
    wm::ui::initialise();
    wm::InstallEscapedErrorReporter();
    wm::RegisterWindowCommands(wm::WireDictionaryCommands);
    wm::RegisterWindowCommands(wm::WireConversionCommands);
    // Substring searches find their rows through indexes kept in the user's cache folder.
    wm::db::SetSearchIndexFolder(wm::db::DefaultSearchIndexFolder());
    wm::StartupForm().show();
    const int status = QApplication::exec();
    wm::db::EndDatabaseWork();
    return status;
}
