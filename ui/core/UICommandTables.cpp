/*
 * Files callbacks under text names and runs the one whose name equals a key. InstallCommand takes
 * a record from the free list and appends it to the used list; each ExecuteCommand finds its
 * record through Hit, which moves it to the front before the functor runs. Names and functors are
 * held by address, so both have to stay alive until they are uninstalled or the table is gone. The
 * tables are made on the first call to Instance.
 */
#include "ui/core/UICommandTables.h"

#include <cstring>

namespace {
bool CommandNameEquals(const char* a, const char* b) {
  // Equal pointers settle it without reading the text; a null on one side only is unequal and does
  // not reach strcmp.
  return a == b || (a && b && std::strcmp(a, b) == 0);
}
}  // namespace

template <class Functor, int N>
UICommandTable<Functor, N>::UICommandTable() : m_records(new Record[N]) {
  for (int i = N - 1; i >= 0; --i) {
    m_records[i].next = m_freeHead;
    m_freeHead = &m_records[i];
  }
}

template <class Functor, int N>
UICommandTable<Functor, N>::~UICommandTable() {
  delete[] m_records;
}

template <class Functor, int N>
void UICommandTable<Functor, N>::AddRecord(const char* name, Functor& functor) {
  // The caller has made sure that a free record exists; there is no check here.
  Record* record = m_freeHead;
  m_freeHead = record->next;
  record->previous = m_usedTail;
  record->next = nullptr;
  if (m_usedTail) {
    m_usedTail->next = record;
  } else {
    m_usedHead = record;
  }
  m_usedTail = record;
  record->name = name;
  record->functor = &functor;
}

template <class Functor, int N>
void UICommandTable<Functor, N>::RemoveRecord(Record* record) {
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
  // The free list is linked through next alone, so previous stays null until the record is used
  // again.
  record->next = m_freeHead;
  m_freeHead = record;
  record->name = nullptr;
  record->functor = nullptr;
}

template <class Functor, int N>
bool UICommandTable<Functor, N>::InstallCommand(const char* name, Functor& functor) {
  // Refusing a null name here is what lets Hit pass every used record's name to strcmp unchecked.
  if (!m_freeHead || !name) return false;
  for (Record* r = m_usedHead; r; r = r->next) {
    if (CommandNameEquals(r->name, name)) return false;
  }
  AddRecord(name, functor);
  return true;
}

template <class Functor, int N>
bool UICommandTable<Functor, N>::UnInstallCommand(const char* name) {
  if (!name) return false;
  for (Record* r = m_usedHead; r; r = r->next) {
    if (CommandNameEquals(r->name, name)) {
      RemoveRecord(r);
      return true;
    }
  }
  return false;
}

template <class Functor, int N>
bool UICommandTable<Functor, N>::UnInstallAllCommands(Functor& functor) {
  bool any = false;
  for (Record* r = m_usedHead; r;) {
    // Read before the removal, which turns the record's next into a free-list link; following that
    // would end the walk among free records.
    Record* next = r->next;
    if (r->functor == &functor) {
      RemoveRecord(r);
      any = true;
    }
    r = next;
  }
  return any;
}

template <class Functor, int N>
typename UICommandTable<Functor, N>::Record* UICommandTable<Functor, N>::Hit(const char* key) {
  if (!key) return nullptr;
  Record* r = m_usedHead;
  while (r && std::strcmp(r->name, key) != 0) r = r->next;
  // A record already at the head stays put. Past this line previous is not null, which the
  // unlinking relies on.
  if (!r || r == m_usedHead) return r;
  // Unlink, then make it the head.
  if (r == m_usedTail) {
    m_usedTail = r->previous;
  } else {
    r->next->previous = r->previous;
  }
  // With a, b, c and a hit on c, the tail has just become b, b's next becomes null here, and the
  // list ends as c, a, b. With a hit on b it ends as b, a, c.
  r->previous->next = r->next;
  r->previous = nullptr;
  r->next = m_usedHead;
  m_usedHead->previous = r;
  m_usedHead = r;
  return r;
}

template <class Functor, int N>
int UICommandTable<Functor, N>::UsedNames(const char** out, int max) const {
  int count = 0;
  for (const Record* r = m_usedHead; r; r = r->next) {
    // Names beyond max are counted but not written.
    if (count < max) out[count] = r->name;
    ++count;
  }
  return count;
}

// Functor types and sizes have to match the base classes in the header, because the template
// bodies are in this source file.
template class UICommandTable<CBFunctor1wRet<const char*, char*>, 200>;
template class UICommandTable<CBFunctor2<const char*, const char*>, 200>;
template class UICommandTable<CBFunctor1wRet<const char*, unsigned short*>, 300>;

GetVariableCommandTable* GetVariableCommandTable::s_pInstance = nullptr;
SetVariableCommandTable* SetVariableCommandTable::s_pInstance = nullptr;
GetLocalizableCommandTable* GetLocalizableCommandTable::s_pInstance = nullptr;

GetVariableCommandTable* GetVariableCommandTable::Instance() {
  if (!s_pInstance) s_pInstance = new GetVariableCommandTable();
  return s_pInstance;
}

void GetVariableCommandTable::Shutdown() {
  delete s_pInstance;
  // Cleared so that the next Instance builds an empty table; earlier registrations are gone and
  // have to be made again.
  s_pInstance = nullptr;
}

char* GetVariableCommandTable::ExecuteCommand(const char* key, const char* name) {
  Record* r = Hit(key);
  // The record is at the head before the call, so the callee may install or remove names.
  return r ? (*r->functor)(name) : nullptr;
}

SetVariableCommandTable* SetVariableCommandTable::Instance() {
  if (!s_pInstance) s_pInstance = new SetVariableCommandTable();
  return s_pInstance;
}

void SetVariableCommandTable::Shutdown() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

void SetVariableCommandTable::ExecuteCommand(const char* key, const char* name,
                                             const char* value) {
  Record* r = Hit(key);
  if (r) (*r->functor)(name, value);
}

GetLocalizableCommandTable* GetLocalizableCommandTable::Instance() {
  if (!s_pInstance) s_pInstance = new GetLocalizableCommandTable();
  return s_pInstance;
}

unsigned short* GetLocalizableCommandTable::ExecuteCommand(const char* key, const char* name) {
  Record* r = Hit(key);
  return r ? (*r->functor)(name) : nullptr;
}
