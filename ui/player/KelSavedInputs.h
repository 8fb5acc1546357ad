// Saved-input checkpoints and the player's random numbers.
//
// While a recording of inputs is played back, the linker attaches newly loaded movies only when
// every movie the recording expects has loaded (CanLinkPendingFiles). The random numbers are an
// MT19937 generator that nothing seeds from outside: every run gives the same sequence.
#pragma once

#include <cstdint>

#include "ui/player/KelGrowableArray.h"
#include "ui/player/KelTargetManagers.h"
#include "ui/player/QvStringC.h"

struct KelFileSavedInputState {
  enum State : int32_t {
    kExpected = 1,
    kLoadedUnexpected = 2,
    kExpectedAndLoaded = 3,
  };
  QvStringC name;
  State state = kExpected;
};

class KelSavedInputCheckpoints : public KelNonGCObject {
 public:
  using State = KelFileSavedInputState::State;
  // The entry of the name: from -> to; absent: appended in `initial`.
  void updateState(const QvStringC& name, State from, State to, State initial);
  void FileLoaded(const QvStringC& name);
  // A movie the recording expects to load.
  void FileExpected(const QvStringC& name);
  bool allStatesAre2(State a, State b) const;
  bool CanLinkPendingFiles() const;
  void AllLinked() { m_states.clear(); }
  int GetCount() const { return m_states.size(); }
  const KelFileSavedInputState& GetAt(int i) const { return m_states[i]; }

 private:
  KelGrowableArray<KelFileSavedInputState> m_states;
};

extern KelSavedInputCheckpoints* gpSavedInputCheckpoints;
// Saved-input recording is on / a recording is being played back.
extern bool gbSavedInputsEnabled;
extern bool gbSavedInputsPlayback;

void KelSeedRand(unsigned seed);
uint32_t KelRand();
