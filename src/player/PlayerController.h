#pragma once

#include "Failure.h"
#include "PlayerCommand.h"
#include "PlayerState.h"
#include "SongTags.h"

#include <QObject>
#include <QString>

namespace belvor {

class Decoder;
class PlayerControls;
struct ProgramState;

// The main window's nine player commands (Command1_Click), the stream facts
// and segment display (MPinfo, ZHinfo, the position display), the slider's
// and the decoder's handlers and the end-of-range watch (Timer1_Timer).
// Keeps the commands' enabled flags, the open file's path, its frame count
// and the position (PlayerState), which the window's controls show; works on the window's other
// controls through PlayerControls and drives the window's decoder MP. The controls, the decoder and
// the program's state must outlive it. User-interface thread only.
class PlayerController : public QObject {
    Q_OBJECT
public:
    struct CommandInfo {
        PlayerCommand command;
        const char* caption; // UTF-8 caption of the hidden button
        bool enabledAtStart;
    };
    static const CommandInfo& commandInfo(PlayerCommand command);

    // Shows the commands' start flags on `controls` at once.
    PlayerController(PlayerControls& controls, Decoder& decoder, ProgramState& state,
                     QObject* parent = nullptr);

    // Runs the command whatever its enabled flag says.
    void Command1_Click(PlayerCommand command);
    // Pressing a hidden button: like a real button, a disabled one does
    // nothing. This keeps the slider's press before the first play harmless.
    void pressCommand(PlayerCommand command);

    // Command1(i).Enabled.
    bool commandEnabled(PlayerCommand command) const { return m_player.isEnabled(command); }
    void setCommandEnabled(PlayerCommand command, bool enabled);
    // PlaySong: the open file's full path.
    const QString& playSong() const { return m_player.playSong; }
    // The tags of the file the last play opened.
    const SongTags& songTags() const { return m_songTags; }
    // Sder.Value: the position in frames.
    qint32 position() const;

    // The open command with `path` chosen: the file plays from its start.
    void openFile(const QString& path);
    // The slider moved to `frame` (kept within 0..Sder.Max) and the decoder
    // sought there, as a jump or a click on the slider does.
    void moveTo(qint64 frame);

    void MPinfo();
    void ZHinfo();
    // Sder_Change: the slider's value became `frame`.
    void sliderChanged(qint32 frame);
    // Sder_Scroll, and the end of Sder_Change: shows the position.
    void showPosition();

    void sliderPressed();
    void sliderReleased();
    void sliderClicked();
    void MP_ActFrame(qint32 frame);
    void Timer1_Timer();

signals:
    void commandEnabledChanged(belvor::PlayerCommand command, bool enabled);
    // Play opened the stream anew and showed its facts.
    void songPlayed();
    // The decoder was sent to `frame`, away from where the output ran.
    void seeked(qint32 frame);

private:
    void play();
    void pauseOrResume();
    void stop();
    void convert();
    void open();
    void preview();
    void jump(qint64 frames);
    void seek(qint32 frame);
    void runSegment();
    void setPlaySong(const QString& path);
    // Output stopped on a failure: the sound output's, or the conversion's.
    void onDecoderFailed(const Failure& failure);
    void reportConversionFailure(const QString& target, const Failure& failure);
    void tell(const QString& text);

    PlayerControls& m_controls;
    Decoder& m_decoder;
    ProgramState& m_state;
    PlayerState m_player;
    QString m_stereoText; // "Yes" or "No"
    SongTags m_songTags;
    bool m_converting = false; // the decoder's stream goes to a WAV file
};

} // namespace belvor
