#pragma once
// How the game controller picks the level to play.
enum class PlayType : int { Latest = 0, Next = 1, Restart = 2, Skip = 3 };
