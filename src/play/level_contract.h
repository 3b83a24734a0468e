// The names that the level files, the game and the desktop tools must agree
// on. The game acts by them (a tap dashes only to "Ground", a contact tagged
// "Enemy" is cut, a clear opens the door's "Open"), and `dashcut check`,
// `solve` and `demo` look for the same names to judge a level, steer round
// its hazards and play it through. Written once here, a rename on the game's
// side moves the tools with it; tests/play/level_contract_test.cpp holds the
// shipped assets to the same names.
//
// Each name is a char array so that it passes as it is to every consumer: the
// field and operation declarations take `const char*`, the scene's queries a
// string_view, and the checker's messages append it to a std::string.
#pragma once

namespace dc::contract {

// The tags of the colliders in the level files. Taps, contacts and the
// solver's hazard map act by them; the checker requires the colliders so
// tagged to be there and to be triggers.
inline constexpr char kGroundTag[] = "Ground";
inline constexpr char kEnemyTag[] = "Enemy";
inline constexpr char kBarrelTag[] = "Barrel";
inline constexpr char kObstacleTag[] = "Obstacle";

// The animator parameters the game sets: the hero's dash, walk out and run
// flag, the enemy's fall. A controller without one ignores it quietly, so
// the checker asks the level's controllers for each of them.
inline constexpr char kHitTrigger[] = "Hit";
inline constexpr char kExitTrigger[] = "Exit";
inline constexpr char kRunBool[] = "Run";
inline constexpr char kFallTrigger[] = "Fall";

// The ids of the preset tweens the game restarts by name. A missing one does
// nothing at run time, so the checker requires each where the game plays it.
inline constexpr char kCutPreset[] = "Cut";        // the enemy's sword
inline constexpr char kOpenPreset[] = "Open";      // the exit door
inline constexpr char kFeverPreset[] = "Fever";    // the fever panel shown
inline constexpr char kNormalPreset[] = "Normal";  // the fever panel hidden

// The win panel's button binding: the HUD component's name as the level files
// write it and its operation that goes on to the next level. The demo finds
// the button to tap by this binding, not by the button's name.
inline constexpr char kHudComponent[] = "UiManager";
inline constexpr char kContinueOperation[] = "Continue";

// The progression events the game sends when a level ends. The solver's
// replay reads them from the trace to tell a win from a failure.
inline constexpr char kLevelCompleteEvent[] = "LevelComplete";
inline constexpr char kLevelFailEvent[] = "LevelFail";

}  // namespace dc::contract
