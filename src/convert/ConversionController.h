#pragma once

#include "Decoder.h"
#include "ProgramState.h"
#include "UserDialogs.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace belvor {

// What the conversion window does with one file, without its pixels: it
// works out the target name from the shared state, converts SourcePath to
// TargetPath on its own decoder, follows the progress and reports the file
// converted once the decoder has reported the last frames (ConversionQueue
// then ends the program or goes on with the next file). Lives on the
// user-interface thread.
class ConversionController : public QObject {
    Q_OBJECT
public:
    // Converts on `mp`. `state` must outlive the controller; `owner` is the
    // window that messages belong to (may be null).
    ConversionController(std::unique_ptr<Decoder> mp, ProgramState& state,
                         QObject* owner = nullptr);
    ~ConversionController() override;

    // Loading: SourcePath from CommandArg, TargetPath from the naming rules
    // (left as it was when no rule gives one).
    void prepare();
    // The next file of a queue: SourcePath is `source`, TargetPath what the
    // naming rules give, empty when they give nothing.
    void prepareFile(const QString& source);
    // Starts a conversion from SourcePath to TargetPath, unless the target
    // file exists (the person is told) or the target is empty.
    void Towav();
    // Starts as Towav() does but tells nobody: false when it did not start,
    // refusal() then saying why.
    bool startQuietly();
    // The target box's text became `path`.
    void setTargetPath(const QString& path);
    // Stops a conversion under way, as when the window goes away.
    void abandon();

    // Whether a failure of the conversion is told to the person at once (a
    // window with one file) or only reported through failed() (a queue,
    // which lists it at the end). Told by default.
    void setTellsFailures(bool tells) { m_tellsFailures = tells; }
    bool isConverting() const { return m_converting; }
    // The target of the conversion last started, whatever the box says since.
    const QString& startedTarget() const { return m_startedTarget; }
    // Why the file did not get converted, in words for a list of skipped
    // files; empty while it converts or when nothing has been tried.
    QString refusal() const;

    // The progress bar: 0 to 100 at 0 until a conversion sets its range.
    int progressMaximum() const { return m_maximum; }
    int progressValue() const { return m_value; }
    bool isWatching() const { return m_timer.isActive(); }

signals:
    void progressChanged(int value, int maximum);
    // The whole file is written and closed.
    void converted();
    // The conversion stopped on a failure; the file holds what was written.
    void failed(const belvor::Failure& failure);

private:
    void onActFrame(qint32 frame);
    void onWatchTick();
    void fail(const Failure& failure);
    void message(const QString& text, UserDialogs::Icon icon);

    QObject* m_owner = nullptr;
    std::unique_ptr<Decoder> m_mp;
    ProgramState& m_state;
    QTimer m_timer;
    int m_maximum = 100;
    int m_value = 0;
    // A frame reported since the conversion started: only then does the value
    // say how far the file is written.
    bool m_reported = false;
    bool m_converting = false;
    bool m_tellsFailures = true;
    QString m_startedTarget;
    // Why the last start or conversion did not get through; none with
    // m_noTarget (no name to convert to) or when it got through.
    std::optional<Failure> m_failure;
    bool m_noTarget = false;
};

// What the person is told when a conversion to `target` cannot begin for
// `failure`: the existing-target message whenever the target is a file (or
// a hidden one) by now, also when another conversion made it between the
// look before the start and the start itself; else "无法转换到 <target>："
// and the failure's words.
QString refusalText(const Failure& failure, const QString& target);

// Why a queue passed over `source` for `failure`, in words for the list at
// its end, which names the source beside them.
QString skipReason(const Failure& failure, const QString& source);

} // namespace belvor
