// The one UI object the host hands every movie variable it does not answer itself. The router
// answers nothing: it makes a lookup key of the name and lets the get-variable or set-variable
// table call the target that registered the key, with the full name. Names beginning "qd:" (get)
// and "uidb:" (both; on set any name beginning "uidb") go to the targets registered under those
// prefixes, on set also "audio:"; every other name is looked up by its first 63 characters.
#pragma once

#include "ui/core/UIObjectBase.h"

class UIRouter : public UIObjectBase {
 public:
  static constexpr int kKeyLength = 63;

  // Makes itself the host's UI object through the game's viewer. It registers nothing and stays
  // unbound.
  UIRouter();
  ~UIRouter() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;

 private:
  GetVariableCommandTable* m_getTable;
  SetVariableCommandTable* m_setTable;
};
