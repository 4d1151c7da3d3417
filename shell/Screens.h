#pragma once

// The screens the game's code moves to by name; the data checker requires each one.
namespace Screens {
inline constexpr const char* Title = "TitleScene";
inline constexpr const char* Game = "GameScene";
inline constexpr const char* HintOk = "HintOkScene";
inline constexpr const char* Hint = "HintScene";
inline constexpr const char* End = "EndScene";
inline constexpr const char* All[] = {Title, Game, HintOk, Hint, End};
}  // namespace Screens
