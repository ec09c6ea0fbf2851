#pragma once
// Normal and bonus levels keep separate 0-based index sequences.
enum class LevelType : int { Normal = 0, Bonus = 1 };

// The member name ("Normal", "Bonus"), as the logs and object names show it.
inline const char* LevelTypeName(LevelType t) { return t == LevelType::Bonus ? "Bonus" : "Normal"; }
