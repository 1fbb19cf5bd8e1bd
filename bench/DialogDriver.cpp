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
        // The person: waits for the dialog's list, picks the song, presses Open.
        QTimer::singleShot(50, [song] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialog->selectFile(song);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        if (dialogs.openFile(nullptr) != song) {
            std::fprintf(stderr, "open %d did not give %s\n", run, qPrintable(song));
            return 1;
        }
        if (run == 0)
            first = residentKb();
    }
    const long last = residentKb();
    std::printf("first %ld KB, after %d opens %ld KB, grown %ld KB\n", first, runs, last,
                last - first);
    return 0;
}
