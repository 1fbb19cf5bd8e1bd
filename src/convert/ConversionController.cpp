#include "ConversionController.h"

#include "ConversionProgress.h"
#include "ConvertLog.h"
#include "EndProgram.h"
#include "FailureText.h"
#include "SoundOutput.h"
#include "TargetName.h"
#include "UserDialogs.h"

#include <QFileInfo>

namespace belvor {

namespace {

// Blanks at both ends, as the argument is cut from the command line.
QString withoutOuterSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

ConversionController::ConversionController(std::unique_ptr<Decoder> mp, ProgramState& state,
                                           QObject* owner)
    : m_owner(owner), m_mp(std::move(mp)), m_state(state) {
    connect(m_mp.get(), &Decoder::ActFrame, this, &ConversionController::onActFrame);
    connect(m_mp.get(), &Decoder::failed, this, &ConversionController::fail);
    connect(&m_timer, &QTimer::timeout, this, &ConversionController::onWatchTick);
    m_timer.start(50);
}

ConversionController::~ConversionController() = default;

void ConversionController::prepare() {
    ProgramState& s = m_state;
    s.SourcePath = withoutOuterSpaces(s.CommandArg);
    if (const auto name = targetName(s.SourcePath, s.OutputDir))
        s.TargetPath = *name;
}

void ConversionController::Towav() {
    const QString target = m_state.TargetPath;
    if (QFileInfo(target).isFile()) {
        message(failureText({Failure::Kind::TargetExists, target, {}}),
                UserDialogs::Icon::Information);
        return;
    }
    if (target.isEmpty())
        return;

    if (const Result opened = m_mp->OpenFile(target, m_state.SourcePath); !opened) {
        fail(opened.failure());
        return;
    }
    m_maximum = m_mp->FrameCount();
    m_value = 0;
    m_reported = false;
    emit progressChanged(m_value, m_maximum);
    m_mp->Play();
    m_timer.start();
}

void ConversionController::setTargetPath(const QString& path) {
    m_state.TargetPath = path;
}

void ConversionController::abandon() {
    m_timer.stop();
    m_mp->Stop();
}

void ConversionController::onActFrame(qint32 frame) {
    m_value = frame;
    m_reported = true;
    emit progressChanged(m_value, m_maximum);
}

void ConversionController::onWatchTick() {
    // The decoder reports none of the last frames before all of them are
    // written, so the file is complete when this fires.
    if (m_reported && m_value > m_maximum - conversionEndGuard) {
        m_mp->Stop();
        m_timer.stop();
        EndProgram();
    }
}

// The conversion cannot go on; the window stays, and the watch must not take
// the stop for the end of a finished file.
void ConversionController::fail(const Failure& failure) {
    m_reported = false;
    m_timer.stop();
    m_mp->Stop();
    const QString target = m_state.TargetPath;
    message(QStringLiteral("无法转换到 %1：%2").arg(target, failureText(failure, target)),
            UserDialogs::Icon::Warning);
}

void ConversionController::message(const QString& text, UserDialogs::Icon icon) {
    qCInfo(lcConvert) << "told:" << text;
    userDialogs().get().message(m_owner, text, icon);
}

} // namespace belvor
