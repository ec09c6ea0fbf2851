#pragma once
// Stored as its number in the medal list of the level in progress.
enum class MedalType : int { None = 0, Bronze = 1, Silver = 2, Gold = 3 };
