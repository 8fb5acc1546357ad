// The console's keyboard: there is none. Every query reports no keyboard; only the hold flag works.
#pragma once

#include "engine/ngc/EKeyboard.h"

class ENgcKeyboard : public EKeyboard {
 public:
  // Publishes the keyboard in _pKeyboard.
  ENgcKeyboard();
  ~ENgcKeyboard() override;

  bool LoadKeyboard() override { return false; }
  void UnloadKeyboard() override {}
  void UpdateKeyboard() override {}
  bool IsKeyboardPresent() override { return false; }
  uint32_t GetToggles() override { return 0; }
  uint32_t GetModifiers() override { return 0; }
  bool ReadKeyboardEvent(EKeyboardEvent*) override { return false; }
  void SetLayout(int) override {}
  bool GetKeyboardState() override { return m_held; }
  bool HoldKeyboard() override;
  bool ReleaseKeyboard() override;
};

extern ENgcKeyboard _ngcKeyboard;
