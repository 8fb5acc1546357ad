/*
 * Turns learning points into skill levels and announces each rise. Rows are read once from the
 * quick-data image into a shared table; a manager built afterwards hands its fourteen skills their
 * row pointers, so the table must exist before the first manager. Points enter through the
 * manager, pass the age and maximum checks, are multiplied and capped, and only then is the level
 * compared with the one before to raise events, wishes, notices and topics. The level is not
 * stored but worked out from the points, so points are the only progress that is saved.
 */
#include "game/simulator/needs/Skills.h"

#include <algorithm>

#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/social/SocialManager.h"

namespace Simulation::Skills {

// Holds pointers into the loaded image, not copies, so the image must stay loaded as long as the
// table or a skill built from it is in use.
std::map<SkillNames, const SkillsData*> SkillManager::smSkillData;
// Says that a parse was attempted, not that it found rows.
bool SkillManager::mSkillDataInitialized = false;

namespace {

constexpr Events::EventID kSkillLevelEvent = 32;
// The lifetime reward that makes skills come faster.
constexpr int kFastLearnerReward = 5;
constexpr Events::EventID kAthleticMasteryEvent = 46;

// Without an event bus nothing is sent; without an owner the event goes out with a null object.
void NotifySkillEvent(Neighbor* owner, Events::EventID id, unsigned int type) {
  if (Events::EventManager* bus = GetEventManager())
    bus->Notify(id, type, owner != nullptr ? owner->GetPersonObject() : nullptr);
}

}  // namespace

// ---- Skill ----------------------------------------------------------------------------------

SkillNames Skill::GetSkillID() const {
  return m_data == nullptr ? kNoSkill : static_cast<SkillNames>(m_data->skill);
}

bool Skill::IsBoostByLogicSkill() const { return m_data != nullptr && m_data->boostedByLogic; }

int Skill::GetMaximumLevel() const {
  // Without a row the maximum reads 10 although the level stays 0.
  if (m_data == nullptr) return 10;
  if (m_owner != nullptr && m_owner->GetTukType() == Neighbor::kChild) return m_data->childMaxLevel;
  return m_data->maxLevel;
}

// Fills all ten entries whatever the maximum; past maxLevel the sum just repeats. Steps of 100,
// 200 and 300 with a maximum of 3 give 100, 300, 600, 600 and so on, which is why the last entry
// can serve as the cap on points.
void Skill::GetAccumulatedLevelPoints(unsigned* totals, unsigned char maxLevel) const {
  unsigned sum = 0;
  for (int k = 0; k < 10; ++k) {
    if (m_data != nullptr && k < maxLevel) sum += m_data->levelPoints[k];
    totals[k] = sum;
  }
}

int Skill::GetCurrentLevel() const {
  if (m_data == nullptr) return 0;
  const int max = GetMaximumLevel();
  unsigned totals[10];
  GetAccumulatedLevelPoints(totals, static_cast<unsigned char>(max));
  // Searched from the top, so the first total reached is the highest level. Level k needs totals[k
  // - 1]; with totals 100, 300, 600, 299 points give level 1 and 300 give level 2. The parser's
  // limit of 10 on the maximum keeps the index inside the array.
  for (int k = max; k >= 1; --k) {
    if (static_cast<float>(totals[k - 1]) <= m_points) return k;
  }
  return 0;
}

int Skill::GetCurrentLevelProgress() const {
  if (m_data == nullptr) return 0;
  const int max = GetMaximumLevel();
  const int level = GetCurrentLevel();
  if (level >= max) return 0;
  unsigned totals[10];
  GetAccumulatedLevelPoints(totals, static_cast<unsigned char>(max));
  // The total at index level belongs to the next level, and the check above keeps it below the
  // maximum. With totals 100 and 300, 299 points are level 1 and (299 - 100) * 100 / 200 = 99
  // percent.
  const int64_t next = totals[level];
  const int64_t points = static_cast<int64_t>(m_points);
  const int64_t base = level == 0 ? 0 : totals[level - 1];
  const int64_t span = next - base;
  // A next level that costs nothing would divide by zero below.
  if (span <= 0) return 0;
  return static_cast<int>((points - base) * 100 / span);
}

float Skill::ComputeMultiplier() const {
  // A sum, not a product: the skill's own bonus starts at 0 and the manager's overall multiplier
  // at 1, so an untouched skill learns at 1.0 and a bonus of 0.5 makes it 1.5.
  float multiplier = m_multiplierBonus;
  const SkillManager* manager = m_owner != nullptr ? m_owner->GetSkillManager() : nullptr;
  if (manager != nullptr) {
    multiplier += manager->GetOverallSkillMultiplier();
    // Logic at level 6 adds 0.025 * 6 = 0.15. This reads logic's level, not its multiplier, so it
    // cannot recurse.
    if (IsBoostByLogicSkill()) multiplier += 0.025f * float(manager->GetCurrentLevel(kLogic));
  }
  // The fast learner's reward adds its custom value.
  const LifetimeRewardManager* rewards =
      m_owner != nullptr ? m_owner->GetLifetimeRewardManager() : nullptr;
  if (rewards != nullptr && rewards->HasLifetimeReward(kFastLearnerReward))
    multiplier += LifetimeRewardManager::GetRewardCustomValue(kFastLearnerReward);
  return multiplier;
}

namespace {
// The game's selected person, or null before a game runs.
cXObject* SelectedPerson() {
  GameFlowService* flow = GetGameFlowService();
  return flow != nullptr ? flow->GetSelectedPerson() : nullptr;
}
}  // namespace

void Skill::AddSkillPoints(float amount, bool applyMultiplier, bool showProgress) {
  const uint32_t ageType = m_owner != nullptr ? m_owner->GetAgeType() : 0;
  // Also stops a skill without a row, which has no age bits, and one without an owner, whose age
  // type counts as 0.
  if ((GetAvailableAgeGroup() & ageType) == 0) return;
  // Taken before the points change, as the later steps tell a rise by comparing with it.
  const int before = GetCurrentLevel();
  if (before >= GetMaximumLevel()) return;
  // The selected person's first points in a skill show the skills tutorial.
  cXObject* const person = m_owner != nullptr ? m_owner->GetPerson() : nullptr;
  // The null test matters: with no live person and nobody selected, the two pointers would
  // otherwise match.
  const bool isSelected = person != nullptr && person == SelectedPerson();
  // Must run before the points are added, since zero points is what marks the first gain.
  if (m_points == 0.0f && isSelected) {
    const LifeEventScreens& screens = GetLifeEventScreens();
    if (screens.showTutorial != nullptr) screens.showTutorial(19, "tutorial.skills", false);
  }
  const float pointsBefore = m_points;
  m_points += amount * (applyMultiplier ? ComputeMultiplier() : 1.0f);
  // Sent before the level-up notices, so wishes hear of the gain first and the new level second.
  WishNotify(static_cast<unsigned char>(before));
  if (m_data != nullptr) {
    unsigned totals[10];
    GetAccumulatedLevelPoints(totals, static_cast<unsigned char>(GetMaximumLevel()));
    const float top = static_cast<float>(totals[9]);
    // Keeps points between zero and the total for the owner's maximum level, so nothing is banked
    // beyond it.
    m_points = std::clamp(m_points, 0.0f, top);
  }
  // Compared after the cap, so the progress tree runs only when points really rose.
  if (showProgress && m_points > pointsBefore && isSelected) {
    short args[4] = {short(GetSkillID()), 0, 0, 0};
    person->RunTree(person->GetBehavior(), 0, "Skill - Show Progress", args);
  }
  UpdateOnSkillIncrease(static_cast<unsigned char>(before));
}

void Skill::UpdateOnSkillIncrease(unsigned char before) {
  const int level = GetCurrentLevel();
  // One call announces one rise, even across several levels: going from 0 to 3 sends a single
  // level event, and the notice names level 3.
  if (level <= before) return;
  const SkillNames code = GetSkillID();
  NotifySkillEvent(m_owner, kSkillLevelEvent, static_cast<unsigned int>(code));
  if (level >= 10 && code == kAthletic) NotifySkillEvent(m_owner, kAthleticMasteryEvent, 0);
  if (m_owner != nullptr && code == kGuitar) m_owner->UpdateCompositionKnowledge();
  if (m_owner != nullptr && code == kCooking) m_owner->UpdateRecipeKnowledge();
  ShowLevelUp(level);
  AddSkillTopic(before == 0, code);
  WishNotifySkillUp(before, static_cast<unsigned char>(level));
}

// A shown skill of the selected household tells the player of the new level: the selected
// person's first level shows the skill-unlocked tutorial, and the person's object runs the
// level-up notification tree with the skill and the level.
void Skill::ShowLevelUp(int level) {
  if (m_owner == nullptr || m_data == nullptr || m_data->category[kHiddenCategory]) return;
  cXObject* selected = SelectedPerson();
  const Neighbor* selectedRecord = selected != nullptr ? selected->GetNeighbor() : nullptr;
  if (!m_owner->LivesInSameHome(selectedRecord)) return;
  cXObject* person = m_owner->GetPerson();
  const LifeEventScreens& screens = GetLifeEventScreens();
  if (level == 1 && person != nullptr && person == selected && screens.showTutorial != nullptr)
    screens.showTutorial(20, "tutorial.skillunlocked", false);
  if (person == nullptr) return;
  short args[4] = {short(GetSkillID()), short(level), 0, 0};
  person->RunTree(person->GetBehavior(), 0, gkSkillupTNSTreeName, args);
}

namespace {
Simulation::WishesManager* OwnersWishes(Neighbor* owner) {
  return owner != nullptr ? owner->GetWishesManager() : nullptr;
}
}  // namespace

// Wishes name a skill by its code plus one (0 is "any skill").
void Skill::WishNotify(unsigned char before) {
  Simulation::WishesManager* wishes = OwnersWishes(m_owner);
  // Gains made while still at level 0 are not reported; the first level has its own notification.
  if (wishes == nullptr || before == 0) return;
  wishes->Notify(35230, int(GetSkillID()) + 1);
}

void Skill::WishNotifySkillUp(unsigned char before, unsigned char now) {
  Simulation::WishesManager* wishes = OwnersWishes(m_owner);
  if (wishes == nullptr) return;
  const int skill = int(GetSkillID()) + 1;
  // The level before decides between first and further level, so a jump from 0 to 3 counts as a
  // first level only. The level reached follows in the next notification.
  wishes->Notify(before == 0 ? 23847 : 45135, skill);
  wishes->Notify(62317, skill, now);
  if (now >= 10) wishes->Notify(24784, skill);
}

void Skill::AddSkillTopic(bool firstLevel, SkillNames skill) {
  // On the first level athletic adds topic 36, cooking 141, fishing 142; on any level painting
  // 33, writing 34, guitar 35, charisma 190.
  uint16_t topic = 0;
  switch (skill) {
    case kAthletic: topic = firstLevel ? 36 : 0; break;
    case kCooking: topic = firstLevel ? 141 : 0; break;
    case kFishing: topic = firstLevel ? 142 : 0; break;
    case kPainting: topic = 33; break;
    case kWriting: topic = 34; break;
    case kGuitar: topic = 35; break;
    case kCharisma: topic = 190; break;
    default: break;
  }
  Socializing::SocialManager* social = m_owner != nullptr ? m_owner->GetSocialManager() : nullptr;
  // Topic 0 stands for no topic, as for a later level of cooking.
  if (topic != 0 && social != nullptr) social->AddTopic(topic);
}

uint32_t Skill::GetCategory() const {
  if (m_data == nullptr) return 0;
  uint32_t bits = 0;
  // Flag i becomes bit i, so flags 0 and 5 give 1 + 32 = 33.
  for (int i = 0; i < 7; ++i)
    if (m_data->category[i]) bits |= 1u << i;
  return bits;
}

uint32_t Skill::GetAvailableAgeGroup() const {
  if (m_data == nullptr) return 0;
  uint32_t bits = 0;
  // Shifting from the child bit relies on the age-type bits following the order of the row's
  // flags.
  for (int i = 0; i < 5; ++i)
    if (m_data->ageGroups[i]) bits |= Neighbor::kAgeChild << i;
  return bits;
}

void Skill::DoStream(ReconBuffer* b, int version) {
  (void)version;
  // The level needs no field of its own, and no level-up is announced on loading.
  b->ReconFloat(&m_points);
}

// ---- SkillManager -----------------------------------------------------------------------------

SkillManager::SkillManager(Neighbor* owner) : m_owner(owner) {
  for (int i = 0; i < kSkillCount; ++i)
    m_skills[i] = new Skill(owner, GetSkillQData(static_cast<SkillNames>(i)));
}

SkillManager::~SkillManager() {
  for (Skill* s : m_skills) delete s;
}

void SkillManager::CreateSkillTable(const ERQuickdata* objectsDatabase) {
  ParseSkillData(objectsDatabase);
}

void SkillManager::ParseSkillData(const ERQuickdata* objectsDatabase) {
  if (mSkillDataInitialized) return;
  // Set before the table is looked up, so a failed attempt is not repeated until the table is
  // destroyed.
  mSkillDataInitialized = true;
  const ERQTable<SkillsData>* table = nullptr;
  if (objectsDatabase == nullptr || !objectsDatabase->GetTable<SkillsData>("SkillsData", &table))
    return;
  const QuickdataRows<SkillsData> rows(*objectsDatabase, table);
  for (int i = 0; i < rows.Count(); ++i) {
    const SkillsData& row = rows[i];
    // A maximum above 10 would index past the ten level steps, and a code of 14 or more has no
    // slot in a manager.
    if (row.skill >= kSkillCount || row.maxLevel > 10 || row.childMaxLevel > row.maxLevel) continue;
    smSkillData.emplace(static_cast<SkillNames>(row.skill), &row);  // the first row of a code wins
  }
}

void SkillManager::DestroySkillTable() {
  // Clearing the flag lets the next create call parse again. Skills already built keep the row
  // pointers they were given.
  mSkillDataInitialized = false;
  smSkillData.clear();
}

const SkillsData* SkillManager::GetSkillQData(SkillNames skill) {
  auto found = smSkillData.find(skill);
  return found == smSkillData.end() ? nullptr : found->second;
}

void SkillManager::AddSkillPoints(SkillNames skill, float points, bool applyMultiplier,
                                  bool showProgress) {
  // Codes outside 0 to 13, such as kNoSkill, are ignored.
  if (InRange(skill)) m_skills[skill]->AddSkillPoints(points, applyMultiplier, showProgress);
}

int SkillManager::GetCurrentLevel(SkillNames skill) const {
  return InRange(skill) ? m_skills[skill]->GetCurrentLevel() : 0;
}

int SkillManager::GetMaximumLevel(SkillNames skill) const {
  return InRange(skill) ? m_skills[skill]->GetMaximumLevel() : 10;
}

int SkillManager::GetCurrentLevelProgress(SkillNames skill) const {
  return InRange(skill) ? m_skills[skill]->GetCurrentLevelProgress() : 0;
}

uint32_t SkillManager::GetCategory(SkillNames skill) const {
  return InRange(skill) ? m_skills[skill]->GetCategory() : 0;
}

uint32_t SkillManager::GetAvailableAgeGroup(SkillNames skill) const {
  return InRange(skill) ? m_skills[skill]->GetAvailableAgeGroup() : 0;
}

Skill* SkillManager::GetSkill(SkillNames skill) const {
  return InRange(skill) ? m_skills[skill] : nullptr;
}

int SkillManager::GetNumberOfSkillsPocessed() const {
  int count = 0;
  for (const Skill* s : m_skills) count += s->GetCurrentLevel() > 0;
  return count;
}

bool SkillManager::CanTakeClass(SkillNames skill) const {
  if (!InRange(skill) || m_owner == nullptr) return false;
  // The same age test that adding points makes, without looking at the level.
  return (m_skills[skill]->GetAvailableAgeGroup() & m_owner->GetAgeType()) != 0;
}

void SkillManager::ChangeSkillMultiplier(SkillNames skill, float amount) {
  if (InRange(skill)) m_skills[skill]->ChangeSkillMultiplier(amount);
}

bool SkillManager::GetSkillData(SkillNames skill, short selector, short* out) const {
  int value = 0;
  bool known = true;
  switch (selector) {
    case 0:
      value = static_cast<int>(GetAvailableAgeGroup(skill));
      break;
    case 1:
      value = GetCurrentLevel(skill);
      break;
    case 2:
      value = GetCurrentLevelProgress(skill);
      break;
    case 3:
      value = GetMaximumLevel(skill);
      break;
    case 4:
      value = static_cast<int>(GetCategory(skill));
      break;
    default:
      known = false;
      break;
  }
  // An unknown selector still writes 0, so the caller must look at the result to tell it from a
  // real 0.
  if (out != nullptr) *out = static_cast<short>(value);
  return known;
}

void SkillManager::HandlePassiveSkillIncrements(const std::vector<SkillIncrement>& increments,
                                                float factor) {
  // The learning multiplier applies on top of the factor: 10 points at factor 2 and multiplier 1.5
  // add 30. Entries with kNoSkill fall out at the range check.
  for (const SkillIncrement& inc : increments)
    AddSkillPoints(inc.skill, float(inc.amount) * factor, true, true);
}

void SkillManager::DoStream(ReconBuffer* b, int version) {
  DoStreamSkills(b, version, kSkillCount);
  // Records before version 172 end after the points and carry no flag map.
  if (version < 172) return;
  // When writing this is the size to store; when reading it is overwritten by the stored count.
  int count = static_cast<int>(m_skillFlags.size());
  b->Recon32(&count);
  if (b->IsReading()) {
    // A count the remaining data cannot hold fails the load.
    if (count < 0 || !b->CountFits(count)) {
      b->Fail();
      return;
    }
    for (int i = 0; i < count && !b->Failed(); ++i) {
      int code = 0;
      bool flag = false;
      b->Recon32(&code);
      b->ReconBool(&flag);
      // Checked again after both reads, so an entry cut short is not stored.
      if (!b->Failed()) m_skillFlags[static_cast<SkillNames>(code)] = flag;
    }
    return;
  }
  for (auto& [code, flag] : m_skillFlags) {
    // Map keys are const, so the code is streamed through a copy.
    int value = code;
    b->Recon32(&value);
    b->ReconBool(&flag);
  }
}

void SkillManager::DoStreamSkills(ReconBuffer* b, int version, int count) {
  // Before version 137 no points are streamed, so the skills keep the values they have.
  if (version < 137) return;
  for (int i = 0; i < count && i < kSkillCount; ++i) m_skills[i]->DoStream(b, version);
}

}  // namespace Simulation::Skills
