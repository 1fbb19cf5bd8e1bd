#include "PlayerController.h"

#include "Decoder.h"
#include "EndProgram.h"
#include "FailureText.h"
#include "FrameText.h"
#include "LastFolder.h"
#include "NumericReading.h"
#include "PlayerControls.h"
#include "PlayerLog.h"
#include "ProgramState.h"
#include "StreamFactsFormat.h"
#include "UserDialogs.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace belvor {

namespace {

using Label = PlayerControls::Label;

// In Command1 order, which the check below holds.
constexpr std::array<PlayerController::CommandInfo, playerCommandCount> kCommands{{
    {PlayerCommand::Play, "播放键", false},
    {PlayerCommand::Pause, "暂停", false},
    {PlayerCommand::Stop, "停止", false},
    {PlayerCommand::Exit, "退出", true},
    {PlayerCommand::Convert, "转换到WAV文件", false},
    {PlayerCommand::Open, "打开", true},
    {PlayerCommand::Preview, "试听", false},
    {PlayerCommand::Forward, "前进100帧", true},
    {PlayerCommand::Back, "倒退100帧", true},
}};

constexpr bool inCommandOrder() {
    for (int i = 0; i < playerCommandCount; ++i)
        if (commandIndex(kCommands[i].command) != i)
            return false;
    return true;
}
static_assert(inCommandOrder());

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

const PlayerController::CommandInfo& PlayerController::commandInfo(PlayerCommand command) {
    return kCommands.at(commandIndex(command));
}

PlayerController::PlayerController(PlayerControls& controls, Decoder& decoder, ProgramState& state,
                                   QObject* parent)
    : QObject(parent), m_controls(controls), m_decoder(decoder), m_state(state) {
    for (PlayerCommand command : allPlayerCommands) {
        m_player.enabled[commandIndex(command)] = commandInfo(command).enabledAtStart;
        m_controls.showCommandEnabled(command, commandInfo(command).enabledAtStart);
    }
    m_controls.setSliderMaximum(m_player.frames);
    connect(&m_decoder, &Decoder::ActFrame, this, &PlayerController::MP_ActFrame);
    connect(&m_decoder, &Decoder::failed, this, &PlayerController::onDecoderFailed);
}

void PlayerController::Command1_Click(PlayerCommand command) {
    switch (command) {
    case PlayerCommand::Play:
        play();
        break;
    case PlayerCommand::Pause:
        pauseOrResume();
        break;
    case PlayerCommand::Stop:
        stop();
        break;
    case PlayerCommand::Exit:
        EndProgram();
        break;
    case PlayerCommand::Convert:
        convert();
        break;
    case PlayerCommand::Open:
        open();
        break;
    case PlayerCommand::Preview:
        preview();
        break;
    case PlayerCommand::Forward:
        jump(m_state.JumpFrames);
        break;
    case PlayerCommand::Back:
        jump(-qint64(m_state.JumpFrames));
        break;
    }
}

void PlayerController::pressCommand(PlayerCommand command) {
    if (commandEnabled(command))
        Command1_Click(command);
}

void PlayerController::setCommandEnabled(PlayerCommand command, bool enabled) {
    const bool changed = m_player.isEnabled(command) != enabled;
    m_player.enabled[commandIndex(command)] = enabled;
    m_controls.showCommandEnabled(command, enabled);
    if (changed)
        emit commandEnabledChanged(command, enabled);
}

void PlayerController::setPlaySong(const QString& path) {
    m_player.playSong = path;
    m_controls.showPlaySong(path);
}

void PlayerController::play() {
    setCommandEnabled(PlayerCommand::Pause, true);
    setCommandEnabled(PlayerCommand::Stop, true);
    setCommandEnabled(PlayerCommand::Convert, false);
    setCommandEnabled(PlayerCommand::Preview, false);
    m_controls.setSliderEnabled(true);
    m_decoder.Stop();
    m_converting = false;
    const Result opened = m_decoder.OpenFile(QString(), playSong());
    // A file that fails to open leaves the facts of the last good one.
    if (opened)
        MPinfo();
    m_songTags = opened ? readSongTags(playSong()) : SongTags();
    emit songPlayed();
    if (!opened) {
        tell(failureText(opened.failure()));
        return;
    }
    m_decoder.Play();
}

void PlayerController::pauseOrResume() {
    m_decoder.Pause();
    setCommandEnabled(PlayerCommand::Play, !commandEnabled(PlayerCommand::Play));
}

// Also ends the watch of a preview or conversion, so that a later play is
// not cut off at that range's end.
void PlayerController::stop() {
    m_decoder.Stop();
    m_controls.setWatchEnabled(false);
    m_controls.setSliderValue(0);
    setCommandEnabled(PlayerCommand::Pause, false);
    m_controls.setSliderEnabled(false);
    setCommandEnabled(PlayerCommand::Play, true);
    setCommandEnabled(PlayerCommand::Convert, true);
    setCommandEnabled(PlayerCommand::Preview, true);
}

void PlayerController::convert() {
    const QString song = playSong();
    const QString suggestion = song.size() >= 4 ? song.chopped(4) : QString();
    const QString answer = userDialogs().get().input(
        m_controls.dialogOwner(), QStringLiteral("请输入目标文件路径（无须输入扩展名WAV）："),
        QStringLiteral("请输入"), suggestion);
    m_state.PlayerTargetStem = answer;
    if (answer.isEmpty())
        return;

    // An existing file is never overwritten: the person names another.
    const QString target = answer + QStringLiteral(".wav");
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        userDialogs().get().message(m_controls.dialogOwner(),
                                    failureText({Failure::Kind::TargetExists, target, {}}),
                                    UserDialogs::Icon::Information);
        return;
    }

    m_converting = true;
    if (const Result opened = m_decoder.OpenFile(target, song); !opened) {
        reportConversionFailure(target, opened.failure());
        return;
    }
    runSegment();
}

void PlayerController::open() {
    const QString chosen =
        userDialogs()
            .get()
            .openFile(m_controls.dialogOwner(), lastfolder::startFolder(m_state.SettingsDir))
            .trimmed();
    if (!chosen.isEmpty())
        openFile(chosen);
}

void PlayerController::openFile(const QString& path) {
    lastfolder::remember(m_state.SettingsDir, path);
    setPlaySong(path);
    m_decoder.Stop();
    setCommandEnabled(PlayerCommand::Play, true);
    pressCommand(PlayerCommand::Play);
}

void PlayerController::preview() {
    m_converting = false;
    if (const Result opened = m_decoder.OpenFile(QString(), playSong()); !opened) {
        tell(failureText(opened.failure()));
        return;
    }
    runSegment();
}

// The common tail of preview and convert, after the decoder opened the
// stream: frames start..end-1 are heard or written, the decoder ending the
// output at the end frame by itself and reporting the range's last frame;
// the watch then switches itself off. Without a start frame the output runs
// from the beginning, without an end frame to the stream's end.
void PlayerController::runSegment() {
    if (const auto end = FrameText::frame(m_controls.endFrameText()))
        m_decoder.setEndFrame(std::max<qint32>(*end, 0));
    const auto start = FrameText::frame(m_controls.startFrameText());
    if (start)
        m_controls.setSliderValue(*start);
    m_decoder.Play();
    if (start)
        seek(*start);
    m_controls.setWatchEnabled(true);
}

void PlayerController::jump(qint64 frames) {
    moveTo(qint64(m_player.position) + frames);
}

void PlayerController::moveTo(qint64 frame) {
    m_controls.setSliderValue(qint32(std::clamp<qint64>(frame, 0, std::max(0, m_player.frames))));
    seek(m_player.position);
}

void PlayerController::seek(qint32 frame) {
    m_decoder.Seek(frame);
    emit seeked(frame);
}

qint32 PlayerController::position() const {
    return m_player.position;
}

void PlayerController::MPinfo() {
    const qint32 frames = m_decoder.FrameCount();
    m_player.frames = frames;
    m_controls.setSliderMaximum(frames);
    m_controls.setLabelText(Label::FileName, listedName(playSong()));
    const auto length = StreamFactsFormat::lengthText(frames, m_decoder.MsPerFrame());
    if (!length)
        return;
    m_controls.setLabelText(Label::Length, *length);
    m_controls.setLabelText(Label::SampleRate,
                            StreamFactsFormat::sampleRateText(m_decoder.SampleRate()));
    m_controls.setLabelText(Label::BitRate, StreamFactsFormat::bitRateText(m_decoder.BitRate()));
    m_controls.setEndFrameText(QString::number(frames));

    // A stream of neither mode keeps the answer of the one before.
    const ChannelMode mode = m_decoder.ChannelMode();
    if (mode == ChannelMode::Mono)
        m_stereoText = QStringLiteral("No");
    else if (mode == ChannelMode::Stereo)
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

void PlayerController::sliderChanged(qint32 frame) {
    m_player.position = frame;
    showPosition();
}

void PlayerController::showPosition() {
    const qint32 frame = m_player.position;
    m_controls.setLabelText(Label::PositionFrames, QString::number(frame));
    m_controls.setLabelText(Label::PositionSeconds,
                            StreamFactsFormat().framesAsSeconds(frame, m_decoder.MsPerFrame()));
}

void PlayerController::sliderPressed() {
    pressCommand(PlayerCommand::Pause);
}

void PlayerController::sliderReleased() {
    pressCommand(PlayerCommand::Pause);
}

void PlayerController::sliderClicked() {
    seek(m_player.position);
}

void PlayerController::MP_ActFrame(qint32 frame) {
    m_controls.setSliderValue(frame);
}

void PlayerController::Timer1_Timer() {
    const auto end = FrameText::number(m_controls.endFrameText());
    if (!end)
        return;
    // The decoder's last report of a range is its last frame, end - 1, the
    // end frame being rounded as the decoder was given it. An end frame past
    // the stream counts as the stream's end, which the reports can reach;
    // otherwise the watch would never fire.
    const double endFrame = std::min(std::nearbyint(*end), double(std::max(0, m_player.frames)));
    if (m_player.position >= endFrame - 1) {
        m_decoder.Stop();
        m_controls.setWatchEnabled(false);
    }
}

void PlayerController::onDecoderFailed(const Failure& failure) {
    // Playing, the failure names the song (the sound output, or the song
    // itself giving out); converting, it names what is to blame.
    if (m_converting)
        reportConversionFailure(m_state.PlayerTargetStem + QStringLiteral(".wav"), failure);
    else
        tell(failureText(failure));
}

void PlayerController::reportConversionFailure(const QString& target, const Failure& failure) {
    tell(QStringLiteral("无法转换到 %1：%2").arg(target, failureText(failure, target)));
}

void PlayerController::tell(const QString& text) {
    qCInfo(lcPlayer) << "told:" << text;
    userDialogs().get().message(m_controls.dialogOwner(), text, UserDialogs::Icon::Warning);
}

} // namespace belvor
