// What the simulation knows of a render instance of a world object or a person: the world keeps
// the instance itself (ITukInstance, a level model), and the simulation reaches it only through
// this interface, without its class. The object models answer the object-animation entry points
// of the behaviour primitives; every other instance keeps the defaults (no object model).
#pragma once

#include <cstdint>

class ITukInstance;

class IBaseTukInstance {
 public:
  virtual ~IBaseTukInstance() = default;

  // Places the instance again from its object's tile, direction and story.
  virtual void SetObjOrient() = 0;
  // The object's 16-bit current (cursor) flags, read and written through the instance.
  virtual void SetCursFlags(unsigned short flags) = 0;
  virtual unsigned short GetCursFlags() = 0;
  // The instance itself as the world knows it.
  virtual ITukInstance* GetTukInstance() = 0;
  // Whether the instance shows one part of a multi-tile group.
  virtual bool IsMultiTilePart() { return false; }

  // --- The object model: the behaviour primitives' object animation.
  // Whether this instance is an object model (the entry points below answer).
  virtual bool IsObjectModel() const { return false; }
  // The model's animation at the index of its object animation table; 0 for none.
  virtual uint32_t GetAnimRefByIndex(int index, bool flag) { return 0; }
  // The animation of a graphic number (GetAnimDef(graphic), its animation id); 0 for none.
  virtual uint32_t GetAnimationForGraphic(int graphic) { return 0; }
  // 1 loaded (or no animation), 0 while it loads, -1 for an invalid animation.
  virtual int PreloadAnimation(uint32_t animation) { return 1; }
  // Plays or stops an overlay as the operand record says; a behaviour result.
  virtual int TryAnimateObjectOverlay(const uint8_t* operands) { return 0; }
  // Plays the graphic's animation; numbered animation events go to `*event` (none when null), the
  // forward target is the animation's person. 0 an event was delivered, 1 finished, 2 running.
  virtual int TryAnimateObject(int graphic, short* event, short forwardTarget) { return 1; }
  // Whether the model's own data has loaded; a model that keeps no separate data is loaded.
  virtual bool IsModelLoaded() const { return true; }
};
