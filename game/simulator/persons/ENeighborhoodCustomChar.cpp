#include "game/simulator/persons/ENeighborhoodCustomChar.h"

#include <algorithm>

#include "engine/graphics/ERShader.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Neighbor.h"

namespace {

bool CustomCharRangeValid(const Neighbor* record, int first, int last) {
  return record != nullptr && first >= 0 && last < PersistentData::kNumNeighborData;
}

}  // namespace

ENeighborhoodCustomChar::ENeighborhoodCustomChar() : m_description(new RuqTukDescription(0)) {}

ENeighborhoodCustomChar::~ENeighborhoodCustomChar() { delete m_description; }

void ENeighborhoodCustomChar::SetCustomTukDescription(RuqTukDescription* description) {
  if (description == m_description) return;
  delete m_description;
  m_description = description;
}

void ENeighborhoodCustomChar::CopyFromNeighborData(Neighbor* record, int first, int last) {
  if (!CustomCharRangeValid(record, first, last)) return;
  for (int index = first; index <= last; ++index)
    m_neighborData[index] = record->GetNeighborPersonData(index);
}

void ENeighborhoodCustomChar::CopyToNeighborData(Neighbor* record, int first, int last) {
  if (!CustomCharRangeValid(record, first, last)) return;
  for (int index = first; index <= last; ++index)
    record->SetNeighborPersonData(index, m_neighborData[index]);
}

// ---- The record's side: filling a character from a person record.

namespace {

// The person-data ranges a character takes from a record (inclusive).
constexpr int kCustomCharRanges[6][2] = {{0, 2}, {4, 6}, {8, 17}, {32, 35}, {37, 37}, {48, 48}};

// A name cut to the description's 32 characters, always terminated.
void CustomCharCopyName(unsigned short* out, const BString2& name) {
  const uint32_t length =
      std::min<uint32_t>(name.size(), RuqTukDescription::kNameLength - 1);
  for (uint32_t i = 0; i < length; ++i) out[i] = name.data()[i];
  out[length] = 0;
}

}  // namespace

void Neighbor::SaveToCharacter(ENeighborhoodCustomChar& character) {
  for (const auto& range : kCustomCharRanges)
    character.CopyFromNeighborData(this, range[0], range[1]);
  ObjSelector* selector = GetSelector();
  if (selector == nullptr) return;
  RuqTukDescription* custom = character.GetCustomTukDescription();
  if (custom != nullptr) {
    CustomCharCopyName(custom->GetFirstName(), selector->GetUserName());
    CustomCharCopyName(custom->GetLastName(), selector->GetUserLastName());
    if (const RuqTukDescription* own = selector->GetTukDescription()) custom->CopyFrom(*own);
  }
  // The selector's picture as GetThumbnail finds or makes it: its first texture is taken and the
  // reference it gave is given back.
  ERShader* thumbnail = nullptr;
  if (selector->GetThumbnail(&thumbnail) && thumbnail != nullptr) {
    if (ETexture* texture = selector->GetThumbnailTexture()) character.SetThumbnailTexture(texture);
    thumbnail->DelRef();
  }
}
