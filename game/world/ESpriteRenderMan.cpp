#include "game/world/ESpriteRenderMan.h"

#include <algorithm>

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
  m_sprites.erase(std::remove_if(m_sprites.begin(), m_sprites.end(),
                                 [](const std::unique_ptr<ESpriteRender>& s) {
                                   return s->GetMarked();
                                 }),
                  m_sprites.end());
  // PENDING(ESpriteRenderMan): a renderer marked as new chooses its sprite again here.
}

ESpriteRender* ESpriteRenderMan::Find(const cXObject* object) const {
  for (const auto& sprite : m_sprites)
    if (sprite->GetObject() == object && !sprite->GetMarked()) return sprite.get();
  return nullptr;
}
