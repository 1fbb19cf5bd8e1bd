// The stream reader on any bytes: open, facts, a linear read and seeks must
// neither crash nor break the timeline's promises.
#include "FuzzInput.h"
#include "MpegStream.h"

#include <vector>

using fuzzinput::check;

namespace {

// Enough output to pass through several seek rotations without letting a
// long stream slow every run down.
constexpr qint64 ReadLimit = 1 << 18;

qint64 readSome(belvor::MpegStream& stream, std::vector<int16_t>& block, qint64 limit) {
    const qint64 blockFrames = qint64(block.size()) / stream.facts().channels;
    qint64 total = 0;
    while (total < limit) {
        const qint64 got = stream.read(block.data(), std::min(blockFrames, limit - total));
        check(got >= 0 && got <= blockFrames, "read() returned more than asked");
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzinput::writeInput(QStringLiteral("input.mp3"), data, size);
    belvor::MpegStream stream;
    if (!stream.open(path)) {
        check(!stream.isOpen() && stream.facts().frameCount == 0, "a failed open left facts");
        return 0;
    }
    const belvor::StreamFacts& f = stream.facts();
    check(f.frameCount > 0 && f.sampleRate > 0 && f.totalSamples >= 0, "implausible facts");
    check(f.channels == 1 || f.channels == 2, "implausible channel count");
    check(f.samplesPerFrame == 384 || f.samplesPerFrame == 576 || f.samplesPerFrame == 1152,
          "implausible frame size");
    check(stream.frameStartSample(f.frameCount) == f.totalSamples, "the last frame ends early");
    qint64 previous = 0;
    for (qint32 n = 0; n <= f.frameCount; ++n) {
        const qint64 start = stream.frameStartSample(n);
        check(start >= previous && start <= f.totalSamples, "frame starts out of order");
        previous = start;
    }

    std::vector<int16_t> block(4096 * size_t(f.channels));
    const qint64 linear = readSome(stream, block, ReadLimit);
    check(stream.samplePosition() == linear, "the position does not count what was read");

    for (const qint32 frame : {f.frameCount / 2, f.frameCount - 1, qint32(1), f.frameCount}) {
        if (!stream.seekFrame(frame))
            continue;
        check(stream.samplePosition() == stream.frameStartSample(frame), "a seek landed elsewhere");
        const qint64 got = readSome(stream, block, 4096);
        check(stream.samplePosition() == stream.frameStartSample(frame) + got,
              "the position does not count what was read after a seek");
    }
    return 0;
}
