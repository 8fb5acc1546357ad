// The interface of an item of the engine's debug menu: a description, a value shown as text, and
// reactions to the menu's buttons. The game's debug options are such items.
#pragma once

#include <cstdint>

#include "base/TLinkedList.h"

// 0 decreases a value and 1 increases it.
enum EDebugMenuButton : int32_t {
  kDebugMenuButtonDecrease = 0,
  kDebugMenuButtonIncrease = 1,
};

class EDebugMenuItem {
 public:
  EDebugMenuItem() : m_prev(nullptr), m_next(nullptr) {}
  EDebugMenuItem(const EDebugMenuItem&) = delete;
  EDebugMenuItem& operator=(const EDebugMenuItem&) = delete;
  virtual ~EDebugMenuItem() = default;

  // The base writes an empty string (nothing for a size below 1).
  virtual void GetDescription(char* buffer, int size);
  // The base writes an empty string.
  virtual void GetValue(char* buffer);
  // The base does nothing.
  virtual void ButtonPress(EDebugMenuButton button);
  virtual void ButtonPress(EDebugMenuButton button, float amount);

  // The list links, null when the item is in no list.
  EDebugMenuItem* m_prev;
  EDebugMenuItem* m_next;
};

typedef TLinkedList<EDebugMenuItem, &EDebugMenuItem::m_prev, &EDebugMenuItem::m_next>
    EDebugMenuItemList;

// The engine's own debug menu: constructed with an empty item list; nothing adds to it or draws it.
class EDebugMenu {
 public:
  EDebugMenuItemList m_items;
  int32_t m_count = 0;
};

extern EDebugMenu _debugmenu;
