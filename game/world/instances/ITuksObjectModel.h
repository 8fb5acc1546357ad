// The render model of a world object, as the behaviour machine's object animation drives it: its
// animations by index and by graphic, preloading, and playing an animation or an overlay.
// PENDING(ITuksObjectModel): the model itself (its instance, skeleton, animation controller and
// drawing); until it comes no render instance is an object model, so object animations wait while
// the object is in view.
#pragma once

#include <cstdint>

class ITuksObjectModel {
 public:
  virtual ~ITuksObjectModel() = default;

  // The model's animation at the index of its object animation table; 0 for none.
  virtual uint32_t GetAnimRefByIndex(int index, bool flag) = 0;
  // The animation of a graphic number (GetAnimDef(graphic), GetAnimationID); 0 for none.
  virtual uint32_t GetAnimationForGraphic(int graphic) = 0;
  // 1 loaded (or no animation), 0 while it loads, -1 for an invalid animation.
  virtual int PreloadAnimation(uint32_t animation) = 0;
  // Plays or stops an overlay as the operand record says; a behaviour result.
  virtual int TryAnimateObjectOverlay(const uint8_t* operands) = 0;
  // Plays the graphic's animation; animation tags go to the locals from `tagLocals` (none when
  // null) with the tag target value. Yields (2) while it plays.
  virtual int TryAnimateObject(int graphic, short* tagLocals, short tagTarget) = 0;
  // Whether the model's own data has loaded; a model that keeps no separate data is loaded.
  virtual bool IsModelLoaded() const { return true; }
};
