#pragma once

#include "ConversionController.h"
#include "ConversionDoor.h"
#include "DesktopNotice.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace belvor {

// The files of one conversion window, converted one after another through
// its ConversionController. A window of one file goes exactly as a start
// with one file always went (the person told of a refusal, the window left
// waiting). With more files (the start's own, or handed over by later
// starts) a file that cannot be converted is passed over and the next one
// goes; at the end one message lists what was passed over and why, and a
// desktop notice says how many were converted and where. The program then
// ends, as it does after one file. Lives on the user-interface thread.
class ConversionQueue : public QObject {
    Q_OBJECT
public:
    struct Skipped {
        QString source;
        QString reason;
        friend bool operator==(const Skipped&, const Skipped&) = default;
    };

    // `state` and `controller` must outlive the queue; `notice` may be null
    // (no notice), `owner` is the window that messages belong to. Files
    // handed over at `door` (may be null) join the queue from now on, also
    // while a message is up during loading; the door closes when the queue
    // takes no more.
    ConversionQueue(ConversionController& controller, ProgramState& state, DesktopNotice* notice,
                    ConversionDoor* door = nullptr, QObject* owner = nullptr);

    // Loading: the start's own files, ProgramState::ConversionFiles (none or
    // one: the one file of CommandArg, as a start with a file converts it).
    void begin();
    // Files a later start hands over: they join the queue. False when the
    // queue takes no more (it is ending); the start must then see to them.
    bool add(const QStringList& files);
    // The person ends the window or goes back to the main window: the files
    // after the current one are dropped and no more are taken.
    void dropRest();

    int position() const { return m_index + 1; } // 1-based
    int count() const { return int(m_files.size()); }
    bool isBatch() const { return count() > 1; }
    bool isEnding() const { return m_ending; }
    // The whole queue's progress: each file counts alike.
    int overallValue() const;
    int overallMaximum() const { return count() * kFileSteps; }
    const QList<Skipped>& skipped() const { return m_skipped; }

signals:
    // SourcePath and TargetPath now name another file.
    void fileChanged();
    // Position, count or overall progress changed.
    void queueChanged();
    // The queue takes no more files.
    void ending();

private:
    static constexpr int kFileSteps = 1000;

    void startCurrent();
    void passOver();
    void onConverted();
    void onFailed();
    void next();
    void finish();
    void tellTheDesktop();

    ConversionController& m_controller;
    ProgramState& m_state;
    DesktopNotice* m_notice = nullptr;
    QObject* m_owner = nullptr;
    QStringList m_files;
    int m_index = 0;
    int m_fileValue = 0; // of kFileSteps
    bool m_ending = false;
    bool m_starting = false; // a start is on the stack (a message may be up)
    QStringList m_converted; // targets written whole
    QList<Skipped> m_skipped;
};

} // namespace belvor
