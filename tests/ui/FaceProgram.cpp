// A stand-in for the program in the real-pointer test: the main window with
// its face and the real dialogs, shown as the program shows it.
#include "MainWindow.h"
#include "MainWindowFace.h"
#include "QtUserDialogs.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    belvor::QtUserDialogs dialogs;
    belvor::userDialogs().setReal(&dialogs);
    belvor::MainWindow window;
    new belvor::MainWindowFace(&window, {[&window](int i) { return window.commandEnabled(i); },
                                         [&window](int i) { window.runCommand(i); },
                                         {}, {}, {}});
    window.show();
    return app.exec();
}
