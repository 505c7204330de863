/*
 * Names the gameplay effects that SoundManager maps to clips.
 */
#pragma once

namespace game {

// The published PlayFx accepts these as plain ints up to `wallhit`, so a value added after it
// needs that limit moved.
enum class FxTypes { GAMEOVERFX = 0, GAMECOMPLETEFX = 1, SHOTFX = 2, wallhit = 3 };

}  // namespace game
