/*
 * Turns the rows of the "PassiveInfluenceData" table into effects that are looked up by influence
 * id and then by trait. Initialize filters the rows and hands each one that passes to
 * InitializeInfluenceEffect, which merges it into the effect for its id and trait. Initialize does
 * not clear the entries, so a second load without Clear appends the moodlets and topics again.
 */
#include "game/simulator/needs/PassiveInfluenceTuning.h"

#include "engine/resource/ERQuickdata.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "platform/os/os.h"

namespace Simulation {

PassiveInfluenceTuning* PassiveInfluenceTuning::GetInstance() {
  static PassiveInfluenceTuning s_instance;
  return &s_instance;
}

void PassiveInfluenceTuning::Initialize(const ERQuickdata* objectsDatabase) {
  const ERQTable<PassiveInfluenceData>* table = nullptr;
  if (objectsDatabase == nullptr ||
      !objectsDatabase->GetTable<PassiveInfluenceData>("PassiveInfluenceData", &table)) {
    return;
  }
  const QuickdataRows<PassiveInfluenceData> rows(*objectsDatabase, table);
  for (int i = 0; i < rows.Count(); ++i) {
    const PassiveInfluenceData& row = rows[i];
    const uint32_t trait = row.trait;
    if (trait != 0 && !IsTrait(static_cast<CommodityKind>(trait))) continue;
    if (!VectorInImage(*objectsDatabase, row.moodlets) ||
        !VectorInImage(*objectsDatabase, row.topics)) {
      OSReport("PassiveInfluenceData: row %d has a list outside the image\n", i);
      continue;
    }
    // Both index operators create what is missing, so an id gets an entry only once one of its
    // rows has passed the checks above.
    InitializeInfluenceEffect(row, m_entries[row.id].effects[trait]);
  }
}

const PassiveInfluenceEntry* PassiveInfluenceTuning::GetPassiveInfluenceEntry(
    unsigned short id) const {
  auto found = m_entries.find(id);
  return found == m_entries.end() ? nullptr : &found->second;
}

void PassiveInfluenceTuning::InitializeInfluenceEffect(const PassiveInfluenceData& row,
                                                       PassiveInfluenceEffect& effect) {
  if (row.animation < 5) effect.animation = static_cast<int8_t>(row.animation);
  const uint32_t bytes = row.moodlets.size();
  // An odd number of bytes cannot be pairs, so the moodlets are dropped while the topics and the
  // skill are still read.
  if (bytes % 2 == 0) {
    for (uint32_t i = 0; i < bytes; i += 2) {
      const uint8_t name = row.moodlets[i];
      const uint8_t origin = row.moodlets[i + 1];
      // Pairs already added stay, but the topics and the skill below are not reached.
      if (name >= Moodlets::kMoodletCount || origin >= 171) return;  // ends this effect's filling
      effect.moodlets.push_back(
          {static_cast<Moodlets::MoodletNames>(name), static_cast<Moodlets::Origin>(origin)});
    }
  }
  for (uint32_t i = 0; i < row.topics.size(); ++i) {
    const uint16_t topic = row.topics[i];
    if (topic >= 1 && topic <= 254) effect.topics.push_back(topic);
  }
  effect.skillIncrement.skill = static_cast<Skills::SkillNames>(row.skill);
  effect.skillIncrement.amount = row.skillPoints;
}

}  // namespace Simulation
