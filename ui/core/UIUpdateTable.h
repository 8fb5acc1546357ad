// The per-frame update callbacks of the UI targets, in ascending priority (equal priorities in
// installation order). The UI viewer runs the entries above priority 50 before the movie's update
// and the others after it; every target installs its update at 75.
#pragma once

#include "ui/core/CBFunctor.h"
#include "ui/core/UICallbackTable.h"

class UIUpdateTable : public UICallbackTable<CBFunctor0> {
 public:
  using UpdateTablePriority = int;
  using UpdateTableRecord = Record;

  static UIUpdateTable* Instance();
  static void Shutdown();

  void ExecuteUpdatesPreFlash();
  void ExecuteUpdatesPostFlash();

 private:
  UIUpdateTable() : UICallbackTable(false) {}
  static UIUpdateTable* s_pInstance;
};
