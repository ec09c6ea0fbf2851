#pragma once
// Kinds of shop content; only Skin and Hat have groups.
enum class ShopContentType : int { Skin = 0, Hat = 1, AnimJump = 2, AnimWin = 3 };
