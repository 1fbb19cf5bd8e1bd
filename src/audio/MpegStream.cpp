#include "MpegStream.h"

#include "AudioLog.h"

#include <QFile>
#include <QFileInfo>

#include <mpg123.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <sys/stat.h>

namespace belvor {

namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libmpg123's own reader asks the system for a few bytes at a time, which
// makes the exact frame count of an hour-long file several times slower to
// scan. It reads through this large stdio buffer instead; libmpg123 owns an
// opened BufferedFile and deletes it through cleanup() when it closes the
// stream.
struct BufferedFile {
    static constexpr size_t BufferBytes = size_t{256} * 1024;

    std::unique_ptr<char[]> buffer; // declared first: outlives the stream using it
    std::unique_ptr<std::FILE, FileCloser> file;

    static std::unique_ptr<BufferedFile> open(const QByteArray& path) {
        auto opened = std::make_unique<BufferedFile>();
        opened->file.reset(std::fopen(path.constData(), "rbe"));
        if (!opened->file)
            return nullptr;
        opened->buffer = std::make_unique_for_overwrite<char[]>(BufferBytes);
        std::setvbuf(opened->file.get(), opened->buffer.get(), _IOFBF, BufferBytes);
        return opened;
    }

    // Device and inode of the open file; false when the system cannot tell.
    bool identify(dev_t* device, ino_t* inode) const {
        struct stat info {};
        if (fstat(fileno(file.get()), &info) != 0)
            return false;
        *device = info.st_dev;
        *inode = info.st_ino;
        return true;
    }

    static mpg123_ssize_t read(void* self, void* out, size_t bytes) {
        std::FILE* file = static_cast<BufferedFile*>(self)->file.get();
        const size_t got = std::fread(out, 1, bytes, file);
        return got == 0 && std::ferror(file) ? -1 : mpg123_ssize_t(got);
    }

    static off_t seek(void* self, off_t offset, int whence) {
        std::FILE* file = static_cast<BufferedFile*>(self)->file.get();
        return fseeko(file, offset, whence) == 0 ? ftello(file) : -1;
    }

    static void cleanup(void* self) { delete static_cast<BufferedFile*>(self); }
};

// libmpg123 starts a Layer III stream's gapless timeline this many samples
// after the encoder's delay (the decoder's own delay).
constexpr qint64 DecoderDelay = 529;
// The synthesis filter's output depends on its buffer's rotation, which comes
// round again every 16 frames in any layer. A seek therefore starts decoding
// afresh at a multiple of 16 frames, as a decode from the start has the filter
// there, and drops what comes before its target: at least this many frames
// for Layer III's bit reservoir (libmpg123 primes the rest itself), and the
// two that libmpg123 primes for Layers I and II.
//
// 16 frames also cover Layer III's bit reservoir: main_data_begin reaches back
// at most 511 bytes (MPEG-1) or 255 (MPEG-2 and 2.5), and the smallest frames
// carry 60 (MPEG-1, 32 kbit/s at 48 kHz) or 27 bytes (8 kbit/s at 12 kHz) of
// main data, so a decode started 16 frames early has every byte of the
// target's reservoir after at most 10 frames, one more for the IMDCT overlap
// and less than one for the synthesis buffer.
constexpr qint32 SeekRotation = 16;
constexpr qint32 LayerThreePriming = 16;
constexpr qint32 LayerOneTwoPriming = 2;
// How many rotations back a seek looks for a clean first frame (see
// Impl::startsClean) before it decodes from the start of the stream.
constexpr int CleanStartSearch = 512;

Handle newHandle() {
    [[maybe_unused]] static const int initialized = mpg123_init();
    int err = MPG123_OK;
    Handle h(mpg123_new(nullptr, &err));
    if (!h || mpg123_replace_reader_handle(h.get(), &BufferedFile::read, &BufferedFile::seek,
                                           &BufferedFile::cleanup) != MPG123_OK)
        return nullptr;
    mpg123_param2(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_SKIP_ID3V2,
                  0.0);
    // A frame at another sample rate than the first ends the decode, as it
    // ends `mpg123 -w`'s. Resampled instead, it would cost minutes: the
    // resampler steps through the tag's frame count one frame at a time, and
    // a lying tag claims thousands of millions of frames in a 4 KB file.
    mpg123_param2(h.get(), MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0.0);
    return h;
}

// Where libmpg123 ends a trimmed output: the tag's frames less the LAME tag's
// padding (none without a LAME tag), shifted by the decoder's delay.
qint64 taggedEnd(off_t taggedFrames, int spf, long padding) {
    return qint64(taggedFrames) * spf - std::max(padding, 0L) + DecoderDelay;
}

long state(mpg123_handle* h, mpg123_state key) {
    long value = -1;
    if (mpg123_getstate2(h, key, &value, nullptr) != MPG123_OK)
        return -1;
    return value;
}

} // namespace

struct MpegStream::Impl {
    Handle handle;
    QString path;
    QByteArray localPath;
    std::vector<off_t> index; // byte positions of every indexStep-th frame
    off_t indexStep = 0;
    StreamFacts facts;
    qint64 startOffset = 0; // output samples trimmed before frame 0's start
    // Stretches of the decoder's output that read() drops itself, in samples
    // from the start of frame 0, where libmpg123 does not trim (see open()):
    // the trimmed start, and the padding where the tagged part ends.
    struct Gap {
        qint64 from = 0;
        qint64 to = 0;
    };
    bool ownTrim = false;
    Gap head;
    Gap seam;
    // The first frame a decode from the start runs through the synthesis
    // filter (libmpg123 only reads the frames before it; see open()).
    qint32 decodeStart = 0;
    long defaultPreframes = 0; // libmpg123's own, as `mpg123 -w` decodes with
    // Every handle reads the file open() opened: the path may meanwhile name
    // another file (saved over by a rename), whose frames are not the ones
    // scanned.
    dev_t device = 0;
    ino_t inode = 0;
    qint64 position = 0;
    bool ended = true;
    bool fileUnreadable = false; // the last openHandle() could not open the file
    Failure failure;

    bool openHandle();
    bool openFromStart();
    qint64 firstOutputSample(long padding, off_t taggedFrames, int spf);
    bool startsClean(qint32 frame);
    qint32 cleanStart(qint32 frame);
    size_t decode(unsigned char* out, size_t bytes);
    qint64 untilGap();
    qint64 seamBefore(qint64 decoded) const;
    Failure unreadable(const char* reason);
    void keepIndex();
    qint32 averageBitRate(qint64 fileSize) const;
};

bool MpegStream::Impl::openHandle() {
    auto file = BufferedFile::open(localPath);
    fileUnreadable = !file;
    if (!file) {
        failure = Failure::fromReadError(path, errno);
        return false;
    }
    dev_t fileDevice = 0;
    ino_t fileInode = 0;
    if (!file->identify(&fileDevice, &fileInode)) {
        failure = Failure::fromReadError(path, errno);
        return false;
    }
    if (inode == 0) {
        device = fileDevice;
        inode = fileInode;
    } else if (fileDevice != device || fileInode != inode) {
        failure = unreadable("");
        qCInfo(lcAudio) << "the source was replaced by another file:" << path;
        return false;
    }
    // From here on libmpg123 owns the file, a failed open included: its
    // reader keeps the handle before it reads, and closing the stream (at the
    // next open, or when the decoder is deleted) runs the cleanup.
    if (mpg123_open_handle(handle.get(), file.release()) != MPG123_OK) {
        failure = unreadable(mpg123_strerror(handle.get()));
        return false;
    }
    if (!index.empty())
        mpg123_set_index(handle.get(), index.data(), indexStep, index.size());
    return true;
}

// Opens the file for a decode from the start exactly as a fresh handle does
// it, with no seek: a seek, even to frame 0, sets the decode up differently
// (it drops a frame's worth of state), so the output is not that of a whole-
// file decode.
bool MpegStream::Impl::openFromStart() {
    return mpg123_param2(handle.get(), MPG123_PREFRAMES, defaultPreframes, 0.0) == MPG123_OK &&
           openHandle();
}

// How many samples libmpg123 trims before its first output sample, from the
// first frame it gives on a freshly opened handle: its number and length. 0
// when it trims nothing; the whole stream when it gives nothing. The handle is
// reopened before decoding.
qint64 MpegStream::Impl::firstOutputSample(long padding, off_t taggedFrames, int spf) {
    off_t number = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    int result = MPG123_NEW_FORMAT;
    for (int i = 0; i < 4 && result == MPG123_NEW_FORMAT; ++i)
        result = mpg123_decode_frame(handle.get(), &number, &audio, &bytes);
    if (result == MPG123_DONE)
        return qint64(facts.frameCount) * spf;
    if (result != MPG123_OK) {
        qCInfo(lcAudio) << "the first frame does not decode:" << mpg123_strerror(handle.get());
        return 0;
    }
    const qint64 given = qint64(bytes / (size_t(facts.channels) * sizeof(int16_t)));
    qint64 frameEnd = (qint64(number) + 1) * spf;
    if (number > 0 || given < spf) // trimmed: the frame may also end early
        frameEnd = std::min(frameEnd, taggedEnd(taggedFrames, spf, padding));
    return std::max<qint64>(0, frameEnd - given);
}

// Whether a decode that starts afresh at `frame` runs the synthesis filter for
// every frame, as a decode from the start does. A fresh MPEG-2/2.5 Layer III
// decode has no bit reservoir; libmpg123 turns each frame that reaches back
// further than what it has into a silent frame by rewriting its side
// information, but in these versions it leaves the second byte as it was, so
// the silent frame may decode garbage and fail before the filter runs, which
// shifts the filter's rotation for good. The start is clean when every such
// frame keeps no stray bits there. Probes with the open handle, which the
// caller reopens before decoding.
bool MpegStream::Impl::startsClean(qint32 frame) {
    mpg123_handle* h = handle.get();
    if (mpg123_seek_frame(h, frame, SEEK_SET) < 0)
        return false;
    long reservoir = 0;
    for (int i = 0; i < 2 * SeekRotation; ++i) {
        unsigned long header = 0;
        unsigned char* body = nullptr;
        size_t bytes = 0;
        if (mpg123_framebyframe_next(h) < 0 ||
            mpg123_framedata(h, &header, &body, &bytes) != MPG123_OK || !body)
            return false;
        const bool crc = !(header & 0x10000);
        const bool mono = ((header >> 6) & 3) == 3;
        const size_t sideBytes = mono ? 9 : 17;
        const size_t sideStart = crc ? 2 : 0;
        if (bytes < sideStart + sideBytes)
            return false;
        const unsigned char* side = body + sideStart;
        // Past the private bits: the first granule's part2_3_length.
        const unsigned char stray = side[1] & (mono ? 0x7f : 0x3f);
        if (side[0] <= reservoir)
            return true; // from here on every frame finds its whole reservoir
        if (stray != 0)
            return false;
        reservoir = std::min<long>(reservoir + long(bytes - sideStart - sideBytes), 255);
    }
    return false;
}

// The latest fresh start at or before `frame`, on the rotation, that decodes
// cleanly (the start of a whole-file decode always does). An MPEG-2/2.5
// Layer III frame turns the filter 18 times, so its rotation comes round
// every 8 frames.
qint32 MpegStream::Impl::cleanStart(qint32 frame) {
    const bool lowSampleRate = facts.sampleRate < 32000;
    if (facts.layer != 3 || !lowSampleRate || frame <= decodeStart)
        return frame;
    if (!openHandle())
        return frame;
    constexpr qint32 step = SeekRotation / 2;
    for (int i = 0; i < CleanStartSearch && frame > decodeStart; ++i, frame -= step) {
        if (startsClean(frame))
            return frame;
    }
    return decodeStart;
}

Failure MpegStream::Impl::unreadable(const char* reason) {
    return {Failure::Kind::SourceUnreadable, path, QString::fromUtf8(reason)};
}

// The scan's frame index, handed back to libmpg123 on every reopen so that
// seeks go straight to their frame.
void MpegStream::Impl::keepIndex() {
    off_t* offsets = nullptr;
    size_t fill = 0;
    if (mpg123_index(handle.get(), &offsets, &indexStep, &fill) == MPG123_OK && offsets)
        index.assign(offsets, offsets + fill);
}

// The stream's average bit rate from the byte positions libmpg123 indexed
// while scanning, so tags and the Info frame do not count as audio.
qint32 MpegStream::Impl::averageBitRate(qint64 fileSize) const {
    off_t* offsets = nullptr;
    off_t step = 0;
    size_t fill = 0;
    qint64 bytes = fileSize;
    qint64 frames = facts.frameCount;
    if (mpg123_index(handle.get(), &offsets, &step, &fill) == MPG123_OK && fill >= 2 && step > 0) {
        bytes = offsets[fill - 1] - offsets[0];
        frames = qint64(fill - 1) * step;
    }
    if (frames <= 0)
        return 0;
    const double seconds = double(frames) * facts.samplesPerFrame / facts.sampleRate;
    return qint32(std::lround(bytes * 8.0 / seconds));
}

MpegStream::MpegStream() : d(std::make_unique<Impl>()) {
}

MpegStream::~MpegStream() = default;

Result MpegStream::open(const QString& path) {
    close();
    d->path = path;
    const auto failed = [this](Failure failure) {
        close();
        d->failure = std::move(failure);
        qCInfo(lcAudio) << "cannot open the stream:" << d->failure;
        return d->failure;
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return failed(Failure::fromReadError(path, info.exists() ? EISDIR : ENOENT));
    d->handle = newHandle();
    if (!d->handle)
        return failed(d->unreadable("the MPEG decoder could not be set up"));
    d->localPath = QFile::encodeName(path);
    mpg123_handle* h = d->handle.get();
    // A file that could not be opened at all keeps the system's reason.
    const auto noAudio = [this, &failed] {
        return failed(d->fileUnreadable ? d->failure
                                        : Failure{Failure::Kind::NotMpegAudio, d->path, {}});
    };

    // First look at the stream with every output format allowed, to learn the
    // first frame's own rate and channel count.
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (!d->openHandle() || mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK ||
        rate <= 0 || channels <= 0)
        return noAudio();
    mpg123_frameinfo2 frame{};
    mpg123_info2(h, &frame);
    const int spf = mpg123_spf(h);
    const long encoderPadding = state(h, MPG123_ENC_PADDING);
    mpg123_getparam2(h, MPG123_PREFRAMES, &d->defaultPreframes, nullptr);

    // The scan runs on this handle while every output format is allowed, so
    // that no frame's rate can stop it (see newHandle()).
    if (mpg123_scan(h) != MPG123_OK)
        return noAudio();
    const off_t frames = mpg123_framelength(h);
    if (frames <= 0 || spf <= 0)
        return noAudio();
    StreamFacts& f = d->facts;
    f.frameCount = qint32(std::min<off_t>(frames, std::numeric_limits<qint32>::max()));
    f.sampleRate = qint32(rate);
    f.samplesPerFrame = spf;
    // A VBR stream without a Xing header looks like CBR in its first frame;
    // only the average over its frames tells.
    const qint32 average = d->averageBitRate(info.size());
    d->keepIndex();

    // Then fix the output format for the whole stream, so that a change of
    // channel mode mid-stream is converted by libmpg123 instead of passed on.
    mpg123_format_none(h);
    mpg123_format(h, rate, channels, MPG123_ENC_SIGNED_16);
    if (!d->openHandle())
        return noAudio();
    // Where libmpg123 itself starts the output: the Xing/Info tag's frame
    // count and the LAME tag's delay say so only together, and only as far as
    // libmpg123 believes them (no count, or one it finds implausible, and it
    // trims nothing; a count without a LAME tag, and it trims only its own
    // delay). Its first output frame tells what it decided.
    const off_t taggedFrames = mpg123_framelength(h); // the tag's count, where trimmed
    f.channels = channels;
    const qint64 trimmed = d->firstOutputSample(encoderPadding, taggedFrames, spf);
    f.mono = frame.mode == MPG123_M_MONO;
    f.layer = frame.layer;
    f.msPerFrame = float(double(spf) / double(rate) * 1000.0);
    const qint32 nominal = frame.vbr == MPG123_CBR ? frame.bitrate * 1000 : 0;
    f.bitRate = std::abs(average - nominal) <= nominal / 50 ? nominal : average;

    qint64 end = qint64(frames) * spf;
    bool gapless = trimmed > 0;
    if (gapless && frames > taggedFrames) {
        // The scan is the truth: a tag counting fewer frames than the file
        // holds (files joined after encoding) describes only the first part,
        // and libmpg123 would end the output where that part ends. `mpg123 -w`
        // goes on: it drops the first part's delay and its padding, where that
        // part ends, and then gives every frame whole. Decoded without
        // libmpg123's trimming, read() drops the same two stretches.
        gapless = false;
        d->ownTrim = true;
        d->startOffset = trimmed;
        d->head = {0, trimmed};
        d->seam = {std::max(trimmed, taggedEnd(taggedFrames, spf, encoderPadding)),
                   qint64(taggedFrames) * spf};
        end -= std::max<qint64>(0, d->seam.to - d->seam.from);
        if (mpg123_param2(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0) != MPG123_OK)
            return noAudio();
    }
    if (gapless) {
        d->startOffset = trimmed;
        end = std::min(end, taggedEnd(taggedFrames, spf, encoderPadding));
        // A decode from the start synthesizes from the frame the output starts
        // in less libmpg123's preframes (at least one for Layer III); it only
        // reads the frames before that. Seeks start on the same rotation.
        const long preframes = std::max(d->defaultPreframes, frame.layer == 3 ? 1L : 0L);
        d->decodeStart = qint32(std::max<qint64>(0, trimmed / spf - preframes));
        // A scan that finds fewer frames than the tag promises (a cut-off
        // file) makes libmpg123 drop gapless decoding altogether, shifting
        // the whole timeline: the handle is therefore never scanned. It keeps
        // trimming the start and simply runs out of data before the promised
        // end.
    }
    if (!d->openFromStart())
        return noAudio();
    f.totalSamples = std::max<qint64>(0, end - d->startOffset);
    d->position = 0;
    d->ended = false;
    d->failure = d->unreadable("");
    return {};
}

Result MpegStream::openLike(const MpegStream& other) {
    close();
    if (!other.isOpen())
        return other.d->failure;
    d->path = other.d->path;
    const auto notSetUp = [this] {
        close();
        d->failure = d->unreadable("the MPEG decoder could not be set up");
        qCInfo(lcAudio) << "cannot open the stream again:" << d->failure;
        return d->failure;
    };
    d->handle = newHandle();
    if (!d->handle)
        return notSetUp();
    const StreamFacts& f = other.d->facts;
    mpg123_format_none(d->handle.get());
    mpg123_format(d->handle.get(), f.sampleRate, f.channels, MPG123_ENC_SIGNED_16);
    d->localPath = other.d->localPath;
    d->device = other.d->device;
    d->inode = other.d->inode;
    d->defaultPreframes = other.d->defaultPreframes;
    d->decodeStart = other.d->decodeStart;
    d->index = other.d->index;
    d->indexStep = other.d->indexStep;
    d->facts = f;
    d->startOffset = other.d->startOffset;
    // A stream decoded without libmpg123's trimming (see open()) is read the
    // same way on every handle.
    d->ownTrim = other.d->ownTrim;
    d->head = other.d->head;
    d->seam = other.d->seam;
    if (d->ownTrim &&
        mpg123_param2(d->handle.get(), MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0) != MPG123_OK)
        return notSetUp();
    d->failure = d->unreadable("");
    return {};
}

void MpegStream::close() {
    d->handle.reset();
    d->index.clear();
    d->indexStep = 0;
    d->facts = {};
    d->startOffset = 0;
    d->ownTrim = false;
    d->head = {};
    d->seam = {};
    d->decodeStart = 0;
    d->device = 0;
    d->inode = 0;
    d->position = 0;
    d->ended = true;
}

bool MpegStream::isOpen() const {
    return bool(d->handle);
}

const StreamFacts& MpegStream::facts() const {
    return d->facts;
}

Result MpegStream::seekFrame(qint32 frame) {
    if (!d->handle)
        return d->unreadable("the stream is not open");
    d->failure = d->unreadable("");
    frame = std::clamp(frame, 0, d->facts.frameCount);
    d->position = frameStartSample(frame);
    if (frame == d->facts.frameCount) {
        d->ended = true;
        return {};
    }
    // Frames wholly inside the trimmed start all begin at sample 0, where
    // libmpg123 puts only frame 0 exactly.
    const qint32 target = d->position == 0 ? 0 : frame;
    const bool layerThree = d->facts.layer == 3;
    const qint32 priming = layerThree ? LayerThreePriming : LayerOneTwoPriming;
    // A fresh start on the rotation of the decode from the start.
    const qint32 from = d->decodeStart;
    qint32 fresh = from;
    if (target - priming > from)
        fresh = d->cleanStart(from + (target - priming - from) / SeekRotation * SeekRotation);
    // libmpg123 primes Layer III from any distance; Layers I and II it primes
    // from two frames only, so their seek lands early and we read up to target.
    // Near the start there is nothing to seek: the decode from the start is
    // read up to target.
    const qint32 landing = fresh <= from ? 0
                           : layerThree  ? target
                                         : std::min(target, fresh + LayerOneTwoPriming);
    const bool opened = landing == 0 ? d->openFromStart() : d->openHandle();
    if (!opened || (landing > 0 && (mpg123_param2(d->handle.get(), MPG123_PREFRAMES,
                                                  landing - fresh, 0.0) != MPG123_OK ||
                                    mpg123_seek_frame(d->handle.get(), landing, SEEK_SET) < 0))) {
        if (opened)
            d->failure = d->unreadable(mpg123_strerror(d->handle.get()));
        d->ended = true;
        qCInfo(lcAudio) << "cannot seek to frame" << frame << d->failure;
        return d->failure;
    }
    d->ended = false;
    qint64 skip = d->position - frameStartSample(landing);
    std::vector<int16_t> scratch;
    while (skip > 0 && !d->ended) {
        scratch.resize(size_t(std::min<qint64>(skip, 4096)) * size_t(d->facts.channels));
        skip -= read(scratch.data(), std::min<qint64>(skip, 4096));
    }
    if (skip > 0) {
        // The data ran out before the target: the file is not the one scanned.
        qCInfo(lcAudio) << "the stream ends before frame" << frame << d->failure;
        return d->failure;
    }
    d->position = frameStartSample(frame);
    return {};
}

// Fills `out` with up to `bytes` of output; less only at the end of the
// stream or when nothing more can be decoded.
size_t MpegStream::Impl::decode(unsigned char* out, size_t bytes) {
    size_t filled = 0;
    while (filled < bytes) {
        size_t done = 0;
        const int result = mpg123_read(handle.get(), out + filled, bytes - filled, &done);
        filled += done;
        if (result == MPG123_OK || result == MPG123_NEW_FORMAT)
            continue;
        // MPG123_DONE at the end; an error (junk or a zero-filled tail that
        // no resync gets past) also ends the stream, keeping what came before.
        if (result != MPG123_DONE)
            failure = unreadable(mpg123_strerror(handle.get()));
        ended = true;
        break;
    }
    return filled;
}

// Where read() trims by itself: drops what the stream gives inside a gap and
// tells how many sample frames follow before the next one; -1 when the stream
// ended meanwhile.
qint64 MpegStream::Impl::untilGap() {
    constexpr qint64 unlimited = std::numeric_limits<qint64>::max();
    off_t at = ownTrim ? mpg123_tell(handle.get()) : -1;
    if (at < 0)
        return unlimited;
    for (const Gap& gap : {head, seam}) {
        if (at < gap.from)
            return gap.from - at;
        if (at < gap.to) {
            std::vector<unsigned char> scratch(size_t(gap.to - at) * size_t(facts.channels) *
                                               sizeof(int16_t));
            if (decode(scratch.data(), scratch.size()) != scratch.size())
                return -1;
            at = off_t(gap.to);
        }
    }
    return unlimited;
}

// How much of the seam lies before `decoded` samples of frame 0 on.
qint64 MpegStream::Impl::seamBefore(qint64 decoded) const {
    return std::clamp<qint64>(decoded - seam.from, 0, std::max<qint64>(0, seam.to - seam.from));
}

qint64 MpegStream::read(int16_t* out, qint64 maxSampleFrames) {
    if (!d->handle || d->ended || maxSampleFrames <= 0)
        return 0;
    const size_t frameBytes = size_t(d->facts.channels) * sizeof(int16_t);
    qint64 got = 0;
    while (got < maxSampleFrames && !d->ended) {
        const qint64 free = d->untilGap();
        if (free < 0)
            break;
        const qint64 wanted = std::min(free, maxSampleFrames - got);
        const size_t filled =
            d->decode(reinterpret_cast<unsigned char*>(out + got * d->facts.channels),
                      size_t(wanted) * frameBytes);
        got += qint64(filled / frameBytes);
    }
    d->position += got;
    return got;
}

qint64 MpegStream::samplePosition() const {
    return d->position;
}

qint64 MpegStream::frameStartSample(qint32 frame) const {
    const StreamFacts& f = d->facts;
    if (frame >= f.frameCount)
        return f.totalSamples;
    const qint64 decoded = qint64(std::max(frame, 0)) * f.samplesPerFrame;
    const qint64 start = decoded - d->startOffset - d->seamBefore(decoded);
    return std::clamp<qint64>(start, 0, f.totalSamples);
}

qint32 MpegStream::frameAtSample(qint64 sample) const {
    const StreamFacts& f = d->facts;
    if (f.frameCount <= 0)
        return 0;
    qint64 decoded = std::max<qint64>(sample, 0) + d->startOffset;
    if (d->seam.to > d->seam.from && decoded >= d->seam.from)
        decoded += d->seam.to - d->seam.from;
    const qint64 frame = decoded / f.samplesPerFrame;
    return qint32(std::min<qint64>(frame, f.frameCount - 1));
}

const Failure& MpegStream::failure() const {
    return d->failure;
}

} // namespace belvor
