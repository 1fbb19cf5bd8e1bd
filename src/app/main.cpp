#include "ApplicationSetup.h"
#include "DesktopUrlOpener.h"
#include "FontPreload.h"
#include "InfoOption.h"
#include "MprisService.h"
#include "PlatformChoice.h"
#include "ProgramWindows.h"
#include "QtUserDialogs.h"
#include "ScreenDpi.h"
#include "Startup.h"
#include "UrlOpener.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QProcessEnvironment>

int main(int argc, char* argv[]) {
    if (belvor::printInfoOption(argc, argv))
        return 0;
    const QByteArray platform = belvor::chosenPlatform(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // Started once the environment is set: the reading thread looks into it.
    belvor::FontPreload fonts;
    belvor::ChineseDates dates;
    QApplication app(argc, argv);
    dates.restore();
    belvor::setUpApplication(app);
    // The main window stays loaded (hidden) while the conversion window runs;
    // the program ends through EndProgram, not when a window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    belvor::QtUserDialogs dialogs;
    belvor::userDialogs().setReal(&dialogs);
    belvor::DesktopUrlOpener opener;
    belvor::urlOpener().setReal(&opener);

    fonts.wait();
    // The choice is this program's own: programs it starts (the browser, the
    // mail program) choose for themselves.
    if (!platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");

    belvor::ProgramState state;
    belvor::ProgramWindows windows(state);
    new belvor::MprisService(windows.mainWindow()); // the window's child
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!belvor::runStartup(
            {QApplication::applicationDirPath(), arguments, belvor::screenLogicalDpi()}, windows,
            state))
        return 0;
    return QApplication::exec();
}
