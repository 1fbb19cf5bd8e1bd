/*
 * Makes and inspects audio files for tests by running external tools. sox makes a test signal as
 * WAV, and lame, twolame and ffmpeg encode it. ffprobe reports stream facts and counts packets,
 * ffmpeg decodes to 16-bit samples, and readWav parses a 16-bit PCM WAV without any tool. Every
 * tool call goes through run, which turns a missing tool or a failed exit into false and a
 * warning. maxDifference compares two sample vectors.
 */
#include "TestMedia.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace testmedia {

// With `out` null, stderr is merged into stdout so the failure warning shows both. With `out`,
// stdout is kept apart so that only it is returned.
bool run(const QString& program, const QStringList& args, QByteArray* out) {
    QProcess p;
    p.setProcessChannelMode(out ? QProcess::SeparateChannels : QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        qWarning("%s did not start", qPrintable(program));
        return false;
    }
    // Closing stdin at once gives any tool that reads its input an end of file instead of a wait.
    p.closeWriteChannel();
    QByteArray data;
    // Collects stdout as it arrives, in 100 ms waits, with no overall time limit.
    while (!p.waitForFinished(100))
        data += p.readAllStandardOutput();
    data += p.readAllStandardOutput();
    // A crash or any non-zero exit is a failure, and up to 2000 bytes of each output are logged
    // with the command line.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s %s failed: %s %s", qPrintable(program), qPrintable(args.join(' ')),
                 data.left(2000).constData(), p.readAllStandardError().left(2000).constData());
        return false;
    }
    if (out)
        *out = data;
    return true;
}

bool makeSignalWav(const QString& path, double seconds, int rate, int channels) {
    // The length is passed with three decimals: 1.5 seconds becomes "1.500".
    const QString len = QString::number(seconds, 'f', 3);
    // A chord that moves, a sweep and some noise: enough variety for encoders
    // to use the bit reservoir and for VBR to change its rate.
    return run("sox", {"-n",
                       "-r",
                       QString::number(rate),
                       "-c",
                       QString::number(channels),
                       "-b",
                       "16",
                       path,
                       "synth",
                       len,
                       "sine",
                       "220-880",
                       "sine",
                       "330",
                       "pinknoise",
                       "tremolo",
                       "3",
                       "40",
                       "remix",
                       "-",
                       "vol",
                       "0.5"}) ||
           run("sox", {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b",
                       "16", path, "synth", len, "sine", "440", "vol", "0.5"});
}

bool lame(const QString& wav, const QString& mp3, const QStringList& args) {
    // --quiet comes first, then the caller's options, then the input and output files.
    return run("lame", QStringList{"--quiet"} + args + QStringList{wav, mp3});
}

bool twolame(const QString& wav, const QString& mp2, const QStringList& args) {
    return run("twolame", QStringList{"--quiet"} + args + QStringList{wav, mp2});
}

bool ffmpegEncode(const QString& wav, const QString& out, const QStringList& args) {
    // -y overwrites an existing output file, and -nostdin keeps ffmpeg from reading the closed
    // input.
    return run("ffmpeg",
               QStringList{"-nostdin", "-v", "error", "-y", "-i", wav} + args + QStringList{out});
}

bool makeMp3(const QString& mp3, double seconds, const QStringList& lameArgs, int rate,
             int channels) {
    // The WAV sits beside the MP3 and is removed whether or not encoding worked.
    const QString wav = mp3 + ".src.wav";
    const bool ok = makeSignalWav(wav, seconds, rate, channels) && lame(wav, mp3, lameArgs);
    QFile::remove(wav);
    return ok;
}

std::vector<int16_t> ffmpegDecode(const QString& path, int* channels, int* rate) {
    QByteArray probe;
    // ffprobe runs only when a caller wants channels or rate. The first field is read as the rate
    // and the second as the channels, so "44100,2" gives 44100 and 2. Fewer fields leave both
    // outputs untouched.
    if (channels || rate) {
        if (!run("ffprobe",
                 {"-v", "error", "-select_streams", "a:0", "-show_entries",
                  "stream=channels,sample_rate", "-of", "csv=p=0", path},
                 &probe))
            return {};
        const auto parts = QString::fromLatin1(probe).trimmed().split(',');
        if (parts.size() >= 2) {
            if (rate)
                *rate = parts[0].toInt();
            if (channels)
                *channels = parts[1].toInt();
        }
    }
    QByteArray pcm;
    if (!run("ffmpeg",
             {"-nostdin", "-v", "error", "-i", path, "-f", "s16le", "-acodec", "pcm_s16le", "-"},
             &pcm))
        return {};
    // s16le is two little-endian bytes per sample with channels interleaved, so the size is halved
    // and a trailing odd byte is dropped.
    std::vector<int16_t> samples(pcm.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
    return samples;
}

// Counts packets read from the first audio stream and returns them as frames. It returns -1 when
// ffprobe fails or the first field is not an integer.
int ffprobeFrames(const QString& path) {
    QByteArray out;
    if (!run("ffprobe",
             {"-v", "error", "-select_streams", "a:0", "-count_packets", "-show_entries",
              "stream=nb_read_packets", "-of", "csv=p=0", path},
             &out))
        return -1;
    bool ok = false;
    // MP3 streams print a second, empty field ("78,").
    const int frames =
        QString::fromLatin1(out).trimmed().section(QLatin1Char(','), 0, 0).toInt(&ok);
    return ok ? frames : -1;
}

// valid stays false unless the file is RIFF or RF64 WAVE with a PCM fmt chunk of 16 bits that
// comes before a data chunk lying wholly inside the file.
Wav readWav(const QString& path) {
    Wav wav;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return wav;
    const QByteArray all = f.readAll();
    const char* p = all.constData();
    const qint64 n = all.size();
    if (n < 12 || (memcmp(p, "RIFF", 4) != 0 && memcmp(p, "RF64", 4) != 0) ||
        memcmp(p + 8, "WAVE", 4) != 0)
        return wav;
    const bool rf64 = memcmp(p, "RF64", 4) == 0;
    quint64 dataSize64 = 0;
    bool haveFmt = false;
    qint64 pos = 12;
    // Walks the chunks: each has a 4-byte id and a 32-bit little-endian size, and unknown chunks
    // are skipped.
    while (pos + 8 <= n) {
        const QByteArray id(p + pos, 4);
        quint64 size = qFromLittleEndian<quint32>(p + pos + 4);
        const qint64 body = pos + 8;
        if (id == "ds64" && body + 16 <= n) {
            // The 64-bit data size is read from offset 8 of the ds64 body.
            dataSize64 = qFromLittleEndian<quint64>(p + body + 8);
        } else if (id == "fmt " && body + 16 <= n) {
            if (qFromLittleEndian<quint16>(p + body) != 1)
                return wav; // plain PCM only
            wav.channels = qFromLittleEndian<quint16>(p + body + 2);
            wav.rate = int(qFromLittleEndian<quint32>(p + body + 4));
            wav.bitsPerSample = qFromLittleEndian<quint16>(p + body + 14);
            haveFmt = true;
        } else if (id == "data") {
            // RF64 writes 0xFFFFFFFF as the data chunk's size, and the real size comes from ds64.
            if (rf64 && size == 0xFFFFFFFFu)
                size = dataSize64;
            if (!haveFmt || wav.bitsPerSample != 16 || body + qint64(size) > n)
                return wav;
            wav.samples.resize(size / 2);
            for (size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = qFromLittleEndian<qint16>(p + body + 2 * i);
            wav.valid = true;
            return wav;
        }
        // Chunks are padded to even length: a 7-byte body puts the next chunk 8 bytes past the
        // body's start.
        pos = body + qint64(size) + (size & 1);
    }
    return wav;
}

// Only the common length is compared, so a longer tail is ignored. The subtraction is done in int,
// so -32768 against 32767 gives 65535 without overflow.
int maxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    int worst = 0;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

} // namespace testmedia
