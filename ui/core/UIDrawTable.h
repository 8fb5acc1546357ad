// The draw callbacks of the UI targets, in descending priority (equal priorities in installation
// order). The UI viewer runs the entries above priority 50 before the movie is drawn and the others
// after it, on top of it; every target installs its draw at 25.
#pragma once

#include "ui/core/CBFunctor.h"
#include "ui/core/UICallbackTable.h"

class ERC;

class UIDrawTable : public UICallbackTable<CBFunctor1<ERC*>> {
 public:
  using DrawTablePriority = int;
  using DrawTableRecord = Record;

  static UIDrawTable* Instance();
  static void Shutdown();

  void ExecuteDrawsPreFlash(ERC* rc);
  void ExecuteDrawsPostFlash(ERC* rc);

 private:
  UIDrawTable() : UICallbackTable(true) {}
  static UIDrawTable* s_pInstance;
};
