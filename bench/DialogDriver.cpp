// The open dialog's memory: opens the program's open dialog RUNS times in a
// folder of MP3 files, as the player does (its start folder, a window as
// owner), choosing a file in the list each time as a person would, and prints
// the resident memory after opens 1, 50, 100, 150 and 200 (and the last), in
// KB, once the closed dialog's events and deferred deletes ran. With --trim,
// malloc_trim runs before each reading, so that it counts only what is in use
// (not freed memory the heap keeps), and the heap in use is printed as well.
// Usage: belvor-dialogdriver FOLDER [RUNS] [--trim]   (default 200; any Qt platform)
#include "ApplicationSetup.h"
#include "QtUserDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>

#include <malloc.h>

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

// Resident memory once the closed dialog's events and deferred deletes ran.
struct Resident {
    long kb;
    long heapInUseKb;
};

Resident settledResident(bool trim) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (trim)
        malloc_trim(0);
    const struct mallinfo2 heap = mallinfo2();
    return {residentKb(), long((heap.uordblks + heap.hblkhd) / 1024)};
}

// The person: looks at the listed folder for a moment (long enough for the
// dialog to finish sorting and drawing it, as it does for a person), clicks
// the song and presses Open.
constexpr int personLooks = 300; // ms

void chooseWhenListed(QTimer& person, int& looked, const QString& song) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    auto* model = dialog->findChild<QFileSystemModel*>();
    auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!model || !list || list->model() != model)
        return;
    const QModelIndex index = model->index(song);
    if (!index.isValid() || model->rowCount(index.parent()) == 0)
        return;
    looked += person.interval();
    if (looked < personLooks)
        return;
    person.stop();
    list->setCurrentIndex(index);            // no proxy: the list shows the model itself
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    belvor::setUpApplication(app);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool trim = args.removeAll(QStringLiteral("--trim")) > 0;
    if (args.isEmpty() || args.size() > 2) {
        std::fprintf(stderr, "usage: %s FOLDER [RUNS] [--trim]\n", argv[0]);
        return 2;
    }
    const QDir folder(QDir(args.at(0)).absolutePath());
    const QStringList songs = folder.entryList({QStringLiteral("*.mp3")}, QDir::Files);
    if (songs.isEmpty()) {
        std::fprintf(stderr, "no MP3 files in %s\n", qPrintable(args.at(0)));
        return 2;
    }
    const int runs = args.size() == 2 ? std::max(1, args.at(1).toInt()) : 200;
    QWidget owner;
    owner.show();
    belvor::QtUserDialogs dialogs;
    Resident first{};
    Resident last{};
    for (int run = 1; run <= runs; ++run) {
        const QString song = folder.filePath(songs.at(run % songs.size()));
        QTimer person;
        person.setInterval(20);
        int looked = 0;
        QObject::connect(&person, &QTimer::timeout,
                         [&person, &looked, song] { chooseWhenListed(person, looked, song); });
        person.start();
        if (const QString chosen = dialogs.openFile(&owner, folder.path()); chosen != song) {
            std::fprintf(stderr, "open %d gave \"%s\", not %s\n", run, qPrintable(chosen),
                         qPrintable(song));
            return 1;
        }
        if (run == 1 || run % 50 == 0 || run == runs) {
            const Resident now = settledResident(trim);
            if (run == 1)
                first = now;
            last = now;
            std::printf("after %3d opens %6ld KB", run, now.kb);
            if (trim)
                std::printf(", heap in use %6ld KB", now.heapInUseKb);
            std::printf("\n");
        }
    }
    std::printf("grown %ld KB\n", last.kb - first.kb);
    return 0;
}
