/*
 * Turns the height of the remote's pointer into an item of a vertical list, and a change of item
 * into queued key steps and a short rumble. CheckForWiiMoteDpadEmulation picks the item from the
 * bounding box or, without one, from a range learned from earlier heights, and reports it only
 * when it differs from m_selectedItem. DoWiiMoteDpadEmulation builds on that answer. The learned
 * range is static, so all menus share and widen the same one.
 */
#include "game/interactor/WiiMoteToMenuInteractor.h"

#include "engine/ngc/EController.h"
#include "engine/ngc/EVibrate.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/app/GameUi.h"
#include "game/interactor/CursorMovementTracker.h"

namespace InteractorModule {

float WiiMoteToMenuInteractor::m_TopCursorLimit = 0.0f;
float WiiMoteToMenuInteractor::m_BottomCursorLimit = 0.0f;

void WiiMoteToMenuInteractor::SetBoundingBox(float minX, float minY, float maxX, float maxY) {
  m_boundingBox = EVec4(minX, minY, maxX, maxY);
}

// Each pixel edge is measured from the centre of the cutoffs and divided by that centre, which
// fits cutoffs starting at 0. With 0 to 640 the centre is 320, so left 160 becomes (160 - 320) /
// 320 = -0.5. The tracker must not be null.
void WiiMoteToMenuInteractor::SetBoundingBox_Int(CursorMovementTracker* tracker, int left, int top,
                                                 int right, int bottom) {
  int leftCutoff = 0;
  int rightCutoff = 0;
  int topCutoff = 0;
  int bottomCutoff = 0;
  tracker->GetCutoffs(leftCutoff, rightCutoff, topCutoff, bottomCutoff);
  const float cx = float(leftCutoff) + 0.5f * float(rightCutoff - leftCutoff);
  const float cy = float(topCutoff) + 0.5f * float(bottomCutoff - topCutoff);
  SetBoundingBox((float(left) - cx) / cx, (float(top) - cy) / cy, (float(right) - cx) / cx,
                 (float(bottom) - cy) / cy);
}

// The default box is all zeros and so counts as unset. Only equality is tested: a box with its
// edges swapped passes here, yet InBoundingBox finds no point in it.
bool WiiMoteToMenuInteractor::UsingValidBoundingBox() const {
  return m_boundingBox.x != m_boundingBox.z && m_boundingBox.y != m_boundingBox.w;
}

bool WiiMoteToMenuInteractor::InBoundingBox(EVec2 p) const {
  return m_boundingBox.x <= p.x && p.x <= m_boundingBox.z && m_boundingBox.y <= p.y &&
         p.y <= m_boundingBox.w;
}

bool WiiMoteToMenuInteractor::CheckForWiiMoteDpadEmulation(EController* controller,
                                                           unsigned itemCount, unsigned* item,
                                                           bool reversed, bool leaveSelects) {
  EVec2 pointer(0.0f, 0.0f);
  if (controller != nullptr) controller->GetControllerCursorPosition(&pointer);
  // A pointer at exactly (0, 0) is taken as no reading, which also covers a null controller. A
  // false return leaves both *item and the selected item alone.
  if (itemCount == 0 || (pointer.x == 0.0f && pointer.y == 0.0f) ||
      _globals.GetCheatRecord().stop_reading_DPD) {
    return false;
  }
  const int last = int(itemCount) - 1;
  unsigned chosen = m_selectedItem;
  if (UsingValidBoundingBox()) {
    if (InBoundingBox(pointer)) {
      // Box -0.5 to 0.5 with 4 items: h is 0.25, and y 0.1 gives 0.6 / 0.25 = 2.4, item 2. The
      // bottom edge gives 4, which the clamp turns into 3.
      const float h = (m_boundingBox.w - m_boundingBox.y) / float(itemCount);
      int i = int((pointer.y - m_boundingBox.y) / h);
      i = i < 0 ? 0 : (i > last ? last : i);
      chosen = unsigned(reversed ? last - i : i);
    } else if (leaveSelects && m_selectedItem != itemCount) {
      chosen = itemCount;
    } else {
      return false;
    }
  } else {
    static const float controllerPadding = 0.2f;
    // Each limit stays 0.2 inside the furthest height seen and only moves outward: y -0.6 puts the
    // top at -0.4. The end items can thus be reached without returning to the very extreme.
    if (m_TopCursorLimit > pointer.y + controllerPadding) {
      m_TopCursorLimit = pointer.y + controllerPadding;
    } else if (m_BottomCursorLimit < pointer.y - controllerPadding) {
      m_BottomCursorLimit = pointer.y - controllerPadding;
    }
    const float h = (m_BottomCursorLimit - m_TopCursorLimit) / float(itemCount);
    // The range has no height until the pointer has moved: no item can be told apart yet.
    if (!(h > 0.0f)) return false;
    const float position = (pointer.y - m_TopCursorLimit) / h;
    // Clamped before the cast, since the pointer may lie outside the range and a tiny h can give a
    // quotient too large for an int. Limits -0.4 and 0.4 with 3 items: y 0 gives 1.5, so i is 1
    // and the item 2 - 1 = 1.
    int i = position > 0.0f ? (position < float(last) ? int(position) : last) : 0;
    chosen = unsigned(last - i);
  }
  if (chosen == m_selectedItem) return false;
  m_selectedItem = chosen;
  *item = chosen;
  return true;
}

// The caller's current item is compared separately from m_selectedItem, so true can come back with
// nothing queued. One key is queued however far the pointer jumped: from item 0 to item 3 is a
// single down.
bool WiiMoteToMenuInteractor::DoWiiMoteDpadEmulation(EController* controller, unsigned itemCount,
                                                     unsigned current, unsigned keyTarget) {
  unsigned item = current;
  if (!CheckForWiiMoteDpadEmulation(controller, itemCount, &item, false, false)) return false;
  // An item below the current one queues an up key for the key target, an item above it a down
  // key (the UI viewer's queued navigation steps).
  const GameUi& ui = GetGameUi();
  if (item < current && ui.addUpToQue) ui.addUpToQue(int(keyTarget));
  if (item > current && ui.addDownToQue) ui.addDownToQue(int(keyTarget));
  // A change of item is felt: with the options record's rumble on, motor one of port 0 runs at
  // full strength for 0.05 s.
  if (item != current) {
    const OptionsRecon* options = _globals.GetOptions();
    EVibrate* rumble = _globals.GetVibrate();
    if (options != nullptr && options->GetRumble() && rumble != nullptr)
      rumble->VibrateMotorOne(0, 1.0f, 0.05f);
  }
  return true;
}

}  // namespace InteractorModule
