/*
 * Holds the list of sprite renderers and walks it front to back for lookup by object, update,
 * removal and drawing. MarkSprite only flags a renderer; the erase waits for RemoveMarkedSprites,
 * which Update runs after the renderers' own updates, so no element leaves the list while that
 * loop is on it.
 */
#include "game/world/ESpriteRenderMan.h"

#include <algorithm>

#include "game/simulator/objects/Slot.h"

ESpriteRender* ESpriteRenderMan::AddSprite(cXObject* object) {
  m_sprites.push_back(std::make_unique<ESpriteRender>(object));
  return m_sprites.back().get();
}

void ESpriteRenderMan::MarkSprite(cXObject* object) {
  for (const auto& sprite : m_sprites)
    if (sprite->GetObject() == object) sprite->Mark();
}

void ESpriteRenderMan::Update(float dt) {
  for (const auto& sprite : m_sprites) sprite->Update(dt);
  RemoveMarkedSprites();
}

void ESpriteRenderMan::RemoveMarkedSprites() {
  for (auto it = m_sprites.begin(); it != m_sprites.end();) {
    if ((*it)->GetMarked()) {
      // erase returns the element after the removed one, so the loop must not advance here as well
      // or it would skip a renderer.
      it = m_sprites.erase(it);
      continue;
    }
    if ((*it)->GetMarkedAsNew()) (*it)->SetSprite();
    ++it;
  }
}

void ESpriteRenderMan::SetSprite(SpriteSlot* slot) {
  if (slot == nullptr) return;
  for (const auto& sprite : m_sprites) {
    if (sprite->GetObject() == slot->GetOwner()) {
      sprite->MarkAsNew();
      return;
    }
  }
}

void ESpriteRenderMan::DrawIntoOrderTable() {
  for (const auto& sprite : m_sprites) sprite->DrawIntoOrderTable();
}

void ESpriteRenderMan::DrawDirectly(ERC* rc) {
  for (const auto& sprite : m_sprites) sprite->DrawDirectly(rc);
}

ESpriteRender* ESpriteRenderMan::Find(const cXObject* object) const {
  for (const auto& sprite : m_sprites)
    if (sprite->GetObject() == object && !sprite->GetMarked()) return sprite.get();
  return nullptr;
}
