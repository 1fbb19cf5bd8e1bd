#pragma once

#include "PlayerCommand.h"

#include <QString>

#include <array>

namespace belvor {

// What the player keeps beside the decoder: the commands' enabled flags and
// the open file's path. The window's hidden controls (Command1(i), PlaySong)
// only show it.
struct PlayerState {
    std::array<bool, playerCommandCount> enabled{};
    QString playSong;

    bool isEnabled(PlayerCommand command) const { return enabled[commandIndex(command)]; }
};

} // namespace belvor
