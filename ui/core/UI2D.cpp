/*
 * Keeps a fixed pool of records on two lists threaded through the same links: a doubly linked used
 * list and a free list that uses only next. Installing takes a record from the free list and
 * removing puts it back, along with the shader references it held. Loading and state changes are
 * not reported back; they advance when GetShader is called, so an entry that nobody draws stays
 * where it was.
 */
#include "ui/core/UI2D.h"

#include <cstring>

#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"

UI2D* UI2D::s_pInstance = nullptr;

namespace {
// The values are positional and must follow the field order of UI2DRecord; a new field needs its
// value at the matching place.
constexpr UI2D::UI2DRecord kUI2DCleared = {nullptr, nullptr, nullptr, 0, 0, nullptr,
                                          nullptr, false,   false,   0, false};
}  // namespace

UI2D* UI2D::Instance() {
  if (!s_pInstance) s_pInstance = new UI2D();
  return s_pInstance;
}

void UI2D::Shutdown() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

UI2D::UI2D() {
  m_records = new UI2DRecord[kRecords];
  for (int i = 0; i < kRecords; ++i) {
    m_records[i] = kUI2DCleared;
    // Chains the whole pool in array order; the last record ends the free list with null.
    m_records[i].next = i + 1 < kRecords ? &m_records[i + 1] : nullptr;
  }
  m_freeHead = &m_records[0];
  m_fallback =
      static_cast<ERShader*>(_shaderman.AddRef(EResourceManager::CalcId("EMPTY"), nullptr, 0));
}

UI2D::~UI2D() {
  // Targets clean up before the registry goes; what is still there gives its references back.
  while (m_usedHead) RemoveEntry(m_usedHead);
  if (m_fallback) _shaderman.DelRef(m_fallback, EResourceManager::kDelRefNormal);
  delete[] m_records;
}

UI2D::UI2DRecord* UI2D::FindEntry(const char* name) {
  if (!name) return nullptr;
  for (UI2DRecord* r = m_usedHead; r; r = r->next) {
    // The pointer test comes first and saves the text comparison when the caller passes the very
    // string it installed.
    if (r->name != name && std::strcmp(r->name, name) != 0) continue;
    if (r != m_usedHead) {
      // r is not the head here, so previous is never null. With A, B, C in the list, finding C
      // makes B the tail and leaves C, A, B.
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

void UI2D::TakeStateShader(UI2DRecord* record) {
  // The id is kept in the record so that RemoveEntry can give back exactly this reference; zero
  // means none was taken.
  record->stateShaderId = record->shader->GetMultiShaderStateID(record->state);
  if (record->stateShaderId != 0) _shaderman.AddRef(record->stateShaderId, nullptr, 0);
}

void UI2D::AddEntry(const char* name, unsigned shaderId, ERShader* shader, const char* owner,
                    int state) {
  // Callers must have checked that a free record exists. Name and owner are stored as pointers, so
  // both strings have to outlive the entry.
  UI2DRecord* record = m_freeHead;
  m_freeHead = record->next;
  *record = kUI2DCleared;
  record->previous = m_usedTail;
  if (m_usedTail) m_usedTail->next = record;
  m_usedTail = record;
  if (!m_usedHead) m_usedHead = record;
  record->name = name;
  record->shaderId = shaderId;
  record->state = state;
  record->owner = owner;
  if (shader) {
    _shaderman.AddRef(shader);
    record->shader = shader;
  } else {
    record->shader = static_cast<ERShader*>(_shaderman.AddRefAsync(shaderId));
    // A null result means the request is still under way, and RemoveEntry then has to release by
    // id because there is no pointer yet.
    record->loading = record->shader == nullptr;
  }
  if (record->shader && record->shader->SupportsMultiShaderStates()) {
    record->stateChangeOutstanding = true;
    record->stateRequested = record->shader->SetShaderASyncForState(state & 0xFF);
    if (record->stateRequested) {
      // If the request was refused, the change stays outstanding with stateRequested false, and
      // GetShader asks again later.
      record->stateChangeOutstanding = record->shader->IsStateChangePending();
    }
    if (!record->stateChangeOutstanding) TakeStateShader(record);
  }
}

void UI2D::RemoveEntry(UI2DRecord* record) {
  if (record->previous) record->previous->next = record->next;
  if (record->next) record->next->previous = record->previous;
  if (m_usedHead == record) m_usedHead = record->next;
  if (m_usedTail == record) m_usedTail = record->previous;
  if (record->stateShaderId != 0) {
    _shaderman.DelRef(record->stateShaderId, EResourceManager::kDelRefNormal);
  }
  if (record->loading) {
    _shaderman.DelRefAsync(record->shaderId, EResourceManager::kDelRefNormal);
  } else if (record->shader) {
    _shaderman.DelRef(record->shader, EResourceManager::kDelRefNormal);
  }
  *record = kUI2DCleared;
  record->next = m_freeHead;
  m_freeHead = record;
}

bool UI2D::InstallEntry(const char* name, unsigned shaderId, const char* owner, int state) {
  // Checked before the old entry is removed, so a refused install leaves the registry unchanged.
  if (!m_freeHead || !name) return false;
  if (UI2DRecord* old = FindEntry(name)) RemoveEntry(old);
  AddEntry(name, shaderId, nullptr, owner, state);
  return true;
}

bool UI2D::InstallEntry(const char* name, ERShader* shader, const char* owner, int state) {
  if (!shader || !m_freeHead || !name) return false;
  if (UI2DRecord* old = FindEntry(name)) RemoveEntry(old);
  AddEntry(name, 0, shader, owner, state);
  return true;
}

bool UI2D::UnInstallEntry(const char* name) {
  UI2DRecord* record = FindEntry(name);
  if (!record) return false;
  RemoveEntry(record);
  return true;
}

bool UI2D::UnInstallAllEntries(const char* owner) {
  bool any = false;
  for (UI2DRecord* r = m_usedHead; r;) {
    // RemoveEntry points next into the free list, so the successor is read beforehand.
    UI2DRecord* next = r->next;
    if (r->owner == owner) {
      RemoveEntry(r);
      any = true;
    }
    r = next;
  }
  return any;
}

ERShader* UI2D::GetShader(const char* name) {
  UI2DRecord* record = FindEntry(name);
  if (!record) return nullptr;
  if (record->loading || !record->shader) {
    auto* resident = static_cast<ERShader*>(_shaderman.GetRef(record->shaderId));
    if (!resident) return m_fallback;
    // The asynchronous request's reference is the record's from here on.
    record->shader = resident;
    if (resident->SupportsMultiShaderStates()) {
      record->stateRequested = resident->SetShaderASyncForState(record->state & 0xFF);
      record->stateChangeOutstanding = true;
    }
    record->loading = false;
  }
  ERShader* shader = record->shader;
  if (record->stateChangeOutstanding) {
    // Asks once more on each draw until the request is accepted, and shows the fallback meanwhile.
    if (!record->stateRequested) {
      record->stateRequested = shader->SetShaderASyncForState(record->state & 0xFF);
      return m_fallback;
    }
    shader->Update(0.0f, 0, 0, 0);
    record->stateChangeOutstanding = shader->IsStateChangePending();
    if (record->stateChangeOutstanding) return m_fallback;
    TakeStateShader(record);
  }
  if (shader->SupportsMultiShaderStates()) {
    // Repeated on every call because another entry may hold the same shader in a different state.
    // Only the low byte counts: a state of 258 asks for 2.
    if (!shader->SetShaderASyncForState(record->state & 0xFF)) return m_fallback;
    shader->Update(0.0f, 0, 0, 0);
    if (shader->GetCurrentGraphicsState() != (record->state & 0xFF)) return m_fallback;
  }
  return shader;
}
