/*
 * Keeps callbacks in priority order for the update and draw tables and runs them in two passes.
 * Records move between a used and a free list inside one array, so installing and removing
 * allocate nothing. The Execute functions walk the used list through RunPass, which chains each
 * running pass into m_passes; RemoveRecord corrects that chain, so a callback may remove entries,
 * its own included.
 */
#include "ui/core/UICallbackTable.h"

#include "ui/core/CBFunctor.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIUpdateTable.h"

template <class Functor>
UICallbackTable<Functor>::UICallbackTable(bool descending)
    : m_records(new Record[kRecords]), m_descending(descending) {
  // Filled from the last index down, so that record 0 is handed out first.
  for (int i = kRecords - 1; i >= 0; --i) {
    m_records[i].next = m_freeHead;
    m_freeHead = &m_records[i];
  }
}

template <class Functor>
UICallbackTable<Functor>::~UICallbackTable() {
  delete[] m_records;
}

template <class Functor>
bool UICallbackTable<Functor>::InstallEntry(int priority, Functor& functor, const char* owner) {
  if (!m_freeHead) return false;
  for (Record* r = m_usedHead; r; r = r->next) {
    // Compared by address. The table keeps only that address, so the functor has to outlive its
    // entry.
    if (r->functor == &functor) return false;
  }
  AddRecord(priority, functor, owner);
  return true;
}

template <class Functor>
void UICallbackTable<Functor>::AddRecord(int priority, Functor& functor, const char* owner) {
  Record* record = m_freeHead;
  m_freeHead = record->next;
  record->priority = priority;
  record->functor = &functor;
  record->owner = owner;
  // Before the first record that sorts after the new one; equal priorities keep their order.
  Record* before = m_usedHead;
  // In an ascending list 10, 50, 75 a new 50 steps over 10 and 50 and lands before 75; in a
  // descending list 75, 50, 10 it lands before 10.
  while (before && (m_descending ? before->priority >= priority : before->priority <= priority)) {
    before = before->next;
  }
  record->next = before;
  // With nothing to stand before, the record goes behind the current tail, or becomes the only one
  // when the list is empty.
  record->previous = before ? before->previous : m_usedTail;
  if (record->previous) {
    record->previous->next = record;
  } else {
    m_usedHead = record;
  }
  if (before) {
    before->previous = record;
  } else {
    m_usedTail = record;
  }
}

template <class Functor>
void UICallbackTable<Functor>::RemoveRecord(Record* record) {
  // A running pass that would call this record next steps past it.
  for (Pass* pass = m_passes; pass; pass = pass->outer) {
    // Done while next still points along the used list; below it becomes a free-list link, which
    // would lead the pass into free records.
    if (pass->next == record) pass->next = record->next;
  }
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
  record->previous = nullptr;
  record->next = m_freeHead;
  m_freeHead = record;
  record->priority = kFreePriority;
  record->functor = nullptr;
  record->owner = nullptr;
}

template <class Functor>
bool UICallbackTable<Functor>::UnInstallEntry(Functor& functor) {
  for (Record* r = m_usedHead; r; r = r->next) {
    if (r->functor == &functor) {
      RemoveRecord(r);
      return true;
    }
  }
  return false;
}

template <class Functor>
int UICallbackTable<Functor>::UsedEntries(int* priorities, const char** owners, int max) const {
  int count = 0;
  for (const Record* r = m_usedHead; r; r = r->next) {
    // Counting goes on past max, so the result can exceed the number of values written.
    if (count < max) {
      if (priorities) priorities[count] = r->priority;
      if (owners) owners[count] = r->owner;
    }
    ++count;
  }
  return count;
}

// The template bodies are in this source file, so each functor type in use has to be instantiated
// here.
template class UICallbackTable<CBFunctor0>;
template class UICallbackTable<CBFunctor1<ERC*>>;

UIUpdateTable* UIUpdateTable::s_pInstance = nullptr;
UIDrawTable* UIDrawTable::s_pInstance = nullptr;

UIUpdateTable* UIUpdateTable::Instance() {
  if (!s_pInstance) s_pInstance = new UIUpdateTable();
  return s_pInstance;
}

// Not to be called from a callback of this table, since the running pass still uses the table once
// the callback returns.
void UIUpdateTable::Shutdown() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

void UIUpdateTable::ExecuteUpdatesPreFlash() {
  // An entry installed by a callback joins the running pass only when it sorts behind the record
  // that pass calls next.
  RunPass(true, [](CBFunctor0& f) { f(); });
}

void UIUpdateTable::ExecuteUpdatesPostFlash() {
  RunPass(false, [](CBFunctor0& f) { f(); });
}

UIDrawTable* UIDrawTable::Instance() {
  if (!s_pInstance) s_pInstance = new UIDrawTable();
  return s_pInstance;
}

void UIDrawTable::Shutdown() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

void UIDrawTable::ExecuteDrawsPreFlash(ERC* rc) {
  RunPass(true, [rc](CBFunctor1<ERC*>& f) { f(rc); });
}

void UIDrawTable::ExecuteDrawsPostFlash(ERC* rc) {
  RunPass(false, [rc](CBFunctor1<ERC*>& f) { f(rc); });
}
