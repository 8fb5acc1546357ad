// The family-creation screen, made on the background thread for creation mode 5.
// PENDING(UI::CreateAFamilyTarget): the creation screen itself; what exists is its main screen's
// load.
#pragma once

#include "ui/core/UIObjectBase.h"

namespace UI {

class CreateAFamilyTarget : public UIObjectBase {
 public:
  void LoadMainScreen() { m_screenLoaded = true; }
  bool IsScreenLoaded() const { return m_screenLoaded; }

 private:
  bool m_screenLoaded = false;
};

}  // namespace UI
