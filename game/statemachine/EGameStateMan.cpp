/*
 * Owns the game modes and passes updates and drawing to the current one, if there is one. AddState
 * hands a mode over, and SetState can then find it by id.
 */
#include "game/statemachine/EGameStateMan.h"

#include "base/memory/QvHeap.h"
#include "game/app/ECheats.h"
#include "game/app/EGlobal.h"

void* EGameState::operator new(size_t size) {
  return MainHeap()->CallocWrapper(1, static_cast<uint32_t>(size), 0);
}

void EGameState::operator delete(void* p) { MainHeap()->Free(p); }

EGameStateMan::~EGameStateMan() {
  // Deletes in reverse order of adding, without the Reset that DeleteAllStates gives the current
  // mode first.
  for (auto mode = m_modes.rbegin(); mode != m_modes.rend(); ++mode) delete *mode;
}

void EGameStateMan::AddState(EGameState* mode) {
  if (mode == nullptr) return;
  m_modes.push_back(mode);
  mode->SetManager(this);
}

void EGameStateMan::SetState(EGameStateId id) {
  EGameState* found = nullptr;
  for (EGameState* mode : m_modes) {
    if (mode->GetState() == id) {
      found = mode;
      break;
    }
  }
  // An unknown id changes nothing. Otherwise the old mode's Reset receives the new id before the
  // new mode's Init, even when both are the same mode.
  if (found == nullptr) return;
  if (m_current != nullptr) m_current->Reset(static_cast<int>(uint32_t(id)));
  m_current = found;
  _globals.SetGameStateId(id);
  found->Init(static_cast<int>(uint32_t(id)));
}

void EGameStateMan::KillState() {
  if (m_current != nullptr) SetState(EGameState::kDummyMode);
}

void EGameStateMan::DeleteAllStates() {
  if (m_current != nullptr) {
    m_current->Reset(0);
    m_current = nullptr;
  }
  while (!m_modes.empty()) {
    delete m_modes.back();
    m_modes.pop_back();
  }
  _globals.Reset();
}

void EGameStateMan::Update() {
  if (_globals.GetCheats() != nullptr) _globals.GetCheats()->Update();
  if (m_current != nullptr) m_current->Update();
}

void EGameStateMan::Draw(ERC* rc) {
  if (m_current != nullptr) m_current->Draw(rc);
}
