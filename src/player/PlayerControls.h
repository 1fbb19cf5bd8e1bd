#pragma once

#include "PlayerCommand.h"

#include <QString>

class QObject;

namespace belvor {

// The main window's controls as the player commands see them: the segment
// boxes, the position slider, the watch timer and the fact labels, and the
// hidden controls that show the player's state. The main window implements
// it over its widgets.
// Setters behave like the controls: a new slider value or end-frame text
// raises the control's own change handling, and the slider keeps its value
// within its range.
class PlayerControls {
public:
    enum class Label {
        FileName,        // MName
        Stereo,          // ShDao
        Length,          // Zheng
        SampleRate,      // Caiyin
        BitRate,         // BitS
        PositionFrames,  // DangQian(0)
        PositionSeconds, // DangQian(1)
        SegmentFrames,   // jieduan(0)
        SegmentSeconds,  // jieduan(1)
    };

    virtual ~PlayerControls() = default;

    // Command1(i).Enabled and PlaySong show the player's state, for screen
    // readers and tests; the player never reads them back.
    virtual void showCommandEnabled(PlayerCommand command, bool enabled) = 0;
    virtual void showPlaySong(const QString& path) = 0;

    // Text1 and Text2: the segment's start and end frame as typed.
    virtual QString startFrameText() const = 0;
    virtual QString endFrameText() const = 0;
    virtual void setEndFrameText(const QString& text) = 0;

    // Sder; the window reports its value's changes to the player.
    virtual void setSliderValue(qint32 frame) = 0;
    virtual void setSliderMaximum(qint32 frames) = 0;
    virtual void setSliderEnabled(bool enabled) = 0;
    virtual void setSelectionStart(qint32 frame) = 0;
    virtual void setSelectionLength(qint32 frames) = 0;

    // Timer1, the end-of-range watch.
    virtual void setWatchEnabled(bool enabled) = 0;

    virtual void setLabelText(Label label, const QString& text) = 0;

    // The window that owns the dialogs the commands show.
    virtual QObject* dialogOwner() = 0;
};

} // namespace belvor
