// Lets a grid of keys of a UI screen follow the remote's pointer: the key under the pointer is
// found, and a movie function is called when it changes.
#pragma once

#include <memory>

#include "base/EVec2.h"

namespace InteractorModule {

// Told of key changes when no select function is named; every screen passes none.
class GridInteractorResponseHandler;

struct MenuItemPosition {
  int x = 0;
  int y = 0;
  int third = 0;
  int fourth = 0;
  int width = 0;
  int height = 0;
  bool used = false;
};

class WiiMoteToGridInteractor {
 public:
  WiiMoteToGridInteractor(int capacity, char* selectFunction,
                          GridInteractorResponseHandler* handler, char* deselectFunction);

  // "x:y:third:fourth:width:height", missing values 0. Fails when the grid is full.
  bool AddKey(const char* text);
  void FindKeyByCursorIntersection(EVec2& pointer);
  void SetXOffset(int offset) { m_xOffset = offset; }
  void SetYOffset(int offset) { m_yOffset = offset; }

  int GetKeyCount() const { return m_keyCount; }
  const MenuItemPosition& GetKey(int index) const { return m_keys[index]; }
  // The third and fourth values of the current key; both the capacity when none is current.
  int GetCurrentThird() const { return m_currentThird; }
  int GetCurrentFourth() const { return m_currentFourth; }

 private:
  bool ContainsPointer(const MenuItemPosition& key, const EVec2& pointer) const;

  std::unique_ptr<MenuItemPosition[]> m_keys;
  int m_keyCount = 0;
  int m_currentThird = 0;
  int m_currentFourth = 0;
  int m_xOffset = 0;
  int m_yOffset = 0;
  int m_defaultKeyWidth = 0;
  int m_defaultKeyHeight = 0;
  int m_capacity;
  const char* m_selectFunction;
  GridInteractorResponseHandler* m_responseHandler;
  const char* m_deselectFunction;
};

}  // namespace InteractorModule
