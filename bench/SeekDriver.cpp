// Times the decoder's way to sound: OpenFile, Play and a Seek across the file
// on the real sound device, each up to the first ActFrame at the new place
// and up to the first ActFrame past it (the output audibly moving on).
// Usage: belvor-seekdriver FILE SEEK_FRAME   (SEEK_FRAME < 0: FrameCount + it)
// Prints one line: open_ms play_first_ms play_moving_ms seek_first_ms
// seek_moving_ms frame_count.
#include "Decoder.h"
#include "ModuleSoundOutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace belvor;

namespace {

// Runs the event loop until `done` holds or `ms` pass; false on the latter.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE SEEK_FRAME\n", argv[0]);
        return 2;
    }
    QElapsedTimer clock;
    qint32 lastFrame = -1;
    double lastAt = 0;
    Decoder decoder(std::make_unique<ModuleSoundOutput>(QStringList{BELVOR_SOUND_MODULE}));
    QObject::connect(&decoder, &Decoder::ActFrame, [&](qint32 frame) {
        lastFrame = frame;
        lastAt = double(clock.nsecsElapsed()) / 1e6;
    });

    clock.start();
    if (const belvor::Result opened = decoder.OpenFile({}, QString::fromLocal8Bit(argv[1]));
        !opened) {
        std::fprintf(stderr, "%s\n", qPrintable(logText(opened)));
        return 1;
    }
    const double opened = double(clock.nsecsElapsed()) / 1e6;
    qint32 target = QByteArray(argv[2]).toInt();
    if (target < 0)
        target += decoder.FrameCount();

    clock.start();
    decoder.Play();
    if (!waitFor([&] { return lastFrame == 0; }, 5000))
        return 1;
    const double playFirst = lastAt;
    if (!waitFor([&] { return lastFrame > 0; }, 5000))
        return 1;
    const double playMoving = lastAt;
    waitFor([] { return false; }, 300);

    clock.start();
    decoder.Seek(target);
    if (!waitFor([&] { return lastFrame >= target; }, 5000))
        return 1;
    const double seekFirst = lastAt;
    if (!waitFor([&] { return lastFrame > target; }, 5000))
        return 1;
    const double seekMoving = lastAt;
    // Heard on at the new place for a while, for a recording of the seek.
    waitFor([] { return false; }, 300);
    decoder.Stop();

    std::printf("%.2f %.2f %.2f %.2f %.2f %d\n", opened, playFirst, playMoving, seekFirst,
                seekMoving, decoder.FrameCount());
    return 0;
}
