#pragma once

#include "PlayerControls.h"

#include <QWidget>

#include <array>
#include <memory>

class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMimeData;
class QLineEdit;
class QPushButton;
class QTimer;

namespace belvor {

class Decoder;
class PlayerController;
struct ProgramState;
class SelectionSlider;

// Belvor, the main window: the fact, position and segment displays, the
// segment boxes, the position slider Sder, and the hidden controls
// (Command1(0..8), PlaySong, Yin, Timer1, MP). Every control's objectName is
// its name. The behaviour and the player's state live in PlayerController;
// the window forwards events to it, and the hidden buttons and PlaySong show
// its state. The skin, image buttons and hot spots attach from outside
// through commandEnabled() and runCommand().
class MainWindow : public QWidget, public PlayerControls {
    Q_OBJECT
public:
    // The window takes `decoder` as its MP; `state` must outlive it.
    MainWindow(std::unique_ptr<Decoder> decoder, ProgramState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Command1(i).Enabled.
    bool commandEnabled(PlayerCommand command) const;
    // Command1_Click(i), whatever the enabled flag says.
    void runCommand(PlayerCommand command);

    Decoder& decoder() const { return *m_decoder; }
    PlayerController& controller() const { return *m_controller; }
    QPushButton* commandButton(PlayerCommand command) const {
        return m_commands.at(commandIndex(command));
    }
    QLineEdit* startFrameBox() const { return m_startFrame; }
    QLineEdit* endFrameBox() const { return m_endFrame; }
    SelectionSlider* slider() const { return m_slider; }
    QLabel* label(Label which) const { return m_labels.at(int(which)); }
    QLabel* playSongLabel() const { return m_playSong; }
    QTimer* watchTimer() const { return m_timer; }

protected:
    // An MP3 or MP2 file dropped on the window opens and plays as one chosen
    // in the open dialog; anything else is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // PlayerControls over the widgets.
    void showCommandEnabled(PlayerCommand command, bool enabled) override;
    void showPlaySong(const QString& path) override;
    QString startFrameText() const override;
    QString endFrameText() const override;
    void setEndFrameText(const QString& text) override;
    qint32 sliderValue() const override;
    void setSliderValue(qint32 frame) override;
    qint32 sliderMaximum() const override;
    void setSliderMaximum(qint32 frames) override;
    void setSliderEnabled(bool enabled) override;
    void setSelectionStart(qint32 frame) override;
    void setSelectionLength(qint32 frames) override;
    void setWatchEnabled(bool enabled) override;
    void setLabelText(Label which, const QString& text) override;
    QObject* dialogOwner() override;

    void buildDisplays();
    void buildHiddenControls();
    void connectControls();
    void showSongTitle();
    QString droppedSong(const QMimeData* mime) const;

    static constexpr int kLabelCount = 9;

    Decoder* m_decoder = nullptr;
    PlayerController* m_controller = nullptr;
    std::array<QPushButton*, playerCommandCount> m_commands{};
    std::array<QLabel*, kLabelCount> m_labels{};
    QLineEdit* m_startFrame = nullptr;
    QLineEdit* m_endFrame = nullptr;
    SelectionSlider* m_slider = nullptr;
    QLabel* m_playSong = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace belvor
