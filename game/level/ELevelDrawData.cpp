#include "game/level/ELevelDrawData.h"

#include "engine/graphics/EShader.h"
#include "engine/graphics/EWindow.h"

void ELevelDrawData::Setup(ERC* rc, E3DWindow* window) {
  m_rc = rc;
  m_window = window;
  m_eye = window != nullptr ? window->GetLookPos() : EVec3(0.0f, 0.0f, 0.0f);
}

void ELevelDrawData::DirtyShader() { EShader::DirtyShader(); }
