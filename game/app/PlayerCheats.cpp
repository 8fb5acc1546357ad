/*
 * Runs each press through Capture, which filters it, clears the ring if a purge is due, stores it
 * at m_position, tests the cheats and only then advances. During matching m_position is therefore
 * the newest press; between calls it is the slot the next press will take. Zero marks both an
 * empty slot and the end of a short sequence.
 */
#include "game/app/PlayerCheats.h"

#include "engine/ngc/EController.h"
#include "game/app/EGlobal.h"


void PlayerCheats::PurgeBtnMemory() {
  m_purge = false;
  m_position = 0;
  for (uint16_t& press : m_presses) press = 0;
}

uint16_t PlayerCheats::CreateBtnMask() const {
  uint16_t mask = 0;
  for (uint16_t press : m_presses) mask |= press;
  return mask;
}

bool PlayerCheats::IsSingleButton(uint16_t mask) const {
  // Clearing the lowest set bit leaves zero only when one bit was set: 0x0101 becomes 0x0100, so
  // two buttons fail.
  return mask != 0 && (mask & (mask - 1)) == 0;
}

int PlayerCheats::GetNextIndex(int& index) const {
  index = (index + 1) % kPressCount;
  return index;
}

bool PlayerCheats::MatchesFrom(int cheat, int start) const {
  // The sequence must run from the start slot up to the newest press and end there: a walk that
  // went on past the newest press would pair the sequence's end with older presses.
  int slot = start;
  for (int k = 0; k < kPressCount; ++k) {
    const uint16_t entry = _globals.GetPlayerCheatsSequence(cheat, k);
    if (entry == 0 || m_presses[slot] != entry) return false;
    if (slot == m_position) {
      return k + 1 == kPressCount || _globals.GetPlayerCheatsSequence(cheat, k + 1) == 0;
    }
    GetNextIndex(slot);
  }
  return false;
}

bool PlayerCheats::Capture(EController* controller) {
  if (controller == nullptr) return false;
  const uint16_t pressed =
      static_cast<uint16_t>(controller->GetBtnPressedMask(EController::kNoFilter) & 0xFFFFu);
  if (!IsSingleButton(pressed) || (pressed & _globals.GetAllPlayerCheatsMask()) == 0) {
    // Only noted here: the old presses stay readable until the next accepted press purges them.
    m_purge = true;
    return false;
  }
  const float now = static_cast<float>(m_clock.GetSec() * 1000.0);
  // Compared before m_lastPressTime is overwritten; a gap of exactly 1000 ms already purges.
  if (now - m_lastPressTime >= kMaxPauseMs) m_purge = true;
  m_lastPressTime = now;
  if (m_purge) PurgeBtnMemory();
  m_presses[m_position] = pressed;

  bool completed = false;
  const uint16_t stored = CreateBtnMask();
  for (int cheat = 0; cheat < EGlobal::kPlayerCheatCount; ++cheat) {
    const uint16_t buttons = _globals.GetPlayerCheatsMask(cheat);
    if ((stored & buttons) != buttons) continue;
    if (_globals.GetPlayerCheatsSequence(cheat, 0) == 0) continue;
    // Every slot but the newest may start the sequence, oldest first.
    int start = m_position;
    // For a given sequence only one start can end on the newest press, so one press toggles a
    // cheat at most once.
    for (int tries = 0; tries < kPressCount - 1; ++tries) {
      GetNextIndex(start);
      if (m_presses[start] == 0) continue;
      if (MatchesFrom(cheat, start)) {
        _globals.TogglePlayerCheat(cheat);
        completed = true;
      }
    }
  }
  if (completed) {
    PurgeBtnMemory();
    return true;
  }
  GetNextIndex(m_position);
  return false;
}
