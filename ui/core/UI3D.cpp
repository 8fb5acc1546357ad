/*
 * Holds named display objects in a fixed pool of records and updates them through one entry in the
 * shared update table. That entry is installed on construction and removed on destruction, so
 * Shutdown belongs before the update table's own. The used list is ordered by recent lookup,
 * because finding a name moves its record to the front.
 */
#include "ui/core/UI3D.h"

#include <cstring>

#include "ui/core/CUnlockDisplay.h"
#include "ui/core/UIUpdateTable.h"

UI3D* UI3D::s_pInstance = nullptr;

UI3D* UI3D::Instance() {
  if (!s_pInstance) s_pInstance = new UI3D();
  return s_pInstance;
}

void UI3D::Shutdown() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

UI3D::UI3D() {
  m_records = new UI3DRecord[kRecords];
  for (int i = 0; i < kRecords; ++i) {
    m_records[i] = UI3DRecord{nullptr, i + 1 < kRecords ? &m_records[i + 1] : nullptr, nullptr,
                              nullptr, nullptr};
  }
  m_freeHead = &m_records[0];
  m_updateFunctor = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UI3D::Update3D);
  UIUpdateTable::Instance()->InstallEntry(75, m_updateFunctor, "__3D_UPDATE_");
}

UI3D::~UI3D() {
  while (m_usedHead) RemoveEntry(m_usedHead);
  // The table is given the same functor that was installed, so m_updateFunctor must stay unchanged
  // in between.
  UIUpdateTable::Instance()->UnInstallEntry(m_updateFunctor);
  delete[] m_records;
}

UI3D::UI3DRecord* UI3D::FindEntry(const char* name) {
  if (!name) return nullptr;
  for (UI3DRecord* r = m_usedHead; r; r = r->next) {
    if (r->name != name && std::strcmp(r->name, name) != 0) continue;
    if (r != m_usedHead) {
      r->previous->next = r->next;
      if (r->next) r->next->previous = r->previous;
      if (m_usedTail == r) m_usedTail = r->previous;
      r->previous = nullptr;
      r->next = m_usedHead;
      m_usedHead->previous = r;
      m_usedHead = r;
    }
    return r;
  }
  return nullptr;
}

CUnlockDisplay* UI3D::GetDisplayObject(const char* name) {
  UI3DRecord* record = FindEntry(name);
  return record ? record->display : nullptr;
}

bool UI3D::UnInstallAllEntries(const char* owner) {
  bool any = false;
  for (UI3DRecord* r = m_usedHead; r;) {
    UI3DRecord* next = r->next;
    if (r->owner == owner) {
      RemoveEntry(r);
      any = true;
    }
    r = next;
  }
  return any;
}

void UI3D::RemoveEntry(UI3DRecord* record) {
  if (record->previous) record->previous->next = record->next;
  if (record->next) record->next->previous = record->previous;
  if (m_usedHead == record) m_usedHead = record->next;
  if (m_usedTail == record) m_usedTail = record->previous;
  // The record owns its display, so pointers obtained from GetDisplayObject are invalid after
  // this.
  delete record->display;
  *record = UI3DRecord{nullptr, m_freeHead, nullptr, nullptr, nullptr};
  m_freeHead = record;
}

void UI3D::Update3D() {
  // next is read after Update returns, so a display's Update must not remove or look up entries
  // here: either would relink the list during the walk.
  for (UI3DRecord* r = m_usedHead; r; r = r->next) {
    if (r->display) r->display->Update();
  }
}
