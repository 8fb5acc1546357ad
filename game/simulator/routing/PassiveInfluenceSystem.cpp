#include "game/simulator/routing/PassiveInfluenceSystem.h"

#include <algorithm>

#include "game/simulator/objects/cXObject.h"

namespace {

constexpr int8_t kPiNoShape = 5;
constexpr uint8_t kPiKindBits = 0x8C;
constexpr uint8_t kPiCustomKind = 0x00;
constexpr uint8_t kPiTemplateKind = 0x80;
constexpr uint8_t kPiObjectKind = 0x04;

}  // namespace

PassiveInfluenceSystem::PassiveInfluenceSystem() {
  if (s_passiveInfluenceSystem == nullptr) s_passiveInfluenceSystem = this;
}

PassiveInfluenceSystem::~PassiveInfluenceSystem() {
  if (s_passiveInfluenceSystem == this) s_passiveInfluenceSystem = nullptr;
}

template <typename T>
const T* PassiveInfluenceSystem::Find(const std::vector<std::unique_ptr<T>>& list,
                                      const cXObject* source) {
  for (const auto& item : list)
    if (item->GetSourceObject() == source) return item.get();
  return nullptr;
}

template <typename T>
void PassiveInfluenceSystem::Remove(std::vector<std::unique_ptr<T>>& list, const cXObject* source) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const auto& item) { return item->GetSourceObject() == source; }),
             list.end());
}

const PassiveInfluencePerson* PassiveInfluenceSystem::GetPersonItem(const cXObject* source) const {
  return Find(m_persons, source);
}

const PassiveInfluenceObject* PassiveInfluenceSystem::GetObjectItem(const cXObject* source) const {
  return Find(m_objects, source);
}

const PassiveInfluenceMovable* PassiveInfluenceSystem::GetMovable(const cXObject* source) const {
  return Find(m_movables, source);
}

bool PassiveInfluenceSystem::AddObjectToMap(cXObject* source, int8_t animation, int8_t shape,
                                            int8_t radius, int8_t flags, short trigger,
                                            short lockout, InfluenceMoodlet moodlet, uint16_t entry,
                                            PassiveInfluencePerson::RoomLotLimitation limitation) {
  (void)trigger, (void)lockout;
  if (source == nullptr || radius < 1 || shape == kPiNoShape) return false;
  const uint8_t bits = static_cast<uint8_t>(flags);
  // PENDING(PassiveInfluenceMap): each item put on the map is added to the tiles of its area.
  switch (bits & kPiKindBits) {
    case kPiCustomKind:
      if (source->IsPerson() || GetPersonItem(source) != nullptr) return false;
      m_persons.push_back(std::make_unique<PassiveInfluencePersonCustom>(
          source, animation, shape, radius, bits, moodlet, limitation));
      return true;
    case kPiTemplateKind:
      if (source->IsPerson()) {
        if (GetMovable(source) != nullptr) return false;
        m_movables.push_back(std::make_unique<PassiveInfluenceMovable>(source, shape, radius, bits,
                                                                       limitation, entry));
        return true;
      }
      if (GetPersonItem(source) != nullptr) return false;
      m_persons.push_back(std::make_unique<PassiveInfluencePersonTemplate>(
          source, shape, radius, bits, limitation, entry));
      return true;
    case kPiObjectKind:
      if (GetObjectItem(source) != nullptr) return false;
      m_objects.push_back(
          std::make_unique<PassiveInfluenceObject>(source, shape, radius, bits, animation));
      return true;
    default:
      return true;
  }
}

bool PassiveInfluenceSystem::AddObjectToMap(cXObject* source, int8_t shape, int8_t radius,
                                            uint16_t entry,
                                            PassiveInfluencePerson::RoomLotLimitation limitation) {
  return AddObjectToMap(source, 0, shape, radius, static_cast<int8_t>(kPiTemplateKind), 0, 0,
                        InfluenceMoodlet{}, entry, limitation);
}

bool PassiveInfluenceSystem::RemoveObjectFromMap(cXObject* source) {
  Remove(m_persons, source);
  Remove(m_objects, source);
  Remove(m_movables, source);
  return true;
}

void PassiveInfluenceSystem::CheckObjects(int ticks) { (void)ticks; }

bool PassiveInfluenceSystem::SetSkillNameID(const cXObject* source, uint32_t animation) {
  PassiveInfluencePerson* item = nullptr;
  for (const auto& person : m_persons)
    if (person->GetSourceObject() == source) item = person.get();
  if (item == nullptr)
    for (const auto& movable : m_movables)
      if (movable->GetSourceObject() == source) item = movable.get();
  if (item == nullptr) return false;
  item->SetSkillNameID(animation);
  return true;
}
