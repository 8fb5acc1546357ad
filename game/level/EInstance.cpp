#include "game/level/EInstance.h"

EBaseInstance::~EBaseInstance() = default;

void EBaseInstance::SetInstAlpha(float alpha) {
  m_alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
}

EInstance::EInstance() { m_alpha = 1.0f; }

EInstance::~EInstance() = default;
