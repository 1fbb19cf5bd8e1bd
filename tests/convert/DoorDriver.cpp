// A start as the program makes one, without windows: claims the conversion
// window at NAME for its FILE arguments and prints what it became
// ("handed", "window" or "alone"). A window takes handed files for
// SERVE_MS milliseconds (or, with SERVE_MS "refuse", ends as the first files
// arrive and takes none), then writes every file it holds, one a line, to
// RECORD and ends.
//   belvor-door-driver NAME RECORD SERVE_MS FILE...
#include "ConversionDoor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

using namespace belvor;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 4)
        return 2;
    const QString name = args[0];
    const QString record = args[1];
    const bool refuses = args[2] == u"refuse";
    QStringList held = args.mid(3);

    ConversionDoor door;
    const Claim claim = claimConversionWindow(name, held, door);
    std::puts(claim == Claim::HandedOver ? "handed" : claim == Claim::Window ? "window" : "alone");
    std::fflush(stdout);
    if (claim != Claim::Window)
        return 0;

    const auto end = [&] {
        door.close();
        QFile file(record);
        if (file.open(QIODevice::WriteOnly))
            file.write(held.join(u'\n').toUtf8() + '\n');
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    };
    door.setReceiver([&](const QStringList& files) {
        if (refuses) {
            end();
            return false;
        }
        held += files;
        return true;
    });
    if (!refuses)
        QTimer::singleShot(args[2].toInt(), &app, end);
    return app.exec();
}
