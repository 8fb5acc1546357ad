/*
 * Implements moodlet types, the instances made from them and the save records of both active and
 * waiting moodlets. A type makes one prototype instance; MakeMoodlet clones a prototype and then
 * sets the axis, effect and timeout. Loading takes two steps: DoStream fills the fields, then
 * OnLoadFixup binds the type by name and puts the effect into the person's mood. Instances hold
 * plain pointers to their type and its texts, so both must outlive that use. Each DoStream both
 * reads and writes, so its order of calls is the save format.
 */
#include "game/simulator/needs/Moodlet.h"

#include <algorithm>

#include "engine/utility/Localization.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/persons/Neighbor.h"

namespace Simulation::Moodlets {

namespace {

constexpr uint32_t kTraitMoodletsStronger = 0x11000028;
const unsigned short kNoText[1] = {0};

const unsigned short* LocalizedOrEmpty(uint32_t key) {
  const unsigned short* text = key != 0 ? localization::GetLocalizedString(int(key)) : nullptr;
  return text != nullptr ? text : kNoText;
}

// Stops one short of INT32_MAX, because that value is kept free as the "default" marker.
int32_t ClampToInt32(int64_t value) {
  return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX - 1));
}

}  // namespace

// The product is formed in 64 bits: 40000000 minutes would be 2400000000 seconds and gives
// 2147483646. A "no timeout" of -1 would turn into -60, so callers must handle it first.
int32_t MinutesToSeconds(int32_t minutes) { return ClampToInt32(int64_t(minutes) * 60); }

// Goes through an int so that the record holds 32 bits whatever the size of the enum.
void StreamCode(ReconBuffer* stream, MoodletNames* name) {
  int value = *name;
  stream->Recon32(&value);
  *name = MoodletNames(value);
}

void StreamCode(ReconBuffer* stream, Origin* origin) {
  int value = *origin;
  stream->Recon32(&value);
  *origin = Origin(value);
}

void MoodletWithOrigin::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  StreamCode(stream, &name);
  StreamCode(stream, &origin);
}

// The constructor took ownership of the data and copying is deleted, so it is freed exactly once.
Moodlet::~Moodlet() { delete m_data; }

MoodletInstance* Moodlet::CreateMoodletInstance() {
  return new MoodletInstance(this, MoodletGuid(), EffectValue(), TimeoutTukMinutes());
}

bool Moodlet::ShouldAdd(MoodletManager* manager, MoodAxis axis) {
  const MoodAxis effective = axis == 0 ? AxisEffected() : axis;
  // The sign tested is that of the type's own effect, not of the amount about to be added. With a
  // type on axis 4 and effect -20, a tranquil person refuses axis 0 but accepts axis 1.
  return !((effective == 2 || effective == 4) && EffectValue() < 0 && manager != nullptr &&
           manager->HasElement(kMoodletTranquil));
}

// The texts in the console's language, in their neutral form; a key without a text (or key 0)
// gives an empty text. A text stays valid until the language's table is loaded again.
const unsigned short* Moodlet::MoodletName() const { return LocalizedOrEmpty(m_data->nameKey); }
const unsigned short* Moodlet::Description() const {
  return LocalizedOrEmpty(m_data->descriptionKey);
}
void Moodlet::MoodletNameKey(uint32_t key) {
  m_data->nameKey = key;
  m_data->nameKeyFemale = localization::GetFemaleStringKey(key);
}
void Moodlet::DescriptionKey(uint32_t key) {
  m_data->descriptionKey = key;
  m_data->descriptionKeyFemale = localization::GetFemaleStringKey(key);
}
void Moodlet::HelpTextKey(uint32_t key) { m_data->helpTextKey = key; }
void Moodlet::FirstPersonTextKey(uint32_t key) { m_data->firstPersonTextKey = key; }

void Moodlet::AddFacialIdle(const char* idle) {
  // The count rises for null too, so only the very first call can store a name.
  if (m_facialIdleCount == 0 && idle != nullptr) m_data->facialIdle = idle;
  ++m_facialIdleCount;
}

MoodletInstance::MoodletInstance(Moodlet* moodlet, MoodletNames guid, int effect, int timeout)
    : m_moodlet(moodlet), m_guid(guid), m_effectValue(effect), m_timeout(timeout) {
  if (m_moodlet != nullptr) m_axis = m_moodlet->AxisEffected();
  FetchTexts();
}

void MoodletInstance::FetchTexts() {
  m_nameText = m_moodlet != nullptr ? m_moodlet->MoodletName() : kNoText;
  m_descriptionText = m_moodlet != nullptr ? m_moodlet->Description() : kNoText;
}

MoodletInstance* MoodletInstance::Clone() const {
  return new MoodletInstance(m_moodlet, m_guid, m_effectValue, m_timeout);
}

bool MoodletInstance::OnLoadFixup(Neighbor* person) {
  const MoodletInstance* prototype = MoodletManager::FindPrototype(m_guid);
  if (prototype == nullptr) return false;
  if (m_origin > kOriginMax) m_origin = kOriginUnspecified;
  m_moodlet = prototype->GetMoodlet();
  // The effect is added on every call, so this must run once per loaded instance.
  if (person != nullptr && person->GetMoodManager() != nullptr) {
    person->GetMoodManager()->AddEffect(m_axis, m_effectValue);
  }
  return true;
}

// An effect of 15 becomes 75 / 4 = 18, and -15 becomes -18.
int MoodletInstance::ComputeEffectValueForTuk(int effect, const Neighbor* person) const {
  if (person == nullptr || !person->HasTrait(kTraitMoodletsStronger)) return effect;
  // 1.25 times, truncated toward zero, in whole numbers so that no value loses precision.
  return ClampToInt32(int64_t(effect) * 5 / 4);
}

void MoodletInstance::DoStream(ReconBuffer* stream, int version) {
  if (version < 165) {
    StreamCode(stream, &m_guid);
    if (stream->IsReading() && !stream->Failed()) {
      // The record's length depends on the type's instance class, so a name without a type
      // leaves the rest of the stream unreadable: the load fails here.
      const MoodletInstance* prototype = MoodletManager::FindPrototype(m_guid);
      if (prototype == nullptr) {
        stream->Fail();
        return;
      }
      m_moodlet = prototype->GetMoodlet();
    }
  }
  stream->ReconInt(&m_effectValue);
  stream->ReconInt(&m_appliedEffect);
  stream->Recon32(&m_timeout);
  stream->ReconBool(&m_paused);
  stream->ReconBool(&m_solvable);
  stream->Recon32(&m_axis);
  // Texts are not in the record; they come from the type bound by now, or are empty without one.
  if (stream->IsReading()) FetchTexts();
  StreamCode(stream, &m_origin);
}

bool MoodletInstance::IsPositive() const {
  const Polarity polarity =
      m_moodlet != nullptr ? m_moodlet->MoodletPolarity() : kPolarityFromEffect;
  // An effect of 0 counts as not positive here.
  if (polarity == kPolarityFromEffect) return m_effectValue > 0;
  return polarity == kPolarityPositive;
}

MoodletInstance* MakeMoodlet(const MoodletInstance* prototype, MoodAxis axis, int effect,
                             int timeout) {
  // Clone is virtual, so the copy keeps the prototype's class. The caller owns it, and an axis of
  // 0 is stored as given.
  MoodletInstance* instance = prototype->Clone();
  instance->Axis(axis);
  instance->EffectValue(effect);
  instance->TimeoutCount(timeout);
  return instance;
}

// The record's order differs from the struct's: delay is declared second but streamed fifth.
void MoodletTimer::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  StreamCode(stream, &name);
  stream->Recon32(&axis);
  stream->ReconInt(&effect);
  stream->Recon32(&timeout);
  stream->Recon32(&delay);
  StreamCode(stream, &origin);
  stream->ReconBool(&paused);
}

}  // namespace Simulation::Moodlets
