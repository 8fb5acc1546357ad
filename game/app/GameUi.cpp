/*
 * Keeps one copy of the UI's callbacks, replaced whole on each install.
 */
#include "game/app/GameUi.h"

namespace {
GameUi s_gameUi;
}  // namespace

void SetGameUi(const GameUi& ui) { s_gameUi = ui; }
const GameUi& GetGameUi() { return s_gameUi; }
