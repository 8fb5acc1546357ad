/*
 * Holds the single installed hook table; until one is set, every hook is null.
 */
#include "game/interactor/CursorUi.h"

namespace InteractorModule {

namespace {
CursorUi s_cursorUi;
}  // namespace

void SetCursorUi(const CursorUi& ui) { s_cursorUi = ui; }

const CursorUi& GetCursorUi() { return s_cursorUi; }

}  // namespace InteractorModule
