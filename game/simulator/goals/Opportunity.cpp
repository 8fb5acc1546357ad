/*
 * Turns stored opportunity rows into definitions and produces the personalised texts shown for
 * them. The constructor follows a row's relative pointers only through SubRecord and copies what
 * it finds, so a definition holds no pointer into the image. For the texts, UpdateOpportunityTexts
 * looks up the definition, fills the eight texts from its keys, and then replaces the placeholder
 * that fits the target type. When the target or its name cannot be found, the placeholder stays in
 * the text.
 */
#include "game/simulator/goals/Opportunity.h"

#include <cstdint>
#include <vector>

#include "engine/resource/ERQuickdata.h"
#include "engine/utility/Localization.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"

namespace Simulation::Opportunities {

namespace {

// The sub-record when it lies whole inside the image at its alignment; else null.
template <typename T>
const T* SubRecord(const RelPtr<const T>& pointer, const ERQuickdata& image) {
  const T* record = pointer.get();
  // The relative pointer comes from file data, so null and alignment are tested before the range.
  // A 12-byte record that starts 8 bytes before the end of the image counts as absent.
  if (record == nullptr || reinterpret_cast<uintptr_t>(record) % alignof(T) != 0) return nullptr;
  return SpanInImage(image, record, sizeof(T)) ? record : nullptr;
}

// Null stands for an absent record and is passed on as null, so the constructor can chain this
// with SubRecord without a test of its own.
std::unique_ptr<EventInfo> MakeEvent(const OpportunityEventData* data) {
  if (data == nullptr) return nullptr;
  return std::make_unique<EventInfo>(
      EventInfo{data->eventId, data->typeKey, data->countType, data->count});
}

std::unique_ptr<ObjectInfo> MakeObject(const OpportunityObjectData* data) {
  if (data == nullptr) return nullptr;
  return std::make_unique<ObjectInfo>(ObjectInfo{data->kind, data->typeId, data->data});
}

template <size_t N>
void MakeRewards(const RelPtr<const OpportunityRewardData> (&pointers)[N], const ERQuickdata& image,
                 std::vector<std::unique_ptr<RewardInfo>>& out) {
  // Absent records are skipped, not stored as null: a row with rewards in slots 0 and 2 gives a
  // list of two, so a list index is not a slot number.
  for (const auto& pointer : pointers)
    if (const OpportunityRewardData* r = SubRecord(pointer, image))
      out.push_back(std::make_unique<RewardInfo>(RewardInfo{r->kind, r->modifier, r->value}));
}

// UCS-2 texts of the placeholders.
constexpr unsigned short kTukName[] = {'{', 'T', 'u', 'k', 'N', 'a', 'm', 'e', '}', 0};
constexpr unsigned short kRabbitHoleName[] = {'{', 'R', 'a', 'b', 'b', 'i', 't', 'H', 'o',
                                              'l', 'e', 'N', 'a', 'm', 'e', '}', 0};
constexpr unsigned short kCareerLevel[] = {'{', 'T', 'u', 'k', 'C', 'a', 'r', 'e', 'e',
                                           'r', 'L', 'e', 'v', 'e', 'l', '}', 0};
constexpr unsigned short kNumber[] = {'{', 'N', 'u', 'm', 'b', 'e', 'r', '}', 0};

// The rabbit-hole buildings by identifier 1 to 15 (entry n - 1).
constexpr uint32_t kRabbitholeIdToGuid[15] = {
    0x75A50996, 0x1282E7BD, 0xF92FBC44, 0x44A9B9A3, 0x29F24692, 0x52E3725B, 0x1430D32D, 0x8EE3F956,
    0xAD14BE40, 0x7BF6B1DD, 0x9CBA3645, 0xADBE078A, 0x8172FC4A, 0x41CBCDBA, 0};

}  // namespace

// The order must match the kPlaceholder constants in the header, which index this array.
// UpdateOpportunityTexts replaces only the first two.
const unsigned short* const gszOpportunityTextToReplace[4] = {kTukName, kRabbitHoleName,
                                                             kCareerLevel, kNumber};

uint32_t RabbitHoleGuid(int id) {
  // Identifier n is entry n - 1: outside 1 to 15 there is no building.
  return id >= 1 && id <= 15 ? kRabbitholeIdToGuid[id - 1] : 0;
}

// Flag bytes compared with 1 are true for exactly that value, so a stored 2 reads as false. The
// image is needed only during construction.
Opportunity::Opportunity(const OpportunityData& row, const ERQuickdata& image)
    : m_id(row.id),
      m_type(row.type),
      m_category(row.category),
      m_icon(row.icon),
      m_reserved40(row.reserved40 == 1),
      m_ordered(row.ordered == 1),
      m_timeoutEventType(row.timeoutEventType),
      m_timeoutData(row.timeoutData),
      m_timeoutTime(row.timeoutTime),
      m_completionEvent(MakeEvent(SubRecord(row.completionEvent, image))),
      m_targetType(row.targetType),
      m_targetData(row.targetData),
      m_reserved84(row.reserved84),
      m_reserved208(row.reserved208),
      m_targetLength(row.targetLength),
      m_targetDays(row.targetDays),
      m_targetStart(row.targetStartTime),
      m_targetEnd(row.targetEndTime),
      m_targetItem(MakeObject(SubRecord(row.targetInteractionItem, image))),
      m_targetItemsNeeded(row.targetInteractionNumItemsReqd),
      m_targetItemsDeleted(row.targetInteractionItemsDeleted),
      m_object(MakeObject(SubRecord(row.objectData, image))),
      m_objectState(row.objectStateForCompletion),
      m_objectRequired(row.objectRequiredOnCompletion == 1),
      m_deleteObject(row.deleteObjectOnCompletion == 1),
      m_reserved140(row.reserved140) {
  // The row keeps seven keys together and the target interaction's name key elsewhere; here they
  // become one array, so that index 7 works like the others.
  for (int i = 0; i < 7; ++i) m_keys[i] = row.textKeys[i];
  m_keys[7] = row.targetInteractionNameKey;
  for (const auto& pointer : row.events)
    if (auto event = MakeEvent(SubRecord(pointer, image))) m_events.push_back(std::move(event));
  for (const auto& pointer : row.requirements)
    if (const OpportunityRequirementData* r = SubRecord(pointer, image))
      m_requirements.push_back(
          std::make_unique<RequirementInfo>(RequirementInfo{r->kind, r->data, r->minimum, r->maximum}));
  MakeRewards(row.completionRewards, image, m_completionRewards);
  MakeRewards(row.failureRewards, image, m_failureRewards);
}

uint32_t Opportunity::GetTextKey(int index) const {
  // An index outside 0 to 7 gives key 0 instead of reading past the array.
  return index >= 0 && index < 8 ? m_keys[index] : 0;
}

ELocString Opportunity::Text(int index) const {
  localization::ELocStringKey key;
  // The index is not checked here; the getters in the header pass the constants 0 to 7.
  key.SetKey(static_cast<int>(m_keys[index]));
  return key.GetELocString();
}

// ---- Texts ------------------------------------------------------------------------------------

void OpportunityTexts::SetData(const Opportunity* definition) {
  if (definition == nullptr) return;
  // The definition holds only keys, so placeholders are later replaced in this object's texts and
  // the shared definition stays unchanged.
  for (int i = 0; i < OpportunityTextIndex::kCount; ++i) {
    localization::ELocStringKey key;
    key.SetKey(static_cast<int>(definition->GetTextKey(i)));
    m_texts[i] = key.c_str(false);
  }
}

void OpportunityTexts::ResetData() {
  for (EString2& text : m_texts) text.Empty();
}

ELocString OpportunityTexts::GetLocString(int index) const {
  // The empty text is static so that the pointer given to SetPtr remains valid after the return.
  static const unsigned short kEmpty[1] = {0};
  ELocString out;
  out.SetPtr(index >= 0 && index < OpportunityTextIndex::kCount
                 ? static_cast<const unsigned short*>(m_texts[index])
                 : kEmpty);
  return out;
}

// Copies the text into a new buffer from left to right, putting the replacement where the
// placeholder matches: "{Number} of {Number}" with "5" becomes "5 of 5".
void UpdateOpportunityTextEntry(EString2& text, const EString2& replacement,
                                const EString2& placeholder) {
  const int patternLength = placeholder.GetLength();
  // An empty placeholder would match everywhere without moving i forward, and the loop would never
  // end.
  if (patternLength == 0) return;
  const int length = text.GetLength();
  // This points into the text itself, so the text must not change until the loop is done; that is
  // why the result is collected separately.
  const unsigned short* source = text;
  const unsigned short* with = replacement;
  const int withLength = replacement.GetLength();
  std::vector<unsigned short> out;
  bool changed = false;
  int i = 0;
  while (i < length) {
    // The length test keeps the comparison inside the text: with 10 characters and a placeholder
    // of 8, only positions 0 to 2 are compared.
    if (i + patternLength <= length) {
      bool match = true;
      for (int k = 0; k < patternLength && match; ++k) match = source[i + k] == placeholder[k];
      if (match) {
        // The search goes on after the inserted text: a replacement holding the placeholder is
        // not searched again.
        out.insert(out.end(), with, with + withLength);
        i += patternLength;
        changed = true;
        continue;
      }
    }
    // Without a match just one character is copied, so a placeholder that starts at the next
    // position is still found.
    out.push_back(source[i++]);
  }
  // A text without the placeholder is left as it was, with no new assignment.
  if (!changed) return;
  // The assignment below takes a bare pointer, so the buffer needs its own terminating zero.
  out.push_back(0);
  text = out.data();
}

void UpdateOpportunityTextCommon(const EString2& placeholder, const EString2& replacement,
                                 OpportunityTexts& texts) {
  for (int i = 0; i < OpportunityTextIndex::kCount; ++i)
    UpdateOpportunityTextEntry(texts.Text(i), replacement, placeholder);
}

void UpdateOpportunityTexts(OpportunityNames name, int32_t target, OpportunityTexts& texts) {
  const Opportunity* definition = OpportunityManager::GetOpportunityDefinition(name);
  if (definition == nullptr) return;
  // The texts are filled afresh on each call, which brings the placeholders back; a second call
  // with another target therefore does not meet the first target's name.
  texts.SetData(definition);
  if (definition->GetTargetType() == kTargetTuk) {
    Neighborhood* town = GetNeighborhood();
    // target is a person's GUID in this branch but a rabbit-hole identifier in the next, so the
    // target type must be tested before it is used.
    Neighbor* person = town != nullptr ? town->FindNeighborByGUID(target) : nullptr;
    if (person != nullptr && person->GetSelector() != nullptr) {
      BString2 full;
      person->GetSelector()->GetUserFullName(full);
      UpdateOpportunityTextCommon(EString2(kTukName), EString2(full.c_str()), texts);
    }
  } else if (definition->GetTargetType() == kTargetRabbitHole && target >= 1 && target <= 14) {
    // Identifier 15 is kept out by the range test because its table entry is 0. Target 3, for
    // example, looks up entry 2, 0xF92FBC44.
    ObjectModule* objects = GetObjectModule();
    cXObject* building =
        objects != nullptr ? objects->GetObjectByGUID(static_cast<int>(RabbitHoleGuid(target)))
                           : nullptr;
    ObjSelector* selector = building != nullptr ? building->GetSelector() : nullptr;
    const unsigned short* catalogName =
        selector != nullptr ? selector->GetSelectorCatalogName(false) : nullptr;
    // Each step above passes null along, so a missing module, building, selector or name ends here
    // and the placeholder is kept.
    if (catalogName != nullptr)
      UpdateOpportunityTextCommon(EString2(kRabbitHoleName), EString2(catalogName), texts);
  }
}

}  // namespace Simulation::Opportunities
