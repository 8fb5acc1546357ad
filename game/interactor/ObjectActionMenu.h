// The live-mode road from the objects under player 0's cursor to the interaction pie menu: the
// pointing interactors hand the objects they highlight to the player's pie-menu builder through
// the UI (GameUi::createObjectMenuFromObjList), which builds the menu for the selected Tuk and
// shows it.
#pragma once

#include "base/ENodeList.h"

class cXObject;

namespace InteractorModule {

// Builds and shows the pie menu of the objects for the selected Tuk: whether it shows; false
// without a UI, a selected Tuk or an in-game pie menu.
// Direct control's select calls this with the objects next to the selected Tuk, the pointer's and
// the Tuk cursor's select with the objects they highlight.
bool ExecuteObjectActionMenuForObjects(TNodeList<cXObject*>& objects);

}  // namespace InteractorModule
