/*
 * Keeps a fixed number of rectangular keys read from colon-separated texts and tracks which one
 * the pointer is over. AddKey fills the slots in order, and FindKeyByCursorIntersection scans
 * them, asks ContainsPointer about each used one and settles overlaps. The current key is
 * remembered as its third and fourth values, and the movie is called through GetGameUi() when that
 * pair changes or the pointer leaves the keys.
 */
#include "game/interactor/WiiMoteToGridInteractor.h"

#include <cstdio>

#include "base/Sscanf.h"
#include "game/app/GameUi.h"

namespace InteractorModule {

namespace {

constexpr int kGridKeyValueCount = 6;

}  // namespace

// A negative capacity becomes 0, which makes AddKey refuse every key. The two function names are
// kept as pointers, not copied, so the caller's texts must outlive this object.
WiiMoteToGridInteractor::WiiMoteToGridInteractor(int capacity, char* selectFunction,
                                                 GridInteractorResponseHandler* handler,
                                                 char* deselectFunction)
    : m_keys(new MenuItemPosition[capacity > 0 ? capacity : 0]),
      m_capacity(capacity > 0 ? capacity : 0),
      m_selectFunction(selectFunction),
      m_responseHandler(handler),
      m_deselectFunction(deselectFunction) {}

bool WiiMoteToGridInteractor::AddKey(const char* text) {
  if (m_keyCount < 0 || m_keyCount >= m_capacity) return false;
  int values[kGridKeyValueCount] = {};
  const char* p = text;
  // Stops early at the end of the text and leaves the remaining values 0: "-5:7" gives x -5, y 7
  // and four zeros. A null text still takes a slot, as an all-zero key.
  for (int i = 0; i < kGridKeyValueCount && p != nullptr && *p != '\0'; ++i) {
    values[i] = AtoI(p);
    while (*p != '\0' && *p != ':') ++p;
    if (*p == ':') ++p;
  }
  MenuItemPosition& key = m_keys[m_keyCount];
  key.x = values[0];
  key.y = values[1];
  key.third = values[2];
  key.fourth = values[3];
  key.width = values[4];
  key.height = values[5];
  key.used = true;
  ++m_keyCount;
  return true;
}

bool WiiMoteToGridInteractor::ContainsPointer(const MenuItemPosition& key,
                                              const EVec2& pointer) const {
  // The offsets move the keys, not the pointer. The left and top edges are outside and the right
  // and bottom edges inside: x 10 with width 30 and no offset holds pointer x above 10 up to 40.
  const float left = float(key.x + m_xOffset);
  const float top = float(key.y + m_yOffset);
  if (!(pointer.x > left && pointer.y > top)) return false;
  if (key.width > 0 || key.height > 0) {
    return pointer.x <= left + float(key.width) && pointer.y <= top + float(key.height);
  }
  if (m_defaultKeyWidth > 0 && m_defaultKeyHeight > 0) {
    return pointer.x <= left + float(m_defaultKeyWidth) &&
           pointer.y <= top + float(m_defaultKeyHeight);
  }
  // With no size of its own and no default, a key reaches without end to the right and down, so
  // such keys overlap as a matter of course.
  return true;
}

void WiiMoteToGridInteractor::FindKeyByCursorIntersection(EVec2& pointer) {
  const MenuItemPosition* winner = nullptr;
  for (int i = 0; i < m_capacity; ++i) {
    const MenuItemPosition& key = m_keys[i];
    if (!key.used || !ContainsPointer(key, pointer)) continue;
    // One larger value is enough to replace the winner, so slot order matters: for hits (0,0),
    // (1,0), (0,1) in that order, the second wins on third, then the last wins on fourth.
    if (winner == nullptr || key.third > winner->third || key.fourth > winner->fourth) {
      winner = &key;
    }
  }
  if (winner != nullptr) {
    if (winner->third != m_currentThird || winner->fourth != m_currentFourth) {
      m_currentThird = winner->third;
      m_currentFourth = winner->fourth;
      // With a select function, the movie's function is called with the fourth then the third
      // value as decimal texts; else the response handler, if any, is told.
      // PENDING(grid response handler's notification): the handler is only declared, with no
      // operation to tell it by; every grid is made without one.
      const GameUi& ui = GetGameUi();
      if (m_selectFunction && ui.callFunction) {
        char fourth[16], third[16];
        std::snprintf(fourth, sizeof fourth, "%d", int(m_currentFourth));
        std::snprintf(third, sizeof third, "%d", int(m_currentThird));
        const char* args[2] = {fourth, third};
        ui.callFunction(m_selectFunction, nullptr, 2, args);
      }
      (void)m_responseHandler;
    }
  } else if (m_currentFourth < m_capacity) {
    // The deselect function, when named, is called without arguments.
    const GameUi& ui = GetGameUi();
    if (m_deselectFunction && ui.callFunction) {
      ui.callFunction(m_deselectFunction, nullptr, 0, nullptr);
    }
    // The capacity in both values means no current key. It also fails the test that led here, so
    // staying outside the keys does not call the deselect function again.
    m_currentThird = m_capacity;
    m_currentFourth = m_capacity;
  }
}

}  // namespace InteractorModule
