// Wordmoor: starts the window layer and shows the start-up window, the only entry.
#include <QApplication>

#include "main_window/startup_form.h"
#include "platform/ui/app.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Wordmoor");
    wm::ui::initialise();
    wm::StartupForm().show();
    return QApplication::exec();
}
