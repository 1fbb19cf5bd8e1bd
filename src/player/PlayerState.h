#pragma once

#include "PlayerCommand.h"

#include <QString>

#include <array>

namespace belvor {

// What the player keeps beside the decoder: the commands' enabled flags, the
// open file's path, its frame count and the position. The window's controls
// (Command1(i), PlaySong, Sder) only show it; the player never reads them.
struct PlayerState {
    std::array<bool, playerCommandCount> enabled{};
    QString playSong;
    // Sder.Max: the frame count of the file last played; the form's 500
    // before the first.
    qint32 frames = 500;
    // Sder.Value: the position the slider last reported, in frames.
    qint32 position = 0;

    bool isEnabled(PlayerCommand command) const { return enabled[commandIndex(command)]; }
};

} // namespace belvor
