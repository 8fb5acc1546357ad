/*
 * Keeps a person's owned rewards as a bit mask and derives from it the factors that slow the fall
 * of needs. Buying runs from the age test through the ownership and price tests to the payment,
 * then sets the bit and applies the factor. Only the mask is streamed; after a read the factors
 * are rebuilt from it. Costs, age rules and custom values come from the shared table.
 */
#include "game/simulator/goals/LifetimeRewardManager.h"

#include <algorithm>

#include "engine/resource/EResourceManager.h"
#include "engine/utility/Localization.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/LifetimeRewardLayout.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/Neighbor.h"

namespace Simulation {

namespace {
// The first save version that keeps the owned rewards.
constexpr int kLifetimeRewardsFirstVersion = 174;

// The rewards that slow the decay of a need, and the need.
struct RewardNeedModifier {
  LifetimeReward reward;
  uint32_t kind;
};
// The factor is the reward's custom value in the table: 0 for rewards 0, 1 and 4, so those needs
// stop falling, and 0.25 for 2 and 3, so they fall at a quarter of the speed.
constexpr RewardNeedModifier kRewardNeedModifiers[] = {
    {0, 0x01000000}, {1, 0x01000003}, {2, 0x01000001}, {3, 0x0100000B}, {4, 0x01000004}};

// The youngest life stage of a reward: 0 child, 1 teen, 2 young adult, 3 adult, 4 elder.
int RewardLifeStage(const Neighbor& person) {
  // The stages are tested from the eldest down, and a person who matches none counts as a child.
  if (person.IsElder()) return 4;
  if (person.IsAdult()) return 3;
  if (person.IsYoungAdult()) return 2;
  if (person.IsTeen()) return 1;
  return 0;
}
}  // namespace

bool LifetimeRewardManager::IsValidReward(LifetimeReward reward) {
  return reward >= 0 && reward < kLifetimeRewardCount;
}

uint32_t LifetimeRewardManager::GetRewardCost(LifetimeReward reward) {
  return IsValidReward(reward) ? kLayoutLifetimeRewards[reward].cost : 0;
}

float LifetimeRewardManager::GetRewardCustomValue(LifetimeReward reward) {
  return IsValidReward(reward) ? kLayoutLifetimeRewards[reward].customValue : 0.0f;
}

uint32_t LifetimeRewardManager::GetRewardIcon(LifetimeReward reward) {
  return IsValidReward(reward) ? kLayoutLifetimeRewards[reward].icon : 0;
}

const unsigned short* LifetimeRewardManager::GetRewardName(LifetimeReward reward) {
  return IsValidReward(reward) ? localization::GetLocalizedString(kLayoutLifetimeRewards[reward].nameKey)
                               : nullptr;
}

const unsigned short* LifetimeRewardManager::GetRewardDescription(LifetimeReward reward) {
  return IsValidReward(reward)
             ? localization::GetLocalizedString(kLayoutLifetimeRewards[reward].descriptionKey)
             : nullptr;
}

float LifetimeRewardManager::GetLowestRewardCost() {
  // The start value lies above every cost in the table, so the first row replaces it; the present
  // rows give 2500.
  uint32_t lowest = 0x7FFFFFFF;
  for (const LifetimeRewardLayout& row : kLayoutLifetimeRewards) lowest = std::min(lowest, row.cost);
  return float(lowest);
}

void LifetimeRewardManager::AddLifetimeReward(LifetimeReward reward) {
  // The limit is the mask width, not the table size: shifting a 32-bit value by 32 or more is
  // undefined. Number 20 would set its bit but has no need factor.
  if (reward < 0 || reward >= kMaskBits) return;
  m_owned |= 1u << reward;
  ChangeCommodityModifiers(reward, true);
}

bool LifetimeRewardManager::IsRewardAgeSuitable(LifetimeReward reward) const {
  // The number is checked before it indexes the table, and the record before it is dereferenced.
  if (!IsValidReward(reward) || m_record == nullptr) return false;
  return RewardLifeStage(*m_record) >= int(kLayoutLifetimeRewards[reward].ageRule);
}

bool LifetimeRewardManager::IsRewardAvailable(LifetimeReward reward) const {
  // Passing this test also proves that the number is in the table and m_record is not null, which
  // the lines below rely on.
  if (!IsRewardAgeSuitable(reward)) return false;
  if (HasLifetimeReward(reward) && kLayoutLifetimeRewards[reward].available == 0) return false;
  return float(GetRewardCost(reward)) < m_record->GetLifetimeHappinessScore();
}

bool LifetimeRewardManager::BuyLifetimeReward(LifetimeReward reward) {
  if (!IsRewardAvailable(reward)) return false;
  // The price test was strict, so the score stays above zero: 2501 less 2500 leaves 1.
  m_record->SetLifetimeHappinessScore(m_record->GetLifetimeHappinessScore() -
                                      float(GetRewardCost(reward)));
  AddLifetimeReward(reward);
  return true;
}

void LifetimeRewardManager::SetModifiers(LifetimeReward reward, bool add, bool applyNow) {
  for (const RewardNeedModifier& m : kRewardNeedModifiers) {
    if (m.reward != reward) continue;
    // The factor is stored before the need is updated below, so that the update can already see
    // it.
    m_modifiers[m.kind] = add ? GetRewardCustomValue(reward) : 1.0f;
    CommodityManager* needs = m_record != nullptr ? m_record->GetCommodityManager() : nullptr;
    // Buying asks for the immediate update; rebuilding after a load does not, because it would
    // apply the factor to the saved value a second time.
    if (add && applyNow && needs != nullptr) {
      const auto kind = static_cast<CommodityKind>(m.kind);
      needs->UpdateCommodity(kind, needs->GetCommodity(kind), true);
    }
  }
}

void LifetimeRewardManager::ChangeCommodityModifiers(LifetimeReward reward, bool add) {
  SetModifiers(reward, add, true);
}

void LifetimeRewardManager::UpdateCommodityModifiers() {
  for (const RewardNeedModifier& m : kRewardNeedModifiers)
    if (HasLifetimeReward(m.reward)) SetModifiers(m.reward, true, false);
}

float LifetimeRewardManager::GetCommodityModifier(uint32_t kind, float delta) const {
  // A change of zero is treated like a rise and is not scaled.
  if (delta >= 0.0f) return 1.0f;
  const auto found = m_modifiers.find(kind);
  return found != m_modifiers.end() ? found->second : 1.0f;
}

void LifetimeRewardManager::DoStream(ReconBuffer* stream, int version) {
  // An older save has no mask to read, so the stream position and the owned rewards stay as they
  // are.
  if (version < kLifetimeRewardsFirstVersion) return;
  stream->Recon32(&m_owned);
  // Factors are rebuilt only after a successful read; writing leaves them alone.
  if (stream->IsReading() && !stream->Failed()) UpdateCommodityModifiers();
}

}  // namespace Simulation
