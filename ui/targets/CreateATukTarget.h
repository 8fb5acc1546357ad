// The person-creation screen, made on the background thread for the creation modes 0 to 4 with the
// screen's own mode (0, 2, 1, 3, 4).
// PENDING(UI::CreateATukTarget): the creation screen itself; what exists is its mode and its
// screen's load.
#pragma once

#include <cstdint>

#include "ui/core/UIObjectBase.h"

namespace UI {

class CreateATukTarget : public UIObjectBase {
 public:
  explicit CreateATukTarget(int32_t mode) : m_mode(mode) {}
  void LoadScreen() { m_screenLoaded = true; }
  bool IsScreenLoaded() const { return m_screenLoaded; }
  int32_t GetMode() const { return m_mode; }

 private:
  int32_t m_mode;
  bool m_screenLoaded = false;
};

}  // namespace UI
