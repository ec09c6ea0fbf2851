#pragma once
// Normal and bonus levels keep separate 0-based index sequences.
enum class LevelType : int { Normal = 0, Bonus = 1 };
