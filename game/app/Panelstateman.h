// A receiver of panel states and events: one state word, 0 at construction.
#pragma once

#include <cstdint>

class Panelstateman {
 public:
  typedef int32_t Panelstate;
  typedef int32_t PanelEvent;

  virtual ~Panelstateman() = default;
  virtual void SetState(Panelstate state) { m_state = state; }
  virtual void SetEvent(PanelEvent event, unsigned int value) {}

 protected:
  int32_t m_state = 0;
};
