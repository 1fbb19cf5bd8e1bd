#pragma once

#include "Decoder.h"
#include "ProgramState.h"
#include "UserDialogs.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace belvor {

// What the conversion window does, without its pixels: it works out the
// target name from the shared state, converts SourcePath to TargetPath on its
// own decoder, follows the progress and ends the program once the decoder has
// reported the last frames. Lives on the user-interface thread.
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
    // Starts a conversion from SourcePath to TargetPath, unless the target
    // file exists (the person is told) or the target is empty.
    void Towav();
    // The target box's text became `path`.
    void setTargetPath(const QString& path);
    // Stops a conversion under way, as when the window goes away.
    void abandon();

    // The progress bar: 0 to 100 at 0 until a conversion sets its range.
    int progressMaximum() const { return m_maximum; }
    int progressValue() const { return m_value; }
    bool isWatching() const { return m_timer.isActive(); }

signals:
    void progressChanged(int value, int maximum);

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
};

} // namespace belvor
