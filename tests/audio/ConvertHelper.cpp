// Converts one file and reports its progress on stdout, one line per report,
// so a test can kill it part-way: `ConvertHelper in.mp3 out.wav`.
#include "Converter.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    belvor::Converter converter;
    QObject::connect(&converter, &belvor::Converter::progress, [](qint32 frame) {
        std::printf("progress %d\n", frame);
        std::fflush(stdout);
    });
    QObject::connect(&converter, &belvor::Converter::finished, &app,
                     [] { QCoreApplication::exit(0); });
    QObject::connect(&converter, &belvor::Converter::failed, &app,
                     [] { QCoreApplication::exit(1); });
    if (!converter.open(args[1], args[2]))
        return 1;
    converter.start(0, converter.facts().frameCount);
    return app.exec();
}
