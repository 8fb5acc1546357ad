/*
 * Holds the draw callbacks in a fixed array of 32 records that move between a free list and a
 * doubly linked used list. InstallEntry takes a free record and appends it; ExecuteCallback looks
 * the control up by name, moves it to the front and calls its functor with the shared
 * s_drawCBparams, which must be filled beforehand. Removals go through RemoveRecord, which deletes
 * the functor and frees the record.
 */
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

UIUserDrawCBTable::UIUserDrawCBTable() {
  // Pushing from the last record down leaves record 0 at the head of the free list.
  for (int i = kRecords - 1; i >= 0; --i) {
    m_records[i].next = m_freeHead;
    m_freeHead = &m_records[i];
  }
}

// Entries still present when the table goes have their functors deleted with them.
UIUserDrawCBTable::~UIUserDrawCBTable() {
  while (m_usedHead) RemoveRecord(m_usedHead);
}

UIUserDrawCBTable::UserDrawCBTableRecord* UIUserDrawCBTable::FindEntry(const char* control) {
  if (!control) return nullptr;
  for (UserDrawCBTableRecord* r = m_usedHead; r; r = r->next) {
    // Equal pointers settle the match without comparing bytes.
    if (r->control == control || std::strcmp(r->control, control) == 0) return r;
  }
  return nullptr;
}

void UIUserDrawCBTable::RemoveRecord(UserDrawCBTableRecord* record) {
  if (record->previous) {
    record->previous->next = record->next;
  } else {
    m_usedHead = record->next;
  }
  if (record->next) {
    record->next->previous = record->previous;
  } else {
    m_usedTail = record->previous;
  }
  // Must come before the record is cleared, or the only pointer to the functor would be lost.
  delete record->functor;
  *record = UserDrawCBTableRecord{};
  record->next = m_freeHead;
  m_freeHead = record;
}

bool UIUserDrawCBTable::InstallEntry(const char* control, DrawFunctor* functor,
                                     const char* owner) {
  if (!control || !m_freeHead || FindEntry(control)) {
    // Ownership passes even on refusal, so the caller must not use or delete the functor
    // afterwards.
    delete functor;
    return false;
  }
  UserDrawCBTableRecord* record = m_freeHead;
  m_freeHead = record->next;
  record->previous = m_usedTail;
  record->next = nullptr;
  if (m_usedTail) {
    m_usedTail->next = record;
  } else {
    m_usedHead = record;
  }
  m_usedTail = record;
  // Only the pointers are stored, so the control and owner texts must outlive the entry.
  record->control = control;
  record->functor = functor;
  record->owner = owner;
  return true;
}

bool UIUserDrawCBTable::UnInstallAllName(const char* owner) {
  bool any = false;
  for (UserDrawCBTableRecord* r = m_usedHead; r;) {
    // Read first, because RemoveRecord points r->next into the free list.
    UserDrawCBTableRecord* next = r->next;
    const char* o = r->owner;
    // A null owner matches only entries installed with a null owner.
    if (o == owner || (o && owner && std::strcmp(o, owner) == 0)) {
      RemoveRecord(r);
      any = true;
    }
    r = next;
  }
  return any;
}

void UIUserDrawCBTable::ExecuteCallback(ERC* rc, const char* control) {
  UserDrawCBTableRecord* r = FindEntry(control);
  if (!r) return;
  if (r != m_usedHead) {
    // A record that is not the head has a predecessor, so previous needs no check.
    r->previous->next = r->next;
    if (r->next) {
      r->next->previous = r->previous;
    } else {
      m_usedTail = r->previous;
    }
    r->previous = nullptr;
    r->next = m_usedHead;
    m_usedHead->previous = r;
    m_usedHead = r;
  }
  if (r->functor && *r->functor) (*r->functor)(rc, &s_drawCBparams);
}
