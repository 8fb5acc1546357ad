// The person record's save stream and the old person-data numbering that behaviour data uses.
#include <algorithm>
#include <map>

#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconStream.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/objects/RelMatrix.h"
#include "game/simulator/social/SocialManager.h"

namespace {

// Version gates of the record's stream.
constexpr int kNbrStreamOldWordFirst = 30, kNbrStreamOldWordEnd = 106;
constexpr int kNbrStreamLifetimeRewards = 174;
constexpr int kNbrStreamReservedFirst = 95, kNbrStreamReservedLast = 102;
constexpr int kNbrStreamMoodlets = 131;
constexpr int kNbrStreamOldJobsFirst = 136, kNbrStreamOldJobsLast = 139;
constexpr int kNbrStreamSkills = 137;
constexpr int kNbrStreamCareer = 140;
constexpr int kNbrStreamOldTraitsFirst = 141, kNbrStreamOldTraitsLast = 144;
constexpr int kNbrStreamCommodities = 145;
constexpr int kNbrStreamConception = 146;
constexpr int kNbrStreamPartnerBeforeData = 154;
constexpr int kNbrStreamWishes = 160;
constexpr int kNbrStreamSocial = 161;
constexpr int kNbrStreamFamilyTies = 162;
constexpr int kNbrStreamLifetimeHappiness = 189;
constexpr int kNbrStreamInventory = 191;
constexpr int kNbrStreamKnowledge = 209;
constexpr int kNbrStreamBabyFather = 213;
constexpr int kNbrStreamLastAgeUpdate = 214;
// What the old word of versions 30 to 105 holds when written.
constexpr int kNbrStreamOldWordValue = 4;

// The last version of each person-data count, ascending; versions past the last hold them all.
struct NbrStreamDataCount {
  int lastVersion;
  int count;
};
constexpr NbrStreamDataCount kNbrStreamDataCounts[] = {
    {131, 49}, {134, 55}, {135, 57}, {137, 60}, {139, 62}, {144, 63}, {145, 64},
    {147, 67}, {150, 68}, {151, 70}, {152, 72}, {153, 73}, {154, 74}, {156, 76},
    {158, 77}, {163, 79}, {165, 81}, {170, 82}, {173, 83}, {179, 94}, {180, 95},
    {181, 96}, {183, 97}, {184, 98}, {187, 99}, {196, 101}, {197, 102}, {201, 103},
    {203, 105}, {210, 107}, {218, 108}};

// One entry of the job history as saves 136 to 139 kept it (inside a map keyed by career):
// the job level and how the job was left. Read only to be dropped.
struct NbrStreamOldJobHistory {
  short jobLevel = 0;
  signed char leaveType = 0;
  void DoStream(ReconBuffer* stream, int) {
    stream->Recon16(&jobLevel);
    stream->Recon8(&leaveType);
  }
};

// Streams a vector of 16-bit values behind a 32-bit count; reading takes only a count the data
// can hold.
void NbrStreamShortVector(std::vector<int16_t>& values, ReconBuffer* stream) {
  int count = static_cast<int>(values.size());
  stream->Recon32(&count);
  if (stream->IsReading()) {
    if (count < 0 || !stream->CountFits(count)) {
      stream->Fail();
      return;
    }
    values.assign(static_cast<size_t>(count), 0);
  }
  if (count > 0) stream->Recon16(values.data(), count);
}

}  // namespace

// Old index -> record field; -1 where the old field is not the record's.
const int8_t Neighbor::sOldNeighborPersondataIndexArray[kNumOldPersonDataIndices] = {
    -1, -1, 1,  2,  3,  4,  5,  6,  -1, 8,   // 0-9
    9,  10, 11, 12, 13, 14, 15, 16, 17, -1,  // 10-19
    0,  -1, -1, -1, 34, -1, 43, -1, -1, -1,  // 20-29
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 30-39
    -1, -1, -1, -1, -1, -1, 18, 19, 20, 21,  // 40-49
    22, 23, 24, 25, 26, 27, 32, 49, 37, -1,  // 50-59
    38, 40, -1, 35, -1, 39, -1, 41, 44, 36,  // 60-69
    7,  -1, -1, -1, 42, -1, 28, 29, 30, 31,  // 70-79
};

int Neighbor::TranslasteToNewNeighborPersonDataIndex(int oldIndex, bool) {
  if (oldIndex < 0 || oldIndex >= kNumOldPersonDataIndices) return -1;
  return sOldNeighborPersondataIndexArray[oldIndex];
}

int Neighbor::GetPersonDataCountForVersion(int version) {
  for (const NbrStreamDataCount& row : kNbrStreamDataCounts)
    if (version <= row.lastVersion) return row.count;
  return PersistentData::kNumNeighborData;
}

void Neighbor::DoStream(ReconBuffer* buffer, int version) {
  const bool reading = buffer->IsReading();
  if (version >= kNbrStreamOldWordFirst && version < kNbrStreamOldWordEnd) {
    int oldWord = kNbrStreamOldWordValue;
    buffer->Recon32(&oldWord);
  }
  BString shortName(m_shortFileName.c_str());
  buffer->ReconString(shortName);
  if (reading) m_shortFileName = shortName.c_str();
  buffer->Recon32(&m_persistentWord);

  int present = 1;
  buffer->Recon32(&present);
  if (present != 0) {
    if (version == kNbrStreamPartnerBeforeData) buffer->Recon32(&m_familyTies.partner);
    buffer->Recon16(m_personData, GetPersonDataCountForVersion(version));
  }
  buffer->Recon16(&m_id);
  buffer->Recon32(&m_guid);

  if (reading) {
    ObjectFolder* folder = GetObjectFolder();
    m_selector = folder != nullptr ? folder->GetSelectorByGUID(m_guid) : nullptr;
  }
  LifeSpan* span = LifeSpan::GetSingleton();
  const RuqTukDescription* description =
      m_selector != nullptr ? m_selector->GetTukDescription() : nullptr;
  if (description != nullptr && m_personData[PersistentData::kMaximumAge] == 0) {
    if (m_personData[PersistentData::kAgeInDays] == 0)
      m_personData[PersistentData::kAgeInDays] =
          static_cast<short>(description->GetAgeFromDescription(false));
    m_personData[PersistentData::kMaximumAge] = static_cast<short>(span->GetMaximumAge());
  }
  // One setting for the whole town, streamed with every record: the last record read decides.
  span->DoStream(buffer, version);
  InitializeManagers();
  m_relations->DoStream(buffer, version);
  if (version >= kNbrStreamLifetimeRewards) m_lifetimeRewards->DoStream(buffer, version);
  if (version >= kNbrStreamReservedFirst && version <= kNbrStreamReservedLast) {
    int reserved = 0;
    buffer->Recon32(&reserved);
  }
  // PENDING(service row kind): a service person's selector gives its person kind from its service
  // row, whose layout holds no kind yet (a name key, a portrait and a model); the stored kind stays.
  if (version >= kNbrStreamMoodlets) m_moodlets->DoStream(buffer, version);
  if (version >= kNbrStreamOldJobsFirst && version <= kNbrStreamOldJobsLast) {
    std::map<short, NbrStreamOldJobHistory*> oldJobs;
    std::vector<NbrStreamOldJobHistory*> dropped;
    DoPtrMapStream(oldJobs, buffer, version, &dropped);
    for (auto& [career, entry] : oldJobs) delete entry;
    for (NbrStreamOldJobHistory* entry : dropped) delete entry;
  }
  if (version >= kNbrStreamSkills) m_skills->DoStream(buffer, version);
  if (version >= kNbrStreamCareer) m_career->DoStream(buffer, version);
  if (version >= kNbrStreamOldTraitsFirst && version <= kNbrStreamOldTraitsLast) {
    // The old trait list: read, its traits replace the record's; written, the record's traits
    // (in kind order), so that the record reads back as it was.
    Simulation::TraitManager oldTraits;
    if (!reading) {
      std::vector<uint32_t> held;
      GetTraits(held);
      std::sort(held.begin(), held.end());
      oldTraits.SetTraits(held);
    }
    oldTraits.DoStream(buffer, version);
    if (reading && !buffer->Failed()) {
      // Only traits: a kind that is no trait has no place in the list and is not taken.
      std::vector<uint32_t> traits;
      for (uint32_t kind : oldTraits.GetTraits())
        if (Simulation::IsTrait(static_cast<Simulation::CommodityKind>(kind))) traits.push_back(kind);
      CopyTraitsFromTraitList(traits);
    }
  }
  if (version >= kNbrStreamCommodities) m_commodities->DoStream(buffer, version);
  if (version >= kNbrStreamConception) buffer->Recon32(&m_conceptionTime);
  if (version >= kNbrStreamWishes) {
    m_opportunities->DoStream(buffer, version);
    m_wishes->DoStream(buffer, version);
  }
  if (version >= kNbrStreamSocial) m_social->DoStream(buffer, version);
  if (version >= kNbrStreamFamilyTies) m_familyTies.DoStream(buffer, version);
  if (version >= kNbrStreamLifetimeHappiness) buffer->ReconFloat(&m_lifetimeHappiness);
  if (version >= kNbrStreamInventory) m_inventory.DoStream(buffer, version);
  // Books (reading progress and the read-once flags) have no place in the record: they last for
  // the run, and a loaded record starts with none.
  if (version >= kNbrStreamKnowledge) {
    NbrStreamShortVector(m_knownRecipes, buffer);
    NbrStreamShortVector(m_knownCompositions, buffer);
  }
  if (version >= kNbrStreamBabyFather) buffer->Recon32(&m_babyFather);
  if (version >= kNbrStreamLastAgeUpdate) {
    int seconds = m_lastAgeUpdate.GetSecondsSinceEpoch();
    buffer->Recon32(&seconds);
    if (reading) m_lastAgeUpdate = GameTime(seconds);
  }
  if (!reading || buffer->Failed()) return;

  // An age outside the person kind's range is mended.
  const short maximum = static_cast<short>(span->GetMaximumAge());
  m_personData[PersistentData::kMaximumAge] = maximum;
  const int ageType = GetAgeTypeFromTukType(m_personData[PersistentData::kTukType]);
  // Buddies and persons without a kind have no age range: their age stays.
  if (ageType < 0) return;
  const int start = GetStartingAge(static_cast<uint32_t>(ageType));
  const int end = GetEndingAge(static_cast<uint32_t>(ageType));
  const int age = m_personData[PersistentData::kAgeInDays];
  const bool inElderRange = ageType == static_cast<int>(kAgeElder) && end <= age && age <= maximum;
  if (inElderRange || (start <= age && age < end)) return;
  const int fresh = description != nullptr
                        ? description->GetAgeFromDescription(false)
                        : Simulation::RandomUtil::GetInt(start, (start + end) / 2);
  SetNeighborPersonData(PersistentData::kAgeInDays,
                        static_cast<short>(std::min(fresh, static_cast<int>(maximum))));
}
