// What a passive influence (a fireplace warming, a stereo playing, a painter at work) does to the
// persons around it, per influence id and, within one influence, per trait of the person who feels
// it (trait 0: the default effect). Read once at start-up from "PassiveInfluenceData" of the
// objects database.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/BE.h"
#include "base/VECTOR.h"
#include "game/simulator/needs/MoodletNames.h"
#include "game/simulator/needs/Skills.h"

class ERQuickdata;

namespace Simulation {

// One 28-byte row of "PassiveInfluenceData" as it lies in the image.
struct PassiveInfluenceData {
  BE<uint16_t> id;
  uint8_t unused2[6];
  uint8_t animation;  // kept only when below 5
  uint8_t unused9[3];
  VECTOR<uint8_t> moodlets;     // pairs: moodlet name, origin
  VECTOR<BE<uint16_t>> topics;  // conversation topics
  BE<uint32_t> trait;           // the trait the effect holds for, or 0
  uint8_t skill;
  uint8_t unused25;
  BE<uint16_t> skillPoints;
};
static_assert(sizeof(PassiveInfluenceData) == 28);

struct PassiveInfluenceEffect {
  int8_t animation = 0;
  std::vector<Moodlets::MoodletWithOrigin> moodlets;
  std::vector<uint16_t> topics;  // conversation topic names
  Skills::SkillIncrement skillIncrement;
};

struct PassiveInfluenceEntry {
  // By trait kind; key 0 is the default effect.
  std::unordered_map<uint32_t, PassiveInfluenceEffect> effects;
};

class PassiveInfluenceTuning {
 public:
  static PassiveInfluenceTuning* GetInstance();

  // Reads the table (nothing when it is missing). Rows whose trait is neither a trait code nor 0
  // are skipped, as are rows whose lists do not lie inside the image.
  void Initialize(const ERQuickdata* objectsDatabase);
  void Clear() { m_entries.clear(); }
  const PassiveInfluenceEntry* GetPassiveInfluenceEntry(unsigned short id) const;
  // Fills one effect from one row: later rows overwrite the animation and skill increment and
  // append moodlets and topics.
  static void InitializeInfluenceEffect(const PassiveInfluenceData& row,
                                        PassiveInfluenceEffect& effect);

 private:
  std::unordered_map<uint16_t, PassiveInfluenceEntry> m_entries;
};

}  // namespace Simulation
