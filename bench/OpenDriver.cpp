// Times MpegStream::open, the exact frame count included, on one file.
// Usage: belvor-opendriver FILE [RUNS]
// Prints one line: the median and the lowest open time in milliseconds over
// RUNS opens (default 5), then the frame count.
#include "MpegStream.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace belvor;

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc == 3 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;
    const QString path = QString::fromLocal8Bit(argv[1]);
    std::vector<double> times;
    qint32 frames = 0;
    for (int run = 0; run < runs; ++run) {
        MpegStream stream;
        QElapsedTimer clock;
        clock.start();
        if (const belvor::Result opened = stream.open(path); !opened) {
            std::fprintf(stderr, "%s\n", qPrintable(logText(opened)));
            return 1;
        }
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        frames = stream.facts().frameCount;
    }
    std::sort(times.begin(), times.end());
    std::printf("%.1f %.1f %d\n", times[times.size() / 2], times.front(), frames);
    return 0;
}
