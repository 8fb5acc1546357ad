// Lets a vertical list menu of a UI screen follow the remote's pointer: the pointer's height
// selects an item, and a change is sent to the UI player as up or down key presses.
#pragma once

#include "base/EVec2.h"
#include "base/EVec4.h"

class EController;

namespace InteractorModule {

class CursorMovementTracker;

class WiiMoteToMenuInteractor {
 public:
  WiiMoteToMenuInteractor() = default;

  void SetSelectedItem(unsigned item) { m_selectedItem = item; }
  unsigned GetSelectedItem() const { return m_selectedItem; }
  // In pointer space (-1 to 1 per axis).
  void SetBoundingBox(float minX, float minY, float maxX, float maxY);
  // The same from screen pixels, through the tracker's cutoffs.
  void SetBoundingBox_Int(CursorMovementTracker* tracker, int left, int top, int right, int bottom);
  const EVec4& GetBoundingBox() const { return m_boundingBox; }
  bool UsingValidBoundingBox() const;
  bool InBoundingBox(EVec2 p) const;

  // Whether the pointer chose a new item (written to *item). With a box, the pointer's height in
  // it picks the item (reversed: from the bottom); leaving the box chooses "no item" (the item
  // count) when leaveSelects. Without a box, the heights seen so far make the range, numbered
  // from its bottom.
  bool CheckForWiiMoteDpadEmulation(EController* controller, unsigned itemCount, unsigned* item,
                                    bool reversed, bool leaveSelects);
  // Queues an up or down key for the UI player when the pointer chose another item.
  bool DoWiiMoteDpadEmulation(EController* controller, unsigned itemCount, unsigned current,
                              unsigned keyTarget);

  static float m_TopCursorLimit;
  static float m_BottomCursorLimit;

 private:
  unsigned m_selectedItem = 0;
  EVec4 m_boundingBox{0.0f, 0.0f, 0.0f, 0.0f};  // min x, min y, max x, max y
};

}  // namespace InteractorModule
