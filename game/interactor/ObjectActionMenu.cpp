/*
 * Hands the objects to the UI's menu-building hook and reports failure when no hook is installed.
 */
#include "game/interactor/ObjectActionMenu.h"

#include "game/app/GameUi.h"

namespace InteractorModule {

bool ExecuteObjectActionMenuForObjects(TNodeList<cXObject*>& objects) {
  const GameUi& ui = GetGameUi();
  return ui.createObjectMenuFromObjList != nullptr && ui.createObjectMenuFromObjList(objects);
}

}  // namespace InteractorModule
