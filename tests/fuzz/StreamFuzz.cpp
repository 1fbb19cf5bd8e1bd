// The stream reader on any bytes: open, facts, a linear read and seeks must
// neither crash nor break the timeline's promises: a seek gives the samples
// the linear read gave at its frame's start.
#include "FuzzInput.h"
#include "MpegStream.h"

#include <algorithm>
#include <vector>

using fuzzinput::check;

namespace {

// Enough output to pass through several seek rotations without letting a
// long stream slow every run down.
constexpr qint64 ReadLimit = 1 << 18;

// Reads up to `limit` sample frames into `out`.
qint64 readSome(belvor::MpegStream& stream, std::vector<int16_t>& out, qint64 limit) {
    const int channels = stream.facts().channels;
    constexpr qint64 blockFrames = 4096;
    out.clear();
    qint64 total = 0;
    while (total < limit) {
        const qint64 wanted = std::min(blockFrames, limit - total);
        out.resize(size_t(total + wanted) * size_t(channels));
        const qint64 got = stream.read(out.data() + total * channels, wanted);
        check(got >= 0 && got <= wanted, "read() returned more than asked");
        total += std::max<qint64>(got, 0);
        if (got <= 0)
            break;
    }
    out.resize(size_t(total) * size_t(channels));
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

    std::vector<int16_t> linear;
    const qint64 linearFrames = readSome(stream, linear, ReadLimit);
    check(stream.samplePosition() == linearFrames, "the position does not count what was read");
    const bool decodedCleanly = stream.failure().systemReason.isEmpty() &&
                                linearFrames == std::min(f.totalSamples, ReadLimit);

    for (const qint32 frame :
         {f.frameCount / 2, f.frameCount - 1, qint32(1), qint32(40), f.frameCount}) {
        if (!stream.seekFrame(frame))
            continue;
        check(stream.samplePosition() == stream.frameStartSample(frame), "a seek landed elsewhere");
        std::vector<int16_t> block;
        const qint64 got = readSome(stream, block, 4096);
        const qint64 start = stream.frameStartSample(frame);
        check(stream.samplePosition() == start + got,
              "the position does not count what was read after a seek");
        // Over the samples both reads gave, within the scanned frames (junk
        // after them may decode differently), where the linear read gave them
        // all: a stream that ends early on damage gives more or less of its
        // last frames with other sizes of read. Layer III only: in a damaged
        // Layer I or II stream a seek can still resync elsewhere (left so).
        const size_t from = size_t(start) * size_t(f.channels);
        const size_t scanned = size_t(f.totalSamples) * size_t(f.channels);
        const size_t common = std::min({block.size(), linear.size() - std::min(from, linear.size()),
                                        scanned - std::min(from, scanned)});
        check(!decodedCleanly || f.layer != 3 ||
                  std::equal(block.begin(), block.begin() + common, linear.begin() + from),
              "a seek gave other samples than the linear read");
    }
    return 0;
}
