// The engine's keyboard interface. The console has no keyboard: its ENgcKeyboard reports none, and
// only the hold flag that a screen takes while it owns the keyboard does anything.
#pragma once

#include <cstdint>

// A key event. No keyboard fills one on the console.
struct EKeyboardEvent {
  uint32_t key;
  uint32_t modifiers;
  bool down;
};

class EKeyboard {
 public:
  EKeyboard() = default;
  virtual ~EKeyboard() = default;
  EKeyboard(const EKeyboard&) = delete;
  EKeyboard& operator=(const EKeyboard&) = delete;

  virtual bool LoadKeyboard() = 0;
  virtual void UnloadKeyboard() = 0;
  virtual void UpdateKeyboard() = 0;
  virtual bool IsKeyboardPresent() = 0;
  virtual uint32_t GetToggles() = 0;
  virtual uint32_t GetModifiers() = 0;
  virtual bool ReadKeyboardEvent(EKeyboardEvent* event) = 0;
  virtual void SetLayout(int layout) = 0;
  // The hold flag.
  virtual bool GetKeyboardState() = 0;
  // False when already held; else holds it and returns true.
  virtual bool HoldKeyboard() = 0;
  // False when not held; else releases it and returns true.
  virtual bool ReleaseKeyboard() = 0;

 protected:
  bool m_held = false;
};

// The keyboard; null before the console's is constructed.
extern EKeyboard* _pKeyboard;
