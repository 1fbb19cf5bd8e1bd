#pragma once

#include <QObject>
#include <QString>

namespace belvor {

class Decoder;
class PlayerControls;
struct ProgramState;

// The main window's nine player commands (Command1_Click), the stream facts
// and segment display (MPinfo, ZHinfo, the position display), the slider's
// and the decoder's handlers and the end-of-range watch (Timer1_Timer).
// Works on the window's controls through PlayerControls and drives the
// window's decoder MP; both, and the program's state, must outlive it.
// User-interface thread only.
class PlayerController : public QObject {
    Q_OBJECT
public:
    enum Command { Play, Pause, Stop, Exit, Convert, Open, Preview, Forward, Back, CommandCount };

    struct CommandInfo {
        const char* caption; // UTF-8 caption of the hidden button
        bool enabledAtStart;
    };
    static const CommandInfo& commandInfo(int index);

    PlayerController(PlayerControls& controls, Decoder& decoder, ProgramState& state,
                     QObject* parent = nullptr);

    // Command1_Click: runs the command whatever its enabled flag says.
    void runCommand(int index);
    // Pressing a hidden button: like a real button, a disabled one does
    // nothing. This keeps the slider's press before the first play harmless.
    void pressCommand(int index);

    void MPinfo();
    void ZHinfo();
    // Sder_Change and Sder_Scroll.
    void showPosition();

    void sliderPressed();
    void sliderReleased();
    void sliderClicked();
    void MP_ActFrame(qint32 frame);
    void Timer1_Timer();

private:
    void play();
    void pauseOrResume();
    void stop();
    void convert();
    void open();
    void preview();
    void jump(qint64 frames);
    void runSegment();
    void reportConversionFailure(const QString& target, const QString& reason);

    PlayerControls& m_controls;
    Decoder& m_decoder;
    ProgramState& m_state;
    QString m_stereoText; // "Yes" or "No"
};

} // namespace belvor
