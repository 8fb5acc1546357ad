/*
 * Tracks, by name, which movies an input recording waits for and which have loaded, and draws the
 * player's random numbers. FileExpected and FileLoaded may come in either order for a name; both
 * go through updateState, and linking may go ahead once no entry is merely expected. KelRand hands
 * out tempered words from a shared block of 624 and refills it through KelRandReload when it runs
 * out.
 */
#include "ui/player/KelSavedInputs.h"

KelSavedInputCheckpoints* gpSavedInputCheckpoints = nullptr;
bool gbSavedInputsEnabled = false;
bool gbSavedInputsPlayback = false;

void KelSavedInputCheckpoints::updateState(const QvStringC& name, State from, State to,
                                           State initial) {
  for (int i = 0; i < m_states.size(); ++i) {
    if (!(m_states[i].name == name)) continue;
    // A repeated report finds the state already moved on and changes nothing.
    if (m_states[i].state == from) m_states[i].state = to;
    return;
  }
  m_states.push_back(KelFileSavedInputState{name, initial});
}

void KelSavedInputCheckpoints::FileLoaded(const QvStringC& name) {
  updateState(name, KelFileSavedInputState::kExpected, KelFileSavedInputState::kExpectedAndLoaded,
              KelFileSavedInputState::kLoadedUnexpected);
}

void KelSavedInputCheckpoints::FileExpected(const QvStringC& name) {
  updateState(name, KelFileSavedInputState::kLoadedUnexpected,
              KelFileSavedInputState::kExpectedAndLoaded, KelFileSavedInputState::kExpected);
}

bool KelSavedInputCheckpoints::allStatesAre2(State a, State b) const {
  for (int i = 0; i < m_states.size(); ++i) {
    if (m_states[i].state != a && m_states[i].state != b) return false;
  }
  return true;
}

bool KelSavedInputCheckpoints::CanLinkPendingFiles() const {
  return allStatesAre2(KelFileSavedInputState::kExpectedAndLoaded,
                       KelFileSavedInputState::kLoadedUnexpected);
}

namespace {
constexpr int kRandWords = 624;
constexpr int kRandShift = 397;
uint32_t s_RandState[kRandWords];
uint32_t* s_RandNext = s_RandState;
int s_RandLeft = -1;

uint32_t KelTemper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  return y ^ (y >> 18);
}

uint32_t KelRandReload() {
  // The start value -1 drops to -2 on the first KelRand, so an unseeded generator seeds itself
  // here; after KelSeedRand the count is only -1.
  if (s_RandLeft < -1) KelSeedRand(4357);
  auto mix = [](uint32_t upper, uint32_t lower, uint32_t ahead) {
    const uint32_t y = (upper & 0x80000000u) | (lower & 0x7FFFFFFFu);
    return ahead ^ (y >> 1) ^ ((lower & 1) ? 0x9908B0DFu : 0u);
  };
  // The update must run in place and upwards: from i = 227 the word 397 ahead wraps round to one
  // already renewed.
  for (int i = 0; i < kRandWords; ++i) {
    s_RandState[i] = mix(s_RandState[i], s_RandState[(i + 1) % kRandWords],
                         s_RandState[(i + kRandShift) % kRandWords]);
  }
  s_RandLeft = kRandWords - 1;
  s_RandNext = s_RandState + 1;
  return KelTemper(s_RandState[0]);
}
}  // namespace

void KelSeedRand(unsigned seed) {
  s_RandState[0] = seed | 1u;
  for (int i = 1; i < kRandWords; ++i) s_RandState[i] = s_RandState[i - 1] * 69069u;
  s_RandLeft = 0;
}

uint32_t KelRand() {
  if (--s_RandLeft < 0) return KelRandReload();
  return KelTemper(*s_RandNext++);
}
