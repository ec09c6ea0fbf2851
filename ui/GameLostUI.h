#pragma once
// The lost screen. No flow of the game shows it (a crash keeps the in-game screen up); it exists so
// the screen list is complete.
#include "ui/UIBase.h"

class GameLostUI : public UIBase<GameLostUI> {};
