#include "ui/core/UI2D.h"

#include <cstring>

#include "engine/graphics/ERShader.h"

UI2D* UI2D::s_pInstance = nullptr;

UI2D* UI2D::Instance() {
  if (!s_pInstance) s_pInstance = new UI2D();
  return s_pInstance;
}

void UI2D::Shutdown() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

UI2D::~UI2D() {
  for (UI2DRecord& record : m_records) {
    if (record.name) RemoveEntry(&record);
  }
}

UI2D::UI2DRecord* UI2D::FindEntry(const char* name) {
  if (!name) return nullptr;
  for (UI2DRecord& record : m_records) {
    if (record.name && (record.name == name || std::strcmp(record.name, name) == 0)) return &record;
  }
  return nullptr;
}

void UI2D::RemoveEntry(UI2DRecord* record) {
  if (record->shader) record->shader->DelRef();
  *record = UI2DRecord{};
}

bool UI2D::InstallEntry(const char* name, ERShader* shader, const char* owner, int state) {
  if (!shader || !name) return false;
  if (UI2DRecord* old = FindEntry(name)) RemoveEntry(old);
  for (UI2DRecord& record : m_records) {
    if (record.name) continue;
    record.name = name;
    record.owner = owner;
    record.state = state;
    record.shader = shader;
    shader->AddRef();
    return true;
  }
  return false;
}

bool UI2D::UnInstallEntry(const char* name) {
  UI2DRecord* record = FindEntry(name);
  if (!record) return false;
  RemoveEntry(record);
  return true;
}

bool UI2D::UnInstallAllEntries(const char* owner) {
  bool any = false;
  for (UI2DRecord& record : m_records) {
    if (record.name && record.owner == owner) {
      RemoveEntry(&record);
      any = true;
    }
  }
  return any;
}

ERShader* UI2D::GetShader(const char* name) {
  UI2DRecord* record = FindEntry(name);
  return record ? record->shader : nullptr;
}
