// The manager of the sprites drawn over world objects (thought balloons, icons, skill meters): the
// list of every object's sprite renderer, in the order they were added, owning them. Live mode
// updates it once a frame; a renderer marked for removal goes at that update, and one whose slot
// changed chooses what to show then. Live mode hands the sprites to the house's order table
// before the house draws, or draws them directly when there is no house.
#pragma once

#include <memory>
#include <vector>

#include "game/world/ESpriteRender.h"

class ERC;
class SpriteSlot;
class cXObject;

class ESpriteRenderMan {
 public:
  ESpriteRenderMan() = default;
  ~ESpriteRenderMan() = default;
  ESpriteRenderMan(const ESpriteRenderMan&) = delete;
  ESpriteRenderMan& operator=(const ESpriteRenderMan&) = delete;

  // Appends a new renderer for the object (nothing loaded yet).
  ESpriteRender* AddSprite(cXObject* object);
  // Marks every renderer of the object for removal.
  void MarkSprite(cXObject* object);
  // Once a frame: every renderer's update, then the marked ones removed and the ones marked as
  // new set up again.
  void Update(float dt);
  void RemoveMarkedSprites();
  // The slot's sprite changed: the first renderer of the slot's object is marked as new.
  void SetSprite(SpriteSlot* slot);
  void DrawIntoOrderTable();
  void DrawDirectly(ERC* rc);
  // The object's first renderer that is not marked; null for none.
  ESpriteRender* Find(const cXObject* object) const;
  size_t GetCount() const { return m_sprites.size(); }

  // The game-wide state's calls.
  void Add(cXObject* object) { AddSprite(object); }
  void Mark(cXObject* object) { MarkSprite(object); }
  void Set(SpriteSlot* slot) { SetSprite(slot); }
  bool Holds(cXObject* object) const { return Find(object) != nullptr; }

 private:
  std::vector<std::unique_ptr<ESpriteRender>> m_sprites;
};
