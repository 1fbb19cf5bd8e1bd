#pragma once

#include <array>

namespace belvor {

// The main window's nine player commands, in the order of their hidden
// buttons Command1(0) to Command1(8).
enum class PlayerCommand { Play, Pause, Stop, Exit, Convert, Open, Preview, Forward, Back };

inline constexpr int playerCommandCount = 9;

// Command1(index): the command behind a hidden button's index.
constexpr PlayerCommand playerCommandAt(int index) {
    return static_cast<PlayerCommand>(index);
}

constexpr int commandIndex(PlayerCommand command) {
    return static_cast<int>(command);
}

// All commands in button order, for loops over the hidden buttons.
inline constexpr std::array<PlayerCommand, playerCommandCount> allPlayerCommands{
    PlayerCommand::Play,    PlayerCommand::Pause,   PlayerCommand::Stop,
    PlayerCommand::Exit,    PlayerCommand::Convert, PlayerCommand::Open,
    PlayerCommand::Preview, PlayerCommand::Forward, PlayerCommand::Back,
};

} // namespace belvor
