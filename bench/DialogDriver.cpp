// The open dialog's memory: opens the program's open dialog RUNS times in a
// folder of MP3 files, choosing a file each time as a person would, and
// prints the resident memory after the first open and after the last, in KB.
// Usage: belvor-dialogdriver FOLDER [RUNS]   (default 200; any Qt platform)
#include "ApplicationSetup.h"
#include "QtUserDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    belvor::setUpApplication(app);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FOLDER [RUNS]\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QStringList songs = folder.entryList({QStringLiteral("*.mp3")}, QDir::Files);
    if (songs.isEmpty()) {
        std::fprintf(stderr, "no MP3 files in %s\n", argv[1]);
        return 2;
    }
    const int runs = argc == 3 ? std::max(1, QByteArray(argv[2]).toInt()) : 200;
    belvor::QtUserDialogs dialogs;
    long first = 0;
    for (int run = 0; run < runs; ++run) {
        const QString song = folder.filePath(songs.at(run % songs.size()));
        // The person: once the dialog shows, types the song's path, presses Open.
        QTimer person;
        person.setInterval(20);
        QObject::connect(&person, &QTimer::timeout, [&person, song] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name = dialog && dialog->isVisible()
                             ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                             : nullptr;
            if (name) {
                person.stop();
                name->setText(song);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        person.start();
        if (const QString chosen = dialogs.openFile(nullptr, QString()); chosen != song) {
            std::fprintf(stderr, "open %d gave \"%s\", not %s\n", run, qPrintable(chosen),
                         qPrintable(song));
            return 1;
        }
        if (run == 0)
            first = residentKb();
        else if (run % 50 == 0)
            std::printf("after %d opens %ld KB\n", run + 1, residentKb());
    }
    const long last = residentKb();
    std::printf("first %ld KB, after %d opens %ld KB, grown %ld KB\n", first, runs, last,
                last - first);
    return 0;
}
