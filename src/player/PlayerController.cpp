#include "PlayerController.h"

#include "ConversionProgress.h"
#include "Decoder.h"
#include "EndProgram.h"
#include "FrameText.h"
#include "NumericReading.h"
#include "PlayerControls.h"
#include "ProgramState.h"
#include "StreamFactsFormat.h"
#include "UserDialogs.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace belvor {

namespace {

using Label = PlayerControls::Label;

constexpr std::array<PlayerController::CommandInfo, PlayerController::CommandCount> kCommands{{
    {"播放键", false},
    {"暂停", false},
    {"停止", false},
    {"退出", true},
    {"转换到WAV文件", false},
    {"打开", true},
    {"试听", false},
    {"前进100帧", true},
    {"倒退100帧", true},
}};

// The name of the file as its folder lists it, upper case; empty when there
// is no such plain, visible file.
QString listedName(const QString& path) {
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.isFile() || info.fileName().startsWith(QLatin1Char('.')))
        return {};
    return info.fileName().toUpper();
}

} // namespace

const PlayerController::CommandInfo& PlayerController::commandInfo(int index) {
    return kCommands.at(index);
}

PlayerController::PlayerController(PlayerControls& controls, Decoder& decoder, ProgramState& state,
                                   QObject* parent)
    : QObject(parent), m_controls(controls), m_decoder(decoder), m_state(state) {
    connect(&m_decoder, &Decoder::ActFrame, this, &PlayerController::MP_ActFrame);
    connect(&m_decoder, &Decoder::writeFailed, this, &PlayerController::reportConversionFailure);
}

void PlayerController::runCommand(int index) {
    switch (index) {
    case Play:
        play();
        break;
    case Pause:
        pauseOrResume();
        break;
    case Stop:
        stop();
        break;
    case Exit:
        EndProgram();
        break;
    case Convert:
        convert();
        break;
    case Open:
        open();
        break;
    case Preview:
        preview();
        break;
    case Forward:
        jump(m_state.JumpFrames);
        break;
    case Back:
        jump(-qint64(m_state.JumpFrames));
        break;
    default:
        break;
    }
}

void PlayerController::pressCommand(int index) {
    if (m_controls.commandEnabled(index))
        runCommand(index);
}

void PlayerController::play() {
    m_controls.setCommandEnabled(Pause, true);
    m_controls.setCommandEnabled(Stop, true);
    m_controls.setCommandEnabled(Convert, false);
    m_controls.setCommandEnabled(Preview, false);
    m_controls.setSliderEnabled(true);
    m_decoder.Stop();
    m_decoder.OpenFile(QString(), m_controls.playSong());
    MPinfo();
    m_decoder.Play();
}

void PlayerController::pauseOrResume() {
    m_decoder.Pause();
    m_controls.setCommandEnabled(Play, !m_controls.commandEnabled(Play));
}

void PlayerController::stop() {
    m_decoder.Stop();
    m_controls.setSliderValue(0);
    m_controls.setCommandEnabled(Pause, false);
    m_controls.setSliderEnabled(false);
    m_controls.setCommandEnabled(Play, true);
    m_controls.setCommandEnabled(Convert, true);
    m_controls.setCommandEnabled(Preview, true);
}

void PlayerController::convert() {
    const QString song = m_controls.playSong();
    const QString suggestion = song.size() >= 4 ? song.chopped(4) : QString();
    const QString answer = userDialogs().get().input(
        m_controls.dialogOwner(), QStringLiteral("请输入目标文件路径（无须输入扩展名WAV）："),
        QStringLiteral("请输入"), suggestion);
    m_state.TargetPath = answer;
    if (answer.isEmpty())
        return;

    // An existing file is never overwritten: the person names another.
    const QString target = answer + QStringLiteral(".wav");
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        userDialogs().get().message(m_controls.dialogOwner(),
                                    target + QStringLiteral("已经存在，请指定为其他的文件名。"),
                                    UserDialogs::Icon::Information);
        return;
    }

    if (m_decoder.OpenFile(target, song) != 0) {
        reportConversionFailure(target, m_decoder.errorString());
        return;
    }
    // Frames start..end-1 go to the file; the decoder then reports the range's
    // last frame, which the watch takes as the end.
    if (const auto end = FrameText::frame(m_controls.endFrameText()))
        m_decoder.setEndFrame(std::max<qint32>(*end, 0));
    runSegment();
}

void PlayerController::open() {
    const QString chosen = userDialogs().get().openFile(m_controls.dialogOwner()).trimmed();
    if (chosen.isEmpty())
        return;
    m_controls.setPlaySong(chosen);
    m_decoder.Stop();
    m_controls.setCommandEnabled(Play, true);
    pressCommand(Play);
}

void PlayerController::preview() {
    m_decoder.OpenFile(QString(), m_controls.playSong());
    runSegment();
}

// The common tail of preview and convert: output from the start frame, with
// the watch on to stop it near the end frame. Without a start frame the
// output runs from the beginning.
void PlayerController::runSegment() {
    const auto start = FrameText::frame(m_controls.startFrameText());
    if (start)
        m_controls.setSliderValue(*start);
    m_decoder.Play();
    if (start)
        m_decoder.Seek(*start);
    m_controls.setWatchEnabled(true);
}

void PlayerController::jump(qint64 frames) {
    const qint64 wanted = qint64(m_controls.sliderValue()) + frames;
    m_controls.setSliderValue(
        qint32(std::clamp<qint64>(wanted, 0, std::max(0, m_controls.sliderMaximum()))));
    m_decoder.Seek(m_controls.sliderValue());
}

void PlayerController::MPinfo() {
    const qint32 frames = m_decoder.FrameCount();
    m_controls.setSliderMaximum(frames);
    m_controls.setLabelText(Label::FileName, listedName(m_controls.playSong()));
    const auto length = StreamFactsFormat::lengthText(frames, m_decoder.MsPerFrame());
    if (!length)
        return;
    m_controls.setLabelText(Label::Length, *length);
    m_controls.setLabelText(Label::SampleRate,
                            StreamFactsFormat::sampleRateText(m_decoder.SampleRate()));
    m_controls.setLabelText(Label::BitRate, StreamFactsFormat::bitRateText(m_decoder.BitRate()));
    m_controls.setEndFrameText(QString::number(frames));

    // A stream of neither mode keeps the answer of the one before.
    const qint16 mode = m_decoder.ChannelMode();
    if (mode == 4)
        m_stereoText = QStringLiteral("No");
    else if (mode == 2)
        m_stereoText = QStringLiteral("Yes");
    m_controls.setLabelText(Label::Stereo, m_stereoText);
    ZHinfo();
}

void PlayerController::ZHinfo() {
    const StreamFactsFormat format;
    const auto start = FrameText::number(m_controls.startFrameText());
    const auto end = FrameText::number(m_controls.endFrameText());
    if (start && end) {
        const double length = *end - *start;
        m_controls.setLabelText(Label::SegmentFrames, format.numberText(length));
        m_controls.setLabelText(Label::SegmentSeconds,
                                format.framesAsSeconds(length, m_decoder.MsPerFrame()));
    }
    if (const auto startFrame = FrameText::frame(m_controls.startFrameText()))
        m_controls.setSelectionStart(*startFrame);
    if (start && end) {
        if (const auto length = roundToInt32(*end - *start))
            m_controls.setSelectionLength(*length);
    }
}

void PlayerController::showPosition() {
    const qint32 frame = m_controls.sliderValue();
    m_controls.setLabelText(Label::PositionFrames, QString::number(frame));
    m_controls.setLabelText(Label::PositionSeconds,
                            StreamFactsFormat().framesAsSeconds(frame, m_decoder.MsPerFrame()));
}

void PlayerController::sliderPressed() {
    pressCommand(Pause);
}

void PlayerController::sliderReleased() {
    pressCommand(Pause);
}

void PlayerController::sliderClicked() {
    m_decoder.Seek(m_controls.sliderValue());
}

void PlayerController::MP_ActFrame(qint32 frame) {
    m_controls.setSliderValue(frame);
}

void PlayerController::Timer1_Timer() {
    const auto end = FrameText::number(m_controls.endFrameText());
    if (!end)
        return;
    // An end frame past the stream counts as the stream's end, which the
    // decoder's reports can reach; otherwise the watch would never fire.
    const double lastWanted = std::min(*end, double(std::max(0, m_controls.sliderMaximum())));
    if (m_controls.sliderValue() > lastWanted - conversionEndGuard) {
        m_decoder.Stop();
        m_controls.setWatchEnabled(false);
    }
}

void PlayerController::reportConversionFailure(const QString& target, const QString& reason) {
    userDialogs().get().message(m_controls.dialogOwner(),
                                QStringLiteral("无法转换到 %1：%2").arg(target, reason),
                                UserDialogs::Icon::Warning);
}

} // namespace belvor
