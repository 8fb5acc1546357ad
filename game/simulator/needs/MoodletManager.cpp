#include "game/simulator/needs/MoodletManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconStream.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "platform/libc/libc.h"
#include "platform/os/os.h"

namespace Simulation::Moodlets {

namespace {

// One 84-byte row of "MoodletsData" as it lies in the image.
struct MoodletsDataRow {
  uint8_t guid;
  uint8_t pad1[3];
  BE<uint32_t> nameKey;
  BE<uint32_t> descriptionKey;
  BE<uint32_t> helpTextKey;
  BE<uint32_t> firstPersonTextKey;
  uint8_t category;
  uint8_t permanent;
  uint8_t pad22[6];
  uint8_t axis;
  uint8_t polarity;
  uint8_t pad30[2];
  BE<int32_t> effectValue;
  BE<int32_t> delay;    // game minutes
  BE<int32_t> timeout;  // game minutes, -1 for none
  uint8_t pad44[4];
  uint8_t attemptAutoSolve;
  uint8_t pad49[3];
  BE<int32_t> solveTime;
  uint8_t pad56;
  uint8_t extreme;
  uint8_t pad58[2];
  RelPtr<const char> facialIdle;
  BE<uint16_t> increasedEffectiveness;
  BE<uint16_t> reducedEffectiveness;
  uint8_t pad68[4];
  BE<uint32_t> shader;
  BE<int32_t> topic;
  uint8_t showBalloon;
  uint8_t pad81[3];
};
static_assert(sizeof(MoodletsDataRow) == 84);
static_assert(offsetof(MoodletsDataRow, facialIdle) == 60);
static_assert(offsetof(MoodletsDataRow, shader) == 72);

constexpr Events::EventID kMoodletAddedEvent = 43;
constexpr uint32_t kTraitNegativeOnAxisTwoA = 0x11000026;
constexpr uint32_t kTraitNegativeOnAxisTwoB = 0x11000029;
constexpr int kNoTimedSource = -9999999;

// The row's text, or null when it does not lie whole inside the image.

void FillFromRow(Moodlet* type, const MoodletsDataRow& row, const ERQuickdata& db, int index) {
  type->MoodletGuid(MoodletNames(row.guid));
  type->MoodletNameKey(row.nameKey);
  type->DescriptionKey(row.descriptionKey);
  type->HelpTextKey(row.helpTextKey);
  type->FirstPersonTextKey(row.firstPersonTextKey);
  type->SetMoodletCategory(row.category);
  type->PermaMoodlet(row.permanent == 1);
  type->AxisEffected(row.axis);
  type->PolarityOverride(Polarity(row.polarity));
  type->EffectValue(row.effectValue);
  type->DelayTimer(row.delay);
  const int32_t timeout = row.timeout;
  type->TimeoutTukMinutes(timeout == Moodlet::kNoMoodletTimeout ? timeout
                                                                : MinutesToSeconds(timeout));
  type->AttemptAutoSolve(row.attemptAutoSolve == 1);
  type->SolveTime(row.solveTime);
  type->IsExtreme(row.extreme == 1);
  if (row.facialIdle) {
    const char* idle = TextInImage(db, row.facialIdle.get());
    if (idle == nullptr)
      OSReport("MoodletsData: row %d has a facial idle outside the image\n", index);
    type->AddFacialIdle(idle);
  } else {
    type->AddFacialIdle(nullptr);
  }
  type->SetTopic(row.topic);
  type->SetIncreasedEffectiveness(row.increasedEffectiveness);
  type->SetReducedEffectiveness(row.reducedEffectiveness);
  type->Shader(row.shader);
  type->ShowBalloon(row.showBalloon == 1);
}

void DestroyEntry(MoodletInstance* prototype) {
  if (prototype == nullptr) return;
  delete prototype->GetMoodlet();
  delete prototype;
}

}  // namespace

MoodletManager::MoodletDictionary* MoodletManager::smDictionary = nullptr;
bool MoodletManager::mDataInitialized = false;

// --- the moodlet table ---

void MoodletManager::CreateMoodletTable(const ERQuickdata* objectsDatabase) {
  ParseMoodletData(objectsDatabase);
}

void MoodletManager::ParseMoodletData(const ERQuickdata* objectsDatabase) {
  if (mDataInitialized) return;
  if (smDictionary == nullptr) smDictionary = new MoodletDictionary();
  const ERQTable<MoodletsDataRow>* table = nullptr;
  if (objectsDatabase == nullptr ||
      !objectsDatabase->GetTable<MoodletsDataRow>("MoodletsData", &table)) {
    return;
  }
  const QuickdataRows<MoodletsDataRow> rows(*objectsDatabase, table);
  for (int i = 0; i < rows.Count(); ++i) {
    const MoodletsDataRow& row = rows[i];
    Moodlet* type = MoodletFactory(MoodletNames(row.guid));
    FillFromRow(type, row, *objectsDatabase, i);
    type->SetTunables();
    MoodletInstance* prototype = type->CreateMoodletInstance();
    // A later row of the same name replaces the entry; the replaced type goes with it.
    MoodletInstance*& entry = (*smDictionary)[type->MoodletGuid()];
    DestroyEntry(entry);
    entry = prototype;
  }
  mDataInitialized = true;
}

void MoodletManager::DestroyMoodletTable() {
  if (!mDataInitialized) return;
  if (smDictionary != nullptr) {
    for (auto& [name, prototype] : *smDictionary) DestroyEntry(prototype);
  }
  delete smDictionary;
  smDictionary = nullptr;
  mDataInitialized = false;
}

Moodlet* MoodletManager::MoodletFactory(MoodletNames name) {
  // PENDING(MoodletManager): the 102 names with a type class of their own (adrenaline rush,
  // afraid of the dark, ..., witnessed divorce) get that class here; every name is a base type
  // until those classes exist.
  (void)name;
  return new Moodlet(new MoodletData());
}

const MoodletInstance* MoodletManager::FindPrototype(MoodletNames name) {
  if (smDictionary == nullptr) return nullptr;
  const auto found = smDictionary->find(name);
  return found != smDictionary->end() ? found->second : nullptr;
}

// --- sources ---

void MoodletManager::MoodletSourceInfo::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  stream->Recon32(&m_id);
  stream->ReconBool(&m_inInventory);
  StreamCode(stream, &m_origin);
  stream->Recon32(&m_timeLeft);
}

MoodletManager::MoodletSourcesList::~MoodletSourcesList() {
  for (MoodletSourceInfo* source : m_firstSources) delete source;
  for (MoodletSourceInfo* source : m_otherSources) delete source;
}

void MoodletManager::MoodletSourcesList::AddOther(MoodletSourceInfo* source) {
  if (std::abs(int64_t(source->MoodEffect())) > std::abs(int64_t(m_mood))) {
    m_mood = source->MoodEffect();
    m_origin = source->SourceOrigin();
  }
  m_otherSources.push_back(source);
}

MoodletManager::MoodletSourceInfo* MoodletManager::MoodletSourcesList::FindSource(
    unsigned id, bool inInventory) const {
  for (const auto* list : {&m_firstSources, &m_otherSources}) {
    for (MoodletSourceInfo* source : *list) {
      if (source != nullptr && source->Id() == id && source->InInventory() == inInventory) {
        return source;
      }
    }
  }
  return nullptr;
}

bool MoodletManager::MoodletSourcesList::Remove(unsigned id, bool inInventory) {
  MoodletSourceInfo* source = FindSource(id, inInventory);
  if (source == nullptr) return false;
  for (auto* list : {&m_firstSources, &m_otherSources}) {
    const auto at = std::find(list->begin(), list->end(), source);
    if (at != list->end()) {
      list->erase(at);
      break;
    }
  }
  const int removedEffect = source->MoodEffect();
  delete source;
  if (!(m_mood > removedEffect)) FindMaxMood();
  return true;
}

void MoodletManager::MoodletSourcesList::FindMaxMood() {
  m_mood = 0;
  m_origin = kOriginUnspecified;
  if (!m_firstSources.empty() && m_firstSources.front() != nullptr) {
    m_origin = m_firstSources.front()->SourceOrigin();
  } else if (!m_otherSources.empty() && m_otherSources.front() != nullptr) {
    m_origin = m_otherSources.front()->SourceOrigin();
  }
  for (const auto* list : {&m_otherSources, &m_firstSources}) {
    for (const MoodletSourceInfo* source : *list) {
      if (source == nullptr) continue;
      if (std::abs(int64_t(source->MoodEffect())) > std::abs(int64_t(m_mood))) {
        m_mood = source->MoodEffect();
        m_origin = source->SourceOrigin();
      }
    }
  }
}

void MoodletManager::MoodletSourcesList::TimeoutSources(int seconds) {
  bool unlimited = false;
  int longest = kNoTimedSource;
  for (auto it = m_otherSources.begin(); it != m_otherSources.end();) {
    MoodletSourceInfo* source = *it;
    if (source == nullptr) {
      ++it;
      continue;
    }
    if (source->Timeleft() == -1) {
      unlimited = true;
      ++it;
      continue;
    }
    source->Timeleft(int32_t(std::max<int64_t>(int64_t(source->Timeleft()) - seconds, INT32_MIN)));
    if (source->Timeleft() < 0) {
      delete source;
      it = m_otherSources.erase(it);
      continue;
    }
    longest = std::max(longest, source->Timeleft());
    ++it;
  }
  m_maxTimeout = unlimited ? -1 : longest;
}

void MoodletManager::MoodletSourcesList::DoStream(ReconBuffer* stream, int version) {
  stream->ReconInt(&m_mood);
  StreamCode(stream, &m_origin);
  stream->Recon32(&m_maxTimeout);
  StreamCode(stream, &m_name);
  DoPtrVectorStream(m_otherSources, stream, version);
  DoPtrVectorStream(m_firstSources, stream, version);
}

// --- the manager ---

MoodletManager::MoodletManager(Neighbor* actor)
    : m_actor(actor), m_outdoorMarker(GameTime::Now()), m_waterMarker(GameTime::Now()) {}

MoodletManager::~MoodletManager() {
  for (MoodletInstance* instance : m_moodlets) delete instance;
  for (MoodletTimer* timer : m_timers) delete timer;
  for (auto& [name, list] : m_sources) delete list;
  if (AlarmManager* alarms = Globs::pAlarmManager) {
    for (unsigned int id : {m_weddingDayAlarm, m_tutorialAlarm, m_fiendishDelightAlarm}) {
      if (id != 0) alarms->RemoveAlarm(id);
    }
  }
}

void MoodletManager::OnAlarmReceive(Alarm* alarm) {
  // PENDING(MoodletManager): the wedding-day, moodlet tutorial and fiendish-delight alarms.
  (void)alarm;
}

bool MoodletManager::AddElement(MoodletNames name, Origin origin) {
  return AddMoodlet(name, kDefaultValue, kDefaultValue, false, 0, origin, true);
}

bool MoodletManager::AddElement(MoodletNames name, int effect, int timeout, Origin origin) {
  return AddMoodlet(name, effect, timeout, false, 0, origin, true);
}

bool MoodletManager::AddElement(MoodletNames name, int effect, int timeout, MoodAxis axis,
                                Origin origin) {
  return AddMoodlet(name, effect, timeout, false, axis, origin, true);
}

bool MoodletManager::AddElementPaused(MoodletNames name, Origin origin) {
  return AddMoodlet(name, kDefaultValue, kDefaultValue, true, 0, origin, true);
}

bool MoodletManager::AddElementPaused(MoodletNames name, Origin origin, int timeout) {
  return AddMoodlet(name, kDefaultValue, timeout, true, 0, origin, true);
}

bool MoodletManager::AddElementIgnoreDelay(MoodletNames name, int effect, int timeout,
                                           Origin origin) {
  return AddMoodlet(name, effect, timeout, false, 0, origin, false);
}

bool MoodletManager::AddDelayedElement(MoodletNames name, int effect, int timeout, bool paused,
                                       MoodAxis axis, Origin origin) {
  return AddMoodlet(name, effect, timeout, paused, axis, origin, false);
}

bool MoodletManager::AddElement(MoodletNames name, int effect, Origin origin, unsigned sourceId,
                                bool inInventory) {
  const MoodletInstance* prototype = FindPrototype(name);
  if (prototype == nullptr) return false;
  if (sourceId != kInvalidObjectGuid) {
    MoodletSourcesList*& list = m_sources[name];
    if (list == nullptr) list = new MoodletSourcesList();
    if (MoodletSourceInfo* source = list->FindSource(sourceId, inInventory)) {
      source->Timeleft(prototype->TimeoutCount());
    } else {
      list->AddOther(
          new MoodletSourceInfo(sourceId, effect, origin, inInventory, prototype->TimeoutCount()));
    }
  }
  return AddMoodlet(name, effect, kDefaultValue, false, 0, origin, true);
}

bool MoodletManager::AddElement(MoodletNames name, Origin origin, unsigned sourceId) {
  return AddElement(name, kDefaultValue, origin, sourceId, false);
}

bool MoodletManager::AddMoodlet(MoodletNames name, int effect, int timeout, bool paused,
                                MoodAxis axis, Origin origin, bool useDelay) {
  const MoodletInstance* prototype = FindPrototype(name);
  if (prototype == nullptr) return false;
  return AddMoodlet(prototype, name, effect, timeout, paused, axis, origin, useDelay);
}

bool MoodletManager::AddMoodlet(const MoodletInstance* prototype, MoodletNames name, int effect,
                                int timeout, bool paused, MoodAxis axis, Origin origin,
                                bool useDelay) {
  // PENDING(RelationshipManager): no person gets a moodlet while the neighbourhood asks for a
  // relationship consistency check or the check runs.
  if (prototype == nullptr || prototype->GetMoodlet() == nullptr) return false;
  if (m_actor != nullptr && m_actor->IsGhost()) return false;
  Moodlet* type = prototype->GetMoodlet();
  if (!type->ShouldAdd(this, axis)) return false;

  if (axis == 0) axis = prototype->Axis();
  if (effect == kDefaultValue) effect = prototype->EffectValue();
  effect = prototype->ComputeEffectValueForTuk(effect, m_actor);
  if (timeout == kDefaultValue) timeout = prototype->TimeoutCount();

  if (MoodletInstance* existing = GetElement(name)) {
    if (effect > existing->EffectValue()) {
      // A stronger add replaces the instance at once; its sources stay. The instance itself goes
      // (not a delayed moodlet of the name that may wait alongside it), so that the name never
      // holds two instances.
      RemoveInstance(existing);
      useDelay = false;
    } else {
      if (existing->TimeoutCount() != Moodlet::kNoMoodletTimeout &&
          timeout > existing->TimeoutCount()) {
        existing->TimeoutCount(timeout);
        existing->MoodletOrigin(origin);
      }
      existing->SetPaused(existing->IsPaused() || paused);
      return true;
    }
  }

  // PENDING(OptionsRecon): while the moodlet tutorial is pending and this is the selected
  // person, show tutorial 22 ("tutorial.moodlet") once tutorial 24 was shown more than 600 game
  // seconds ago; the flag stays set only when that fails.

  if (useDelay && type->DelayTimer() > 0) {
    if (FindTimer(name) != nullptr) return false;
    m_timers.push_back(new MoodletTimer(name, MinutesToSeconds(type->DelayTimer()), effect, timeout,
                                        paused, axis, origin));
    return true;
  }

  MoodletInstance* instance = MakeMoodlet(prototype, axis, effect, timeout);
  instance->MoodletOrigin(origin);
  type->OnAddition(this, instance);
  instance->SetPaused(paused);
  m_moodlets.push_back(instance);

  if (instance->EffectValue() < 0) {
    // PENDING(PassiveInfluenceSystem): register the person's object as an influence source
    // (AddObjectToMap with 0, 10, 1 and room-or-lot limitation 1).
    // PENDING(MoodletManager): add the fiendish-delight alarm.
  }
  if (Events::EventManager* bus = Globs::pEventManager) {
    bus->Notify(kMoodletAddedEvent, unsigned(name),
                m_actor != nullptr ? m_actor->GetPersonObject() : nullptr);
  }
  if (m_actor != nullptr && instance->EffectValue() < 0 &&
      (m_actor->HasTrait(kTraitNegativeOnAxisTwoA) ||
       m_actor->HasTrait(kTraitNegativeOnAxisTwoB))) {
    instance->Axis(2);
  }
  Mood::MoodManager* mood = m_actor != nullptr ? m_actor->GetMoodManager() : nullptr;
  instance->AppliedEffect(mood != nullptr
                              ? mood->AddEffect(instance->Axis(), instance->EffectValue())
                              : instance->EffectValue());
  AddMoodletToUI(instance);
  return true;
}

bool MoodletManager::AddElementFromList(MoodletNames name) {
  const MoodletSourcesList* list = FindSources(name);
  return list != nullptr && AddElement(name, list->SourceOrigin());
}

void MoodletManager::RemoveElement(MoodletNames name, bool withSources) {
  if (withSources) {
    const auto found = m_sources.find(name);
    if (found != m_sources.end()) {
      delete found->second;
      m_sources.erase(found);
    }
  }
  for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
    if (*it != nullptr && (*it)->name == name) {
      delete *it;
      m_timers.erase(it);
      return;
    }
  }
  if (MoodletInstance* instance = GetElement(name)) RemoveInstance(instance);
}

void MoodletManager::RemoveInstance(MoodletInstance* instance) {
  // PENDING(LiveModeScreen): delete the name from the moodlet list when this is the selected
  // person and the live-mode screen is up.
  m_moodlets.erase(std::find(m_moodlets.begin(), m_moodlets.end(), instance));
  OnRemoved(instance);
  delete instance;
}

void MoodletManager::RemoveElementAndSources(MoodletNames name, unsigned sourceId,
                                             bool inInventory) {
  const auto found = m_sources.find(name);
  if (found == m_sources.end() || found->second == nullptr) {
    RemoveElement(name, false);
    return;
  }
  MoodletSourcesList* list = found->second;
  list->Remove(sourceId, inInventory);
  RemoveElement(name, false);
  if (list->Count() == 0) {
    delete list;
    m_sources.erase(found);
    return;
  }
  list->TimeoutSources(0);
  if (list->CountOther() == 0) {
    AddElementPaused(name, list->SourceOrigin(), list->MaxTimeout());
  } else {
    AddElementIgnoreDelay(name, list->Mood(), list->MaxTimeout(), list->SourceOrigin());
  }
}

void MoodletManager::RemoveAllNegativeMoodlets() {
  std::set<MoodletNames> names;
  for (const MoodletInstance* instance : m_moodlets) {
    if (instance->EffectValue() < 0) names.insert(instance->MoodletGuid());
  }
  for (MoodletNames name : names) RemoveElement(name, true);
}

void MoodletManager::ChangeMoodValue(MoodletNames name, int effect) {
  MoodletInstance* instance = GetElement(name);
  if (instance == nullptr || instance->EffectValue() == effect) return;
  Mood::MoodManager* mood = m_actor != nullptr ? m_actor->GetMoodManager() : nullptr;
  if (mood != nullptr) mood->RemoveEffect(instance->Axis(), instance->EffectValue());
  instance->EffectValue(effect);
  instance->AppliedEffect(mood != nullptr ? mood->AddEffect(instance->Axis(), effect) : effect);
}

bool MoodletManager::AdjustTimeout(MoodletNames name, float factor) {
  MoodletInstance* instance = GetElement(name);
  if (instance == nullptr || !(factor > 0.0f)) return false;
  if (instance->TimeoutCount() != Moodlet::kNoMoodletTimeout) {
    const double scaled = std::trunc(double(instance->TimeoutCount()) * double(factor));
    instance->TimeoutCount(int32_t(std::clamp(scaled, double(INT32_MIN), double(INT32_MAX - 1))));
  }
  UpdateUI(instance);
  return true;
}

MoodletInstance* MoodletManager::GetElement(MoodletNames name) const {
  for (MoodletInstance* instance : m_moodlets) {
    if (instance->MoodletGuid() == name) return instance;
  }
  return nullptr;
}

int MoodletManager::MoodletActiveCount(MoodletNames name) const {
  const MoodletSourcesList* list = FindSources(name);
  return list != nullptr ? list->Count() : 0;
}

bool MoodletManager::HasBadMoodletOfAxis(MoodAxis axis) const {
  for (const MoodletInstance* instance : m_moodlets) {
    if (instance->Axis() == axis && instance->AppliedEffect() < 0) return true;
  }
  return false;
}

MoodletNames MoodletManager::RandomBadMoodletOfAxis(MoodAxis axis) const {
  std::vector<MoodletNames> bad;
  for (const MoodletInstance* instance : m_moodlets) {
    if (instance->Axis() == axis && instance->AppliedEffect() < 0) {
      bad.push_back(instance->MoodletGuid());
    }
  }
  if (bad.empty()) return kNoMoodlet;
  return bad[size_t(unsigned(clib::rand()) % bad.size())];
}

MoodletInstance* MoodletManager::GetRandomMoodlet() const {
  std::vector<MoodletInstance*> candidates;
  for (MoodletInstance* instance : m_moodlets) {
    if (!instance->PermaMoodlet() || instance->EffectValue() < 0) candidates.push_back(instance);
  }
  if (candidates.empty()) return nullptr;
  return candidates[size_t(unsigned(clib::rand()) % candidates.size())];
}

void MoodletManager::AddSocialEffectiveness(uint16_t& increased, uint16_t& reduced) const {
  for (const MoodletInstance* instance : m_moodlets) {
    if (const Moodlet* type = instance->GetMoodlet()) {
      increased |= type->GetIncreasedEffectiveness();
      reduced |= type->GetReducedEffectiveness();
    }
  }
}

int MoodletManager::GetExactTimeLeft(const MoodletInstance* instance) const {
  if (instance == nullptr) return 0;
  return int(std::ceil(float(instance->TimeoutCount()) / 60.0f / 60.0f));
}

void MoodletManager::AddMoodletToUI(MoodletInstance* instance) {
  // PENDING(LiveModeScreen): when this is the selected person and the live-mode screen can take
  // it, clear the waiting flag and add the entry (name, shader, effect, whole hours left, name
  // text, positive). Until then the instance waits for the list.
  instance->SetWaitingToAddToUI(true);
}

void MoodletManager::UpdateUI(const MoodletInstance* instance) const {
  // PENDING(LiveModeScreen): the entry's remaining time from GetExactTimeLeft.
  (void)instance;
}

void MoodletManager::UpdateUIWithLoadedMoodlets() {
  for (MoodletInstance* instance : m_moodlets) AddMoodletToUI(instance);
}

void MoodletManager::OnRemoved(MoodletInstance* instance) {
  Mood::MoodManager* mood = m_actor != nullptr ? m_actor->GetMoodManager() : nullptr;
  if (mood != nullptr) mood->RemoveEffect(instance->Axis(), instance->EffectValue());
  if (Moodlet* type = instance->GetMoodlet()) type->OnRemoval(this, instance);
}

MoodletTimer* MoodletManager::FindTimer(MoodletNames name) const {
  for (MoodletTimer* timer : m_timers) {
    if (timer != nullptr && timer->name == name) return timer;
  }
  return nullptr;
}

MoodletManager::MoodletSourcesList* MoodletManager::FindSources(MoodletNames name) const {
  const auto found = m_sources.find(name);
  return found != m_sources.end() ? found->second : nullptr;
}

// --- the save stream ---

void MoodletManager::DoStream(ReconBuffer* stream, int version) {
  if (version >= 165) {
    MoodletsDoStream(stream, version);
  } else {
    OldFormMoodletsDoStream(stream, version);
  }
  if (stream->Failed()) return;
  DoPtrVectorStream(m_timers, stream, version);
  if (stream->Failed()) return;
  SourcesDoStream(stream, version);
  if (stream->Failed()) return;
  if (version >= 150) {
    DoContainerStream(m_passiveMoodlets, static_cast<MoodletWithOrigin*>(nullptr), stream, version);
  }
  auto streamTime = [stream](GameTime& time) {
    int seconds = time.GetSecondsSinceEpoch();
    stream->Recon32(&seconds);
    if (stream->IsReading()) time = GameTime(seconds);
  };
  if (version >= 167) streamTime(m_lastRomanceUpdate);
  if (version >= 200) {
    streamTime(m_outdoorMarker);
    streamTime(m_waterMarker);
  }
}

void MoodletManager::MoodletsDoStream(ReconBuffer* stream, int version) {
  int count = int(m_moodlets.size());
  stream->Recon32(&count);
  if (!stream->IsReading()) {
    for (MoodletInstance* instance : m_moodlets) {
      MoodletNames name = instance->MoodletGuid();
      StreamCode(stream, &name);
      instance->DoStream(stream, version);
    }
    return;
  }
  if (!stream->CountFits(count)) return;
  for (int i = 0; i < count; ++i) {
    MoodletNames name = kNoMoodlet;
    StreamCode(stream, &name);
    if (stream->Failed()) return;
    // The record's length depends on the class the name's type chose; without a type the rest of
    // the stream cannot be read, so the load fails.
    const MoodletInstance* prototype = FindPrototype(name);
    if (prototype == nullptr) {
      stream->Fail();
      return;
    }
    MoodletInstance* instance = prototype->Clone();
    instance->DoStream(stream, version);
    if (stream->Failed()) {
      delete instance;
      return;
    }
    m_moodlets.push_back(instance);
  }
}

void MoodletManager::OldFormMoodletsDoStream(ReconBuffer* stream, int version) {
  if (!stream->IsReading()) {
    DoPtrVectorStream(m_moodlets, stream, version);
    return;
  }
  // Empty slots of the saved list hold no moodlet and are not kept.
  std::vector<MoodletInstance*> loaded;
  DoPtrVectorStream(loaded, stream, version);
  if (stream->Failed()) {
    for (MoodletInstance* instance : loaded) delete instance;
    return;
  }
  for (MoodletInstance* instance : loaded) {
    if (instance != nullptr) m_moodlets.push_back(instance);
  }
}

void MoodletManager::SourcesDoStream(ReconBuffer* stream, int version) {
  if (!stream->IsReading()) {
    DoPtrMapStream(m_sources, stream, version);
    return;
  }
  // The map stream drops lists without destroying them (those held before when the stream has
  // fewer entries, and lists marked absent, even one it made for an earlier entry of the same
  // name): they are destroyed here.
  std::vector<MoodletSourcesList*> dropped;
  DoPtrMapStream(m_sources, stream, version, &dropped);
  for (MoodletSourcesList* list : dropped) delete list;
}

}  // namespace Simulation::Moodlets
