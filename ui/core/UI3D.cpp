#include "ui/core/UI3D.h"

UI3D* UI3D::s_pInstance = nullptr;

UI3D* UI3D::Instance() {
  if (!s_pInstance) s_pInstance = new UI3D();
  return s_pInstance;
}

void UI3D::Shutdown() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

CUnlockDisplay* UI3D::GetDisplayObject(const char*) { return nullptr; }
