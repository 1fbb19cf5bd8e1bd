#include "ConversionQueue.h"

#include "ConvertLog.h"
#include "EndProgram.h"
#include "UserDialogs.h"

#include <QFileInfo>

#include <algorithm>

namespace belvor {

ConversionQueue::ConversionQueue(ConversionController& controller, ProgramState& state,
                                 DesktopNotice* notice, ConversionDoor* door, QObject* owner)
    : m_controller(controller), m_state(state), m_notice(notice), m_owner(owner) {
    if (door) {
        door->setReceiver([this](const QStringList& files) { return add(files); });
        connect(this, &ConversionQueue::ending, door, &ConversionDoor::close);
        // A door that outlives the queue takes nothing more.
        connect(this, &QObject::destroyed, door, &ConversionDoor::close);
    }
    connect(&m_controller, &ConversionController::converted, this, &ConversionQueue::onConverted);
    connect(&m_controller, &ConversionController::failed, this, &ConversionQueue::onFailed);
    connect(&m_controller, &ConversionController::progressChanged, this,
            [this](int value, int maximum) {
                const qint64 steps = maximum > 0 ? qint64(value) * kFileSteps / maximum : 0;
                m_fileValue = int(std::clamp<qint64>(steps, 0, kFileSteps));
                emit queueChanged();
            });
}

void ConversionQueue::begin() {
    if (m_state.ConversionFiles.size() > 1) {
        m_files = m_state.ConversionFiles;
        startCurrent();
        return;
    }
    // One file: the person hears of a refusal and the window waits for them.
    m_controller.prepare();
    m_files = {m_state.SourcePath};
    emit queueChanged();
    emit fileChanged();
    m_starting = true;
    m_controller.Towav();
    m_starting = false;
    // Files handed over while the person read the message do not wait.
    if (isBatch() && !m_controller.isConverting() && !m_ending)
        passOver();
}

bool ConversionQueue::add(const QStringList& files) {
    if (m_ending)
        return false;
    if (files.isEmpty())
        return true;
    m_files += files;
    qCInfo(lcConvert) << "handed over:" << files;
    m_controller.setTellsFailures(false);
    emit queueChanged();
    // After the answer to the start that handed them has gone out.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_starting && !m_ending && !m_controller.isConverting() && position() < count())
                passOver();
        },
        Qt::QueuedConnection);
    return true;
}

void ConversionQueue::dropRest() {
    m_files = m_files.mid(0, position());
    m_ending = true;
    emit ending();
}

int ConversionQueue::overallValue() const {
    return m_index * kFileSteps + m_fileValue;
}

// The current file and, when it cannot start, the ones after it, until one
// starts or none is left.
void ConversionQueue::startCurrent() {
    m_controller.setTellsFailures(false);
    for (;;) {
        m_controller.prepareFile(m_files[m_index]);
        m_fileValue = 0;
        emit queueChanged();
        emit fileChanged();
        if (m_controller.startQuietly())
            return;
        m_skipped << Skipped{m_state.SourcePath, m_controller.refusal()};
        if (m_index + 1 >= count())
            return finish();
        ++m_index;
    }
}

// The current file is not converting and will not without the person: the
// queue goes on without it.
void ConversionQueue::passOver() {
    m_skipped << Skipped{m_state.SourcePath, m_controller.refusal()};
    next();
}

void ConversionQueue::onConverted() {
    m_converted << m_controller.startedTarget();
    next();
}

void ConversionQueue::onFailed() {
    // One file: the person has been told, and the window waits as it always did.
    if (isBatch())
        passOver();
}

void ConversionQueue::next() {
    if (m_index + 1 < count()) {
        ++m_index;
        startCurrent();
    } else {
        finish();
    }
}

void ConversionQueue::finish() {
    m_ending = true;
    emit ending();
    if (isBatch()) {
        tellTheDesktop();
        if (!m_skipped.isEmpty()) {
            QString text = QStringLiteral("以下文件未能转换：\n");
            for (const Skipped& s : m_skipped)
                text += QStringLiteral("\n%1：%2").arg(s.source, s.reason);
            qCInfo(lcConvert) << "told:" << text;
            userDialogs().get().message(m_owner, text, UserDialogs::Icon::Warning);
        }
    }
    EndProgram();
}

void ConversionQueue::tellTheDesktop() {
    if (!m_notice)
        return;
    QStringList folders;
    for (const QString& target : std::as_const(m_converted)) {
        const QString folder = QFileInfo(target).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    QString body = m_converted.isEmpty() ? QStringLiteral("没有文件转换成功。")
                                         : QStringLiteral("已转换 %1 个文件，保存在 %2。")
                                               .arg(m_converted.size())
                                               .arg(folders.join(QStringLiteral("、")));
    if (!m_skipped.isEmpty())
        body += QStringLiteral("%1 个文件未转换。").arg(m_skipped.size());
    qCInfo(lcConvert) << "notice:" << body;
    m_notice->show(QStringLiteral("转换到 Wav"), body);
}

} // namespace belvor
