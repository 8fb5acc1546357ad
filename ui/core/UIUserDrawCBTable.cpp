#include "ui/core/UIUserDrawCBTable.h"

#include <cstring>

UIUserDrawCBTable* UIUserDrawCBTable::s_pInstance = nullptr;
structDrawCBparams UIUserDrawCBTable::s_drawCBparams;

UIUserDrawCBTable* UIUserDrawCBTable::Instance() {
  if (!s_pInstance) s_pInstance = new UIUserDrawCBTable();
  return s_pInstance;
}

void UIUserDrawCBTable::Shutdown() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

UIUserDrawCBTable::UserDrawCBTableRecord* UIUserDrawCBTable::FindEntry(const char* control) {
  if (!control) return nullptr;
  for (int i = 0; i < m_used; ++i) {
    const char* name = m_records[i].control;
    if (name == control || std::strcmp(name, control) == 0) return &m_records[i];
  }
  return nullptr;
}

bool UIUserDrawCBTable::InstallEntry(const char* control, DrawCallback callback, void* context,
                                     const char* owner) {
  if (!control || m_used == kRecords || FindEntry(control)) return false;
  m_records[m_used++] = UserDrawCBTableRecord{control, callback, context, owner};
  return true;
}

bool UIUserDrawCBTable::UnInstallAllName(const char* owner) {
  int kept = 0;
  for (int i = 0; i < m_used; ++i) {
    const char* o = m_records[i].owner;
    const bool same = o == owner || (o && owner && std::strcmp(o, owner) == 0);
    if (!same) m_records[kept++] = m_records[i];
  }
  const bool any = kept != m_used;
  for (int i = kept; i < m_used; ++i) m_records[i] = UserDrawCBTableRecord{};
  m_used = kept;
  return any;
}

void UIUserDrawCBTable::ExecuteCallback(ERC* rc, const char* control) {
  UserDrawCBTableRecord* found = FindEntry(control);
  if (!found) return;
  const UserDrawCBTableRecord hit = *found;
  for (UserDrawCBTableRecord* at = found; at > m_records; --at) *at = *(at - 1);
  m_records[0] = hit;
  if (hit.callback) hit.callback(hit.context, rc, &s_drawCBparams);
}
