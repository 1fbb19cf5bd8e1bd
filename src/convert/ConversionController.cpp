/*
 * Drives one file's conversion on its Decoder. startQuietly checks the target, opens the decoder
 * and plays; ActFrame reports move the progress, and a 50 ms watch timer declares the file
 * converted once a reported frame passes FrameCount minus conversionEndGuard. Failures, whether
 * from opening or from the decoder's failed signal, stop the timer and the decoder, are kept in
 * m_failure, and become words through refusalText or skipReason. Source and target paths live in
 * the shared ProgramState.
 */
#include "ConversionController.h"

#include "ConversionProgress.h"
#include "ConvertLog.h"
#include "FailureText.h"
#include "SoundOutput.h"
#include "TargetName.h"
#include "UserDialogs.h"

#include <QFileInfo>

namespace belvor {

ConversionController::ConversionController(std::unique_ptr<Decoder> mp, ProgramState& state,
                                           QObject* owner)
    : m_owner(owner), m_mp(std::move(mp)), m_state(state) {
    connect(m_mp.get(), &Decoder::ActFrame, this, &ConversionController::onActFrame);
    connect(m_mp.get(), &Decoder::failed, this, &ConversionController::fail);
    connect(&m_timer, &QTimer::timeout, this, &ConversionController::onWatchTick);
    // The 50 ms interval set here is kept by the later bare start() calls; until a frame is
    // reported, the ticks change nothing.
    m_timer.start(50);
}

ConversionController::~ConversionController() = default;

void ConversionController::prepare() {
    ProgramState& s = m_state;
    s.SourcePath = s.CommandArg; // the start-up cut its blanks
    if (const auto name = targetName(s.SourcePath, s.OutputDir))
        s.TargetPath = *name;
}

void ConversionController::prepareFile(const QString& source) {
    m_state.SourcePath = source;
    m_state.TargetPath = targetName(source, m_state.OutputDir).value_or(QString());
}

void ConversionController::Towav() {
    // An empty target sets only m_noTarget, so Towav stays silent in that case.
    if (startQuietly() || !m_failure)
        return;
    const QString target = m_state.TargetPath;
    const bool exists =
        m_failure->kind == Failure::Kind::TargetExists && QFileInfo(target).isFile();
    message(refusalText(*m_failure, target),
            exists ? UserDialogs::Icon::Information : UserDialogs::Icon::Warning);
}

bool ConversionController::startQuietly() {
    const QString target = m_state.TargetPath;
    m_failure.reset();
    m_noTarget = false;
    // Checked before the empty test; an empty path is never a file, so an empty target always ends
    // in m_noTarget.
    if (QFileInfo(target).isFile()) {
        m_failure = Failure{Failure::Kind::TargetExists, target, {}};
        return false;
    }
    if (target.isEmpty()) {
        m_noTarget = true;
        return false;
    }
    if (const Result opened = m_mp->OpenFile(target, m_state.SourcePath); !opened) {
        m_failure = opened.failure();
        m_reported = false;
        // Stopping here leaves the watch idle and the decoder stopped after a failed open.
        m_timer.stop();
        m_mp->Stop();
        return false;
    }
    m_maximum = m_mp->FrameCount();
    m_value = 0;
    // Cleared so that the watch waits for a real frame of this file: if FrameCount were at most
    // the guard, a value of 0 would already pass the end test.
    m_reported = false;
    m_converting = true;
    m_startedTarget = target;
    emit progressChanged(m_value, m_maximum);
    m_mp->Play();
    m_timer.start();
    return true;
}

QString ConversionController::refusal() const {
    if (m_failure)
        return skipReason(*m_failure, m_state.SourcePath);
    return m_noTarget ? QStringLiteral("无法为它得出目标文件名") : QString();
}

void ConversionController::setTargetPath(const QString& path) {
    m_state.TargetPath = path;
}

void ConversionController::abandon() {
    m_timer.stop();
    m_mp->Stop();
    m_converting = false;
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
        m_converting = false;
        emit converted();
    }
}

// The conversion cannot go on; the watch must not take the stop for the end
// of a finished file.
void ConversionController::fail(const Failure& failure) {
    m_reported = false;
    m_converting = false;
    m_timer.stop();
    m_mp->Stop();
    m_failure = failure;
    // A queue turns this off and only takes failed().
    if (m_tellsFailures)
        message(refusalText(failure, m_state.TargetPath), UserDialogs::Icon::Warning);
    emit failed(failure);
}

void ConversionController::message(const QString& text, UserDialogs::Icon icon) {
    qCInfo(lcConvert) << "told:" << text;
    userDialogs().get().message(m_owner, text, icon);
}

QString refusalText(const Failure& failure, const QString& target) {
    // The file is looked at again when the message is made, so a target created after the start
    // also gets the existing-target message.
    if (failure.kind == Failure::Kind::TargetExists && QFileInfo(target).isFile())
        return failureText({Failure::Kind::TargetExists, target, {}});
    return QStringLiteral("无法转换到 %1：%2").arg(target, failureText(failure, target));
}

QString skipReason(const Failure& failure, const QString& source) {
    if (failure.kind == Failure::Kind::TargetExists)
        return QStringLiteral("目标文件%1已经存在").arg(failure.path);
    return failureText(failure, source);
}

} // namespace belvor
