#include "DesktopUrlOpener.h"
#include "ProgramWindows.h"
#include "QtUserDialogs.h"
#include "ScreenDpi.h"
#include "Startup.h"
#include "UrlOpener.h"
#include "UserDialogs.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Belvor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Belvor"));
    // The main window stays loaded (hidden) while the conversion window runs;
    // the program ends through EndProgram, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    belvor::QtUserDialogs dialogs;
    belvor::userDialogs().setReal(&dialogs);
    belvor::DesktopUrlOpener opener;
    belvor::urlOpener().setReal(&opener);

    belvor::ProgramState state;
    belvor::ProgramWindows windows(state);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!belvor::runStartup(
            {QApplication::applicationDirPath(), arguments, belvor::screenLogicalDpi()}, windows,
            state))
        return 0;
    return app.exec();
}
