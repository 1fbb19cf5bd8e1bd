#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Test media made on the spot: signals synthesized with sox, encoded by real
// encoders (lame, twolame, ffmpeg), decoded independently by ffmpeg.
namespace testmedia {

// Runs a tool to its end; false (with a QWARN of its output) when it fails.
bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr);

// A WAV file of `seconds` of a music-like signal (chords, a sweep and a little
// noise, so that encoders use the bit reservoir and VBR varies).
bool makeSignalWav(const QString& path, double seconds, int rate = 44100, int channels = 2);

// Encoders; `args` are the encoder's own options (bit rate, VBR, tags).
bool lame(const QString& wav, const QString& mp3, const QStringList& args = {});
bool twolame(const QString& wav, const QString& mp2, const QStringList& args = {});
bool ffmpegEncode(const QString& wav, const QString& out, const QStringList& args = {});

// Makes a WAV signal and encodes it with lame in one step.
bool makeMp3(const QString& mp3, double seconds, const QStringList& lameArgs = {}, int rate = 44100,
             int channels = 2);

// ffmpeg's decode of a file: interleaved signed 16-bit samples.
std::vector<int16_t> ffmpegDecode(const QString& path, int* channels = nullptr,
                                  int* rate = nullptr);

// MPEG frames in a file as ffprobe counts its packets (a LAME/Xing tag frame
// is no audio packet); -1 when ffprobe fails.
int ffprobeFrames(const QString& path);

// The samples of a 16-bit PCM WAV (or RF64) file; empty when it is not one.
struct Wav {
    bool valid = false;
    int channels = 0;
    int rate = 0;
    int bitsPerSample = 0;
    std::vector<int16_t> samples;
};
Wav readWav(const QString& path);

// Largest absolute difference between two sample runs over their common length.
int maxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b);

} // namespace testmedia
