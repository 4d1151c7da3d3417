#pragma once

// Sound effect and music numbers, as the clip lists of the audio manager hold them.
namespace Sfx {
constexpr int Success = 0;
constexpr int Click = 1;
constexpr int Start = 2;
constexpr int Shutter = 3;
constexpr int Elevator = 4;
constexpr int Bell = 5;
constexpr int Count = 6;
}  // namespace Sfx

namespace Music {
constexpr int Town = 0;
constexpr int Park = 1;
constexpr int House = 2;
constexpr int Count = 3;
}  // namespace Music
