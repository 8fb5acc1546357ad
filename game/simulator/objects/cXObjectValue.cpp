// A world object's value, age, room score and weather damage: small numeric rules over its data
// slots, read by the trees, the rooms, the household's worth and the weather.
#include <algorithm>

#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "game/weather/service/Weather.h"

namespace {

// Data slots.
constexpr int kValueRoomScore = 7;
constexpr int kValueBroken = 15;
constexpr int kValueAgeYears = 18;
constexpr int kValueRoom = 29;
constexpr int kValueCurrent = 41;
constexpr int kValueBornYear = 45;
constexpr int kValueBornMonth = 46;
constexpr int kValueBornDay = 47;
constexpr int kValueAgeMonths = 48;
constexpr int kValueCategory = 59;

// Simulator globals.
constexpr int kValueGlobalDay = 1;
constexpr int kValueGlobalMonth = 7;
constexpr int kValueGlobalYear = 8;
constexpr int kValueGlobalNoDepreciation = 41;

constexpr short kValuePersonType = 2;
constexpr int kValueRoomBonusBuildMode = 9;
constexpr int kValueIgnoreRoomsBuildMode = 12;
constexpr short kValueIgnoredCategory = 68;
constexpr ObjEntryPoint kEntryDamage = 32;
// The damage entry point takes one 16-bit amount.
constexpr int kValueMaxDamage = 32767;

short ValueSimGlobal(int index) {
  short* ref = nullptr;
  short value = 0;
  if (cXObject::sOperandHooks.getGlobal == nullptr) return 0;
  return cXObject::sOperandHooks.getGlobal(short(index), &ref, &value) ? *ref : value;
}

short ValueDefWord(const ObjDefinition* def, int offset) {
  return def != nullptr ? ObjDefFields::Word(*def, offset) : 0;
}

// Calls f on every part of the object's group from its lead (the object alone when it has one
// tile) until f answers true; whether it did.
template <typename F>
bool ValueAnyPart(const cXObject* object, F f) {
  return const_cast<cXObject*>(object)->AnyGroupPart(f);
}

}  // namespace

void cXObject::DayPassed() {
  UpdateAge();
  ApplyDepreciation();
}

void cXObject::UpdateAge() {
  int years = ValueSimGlobal(kValueGlobalYear) - GetData(kValueBornYear);
  int months = ValueSimGlobal(kValueGlobalMonth) - GetData(kValueBornMonth);
  if (ValueSimGlobal(kValueGlobalDay) - GetData(kValueBornDay) < 0) months -= 1;
  if (months < 0) {
    months += 12;
    years -= 1;
  }
  SetData(kValueAgeYears, static_cast<short>(years));
  SetData(kValueAgeMonths, static_cast<short>(12 * years + months));
}

void cXObject::ApplyDepreciation() {
  const ObjDefinition* def = GetDef();
  if (IsMultiTile()) {
    if (GetLeadObject() != this) return;
    ObjSelector* master = m_selector != nullptr ? m_selector->GetMasterSelector() : nullptr;
    if (master == nullptr) return;
    def = master->GetDefinition();
  }
  if (def == nullptr) return;
  if (ValueDefWord(def, ObjDefFields::kNoDepreciation) != 0) return;
  if (ValueSimGlobal(kValueGlobalNoDepreciation) != 0) return;
  int value = GetData(kValueCurrent);
  const short initial = ValueDefWord(def, ObjDefFields::kInitialDepreciation);
  if (value == ValueDefWord(def, ObjDefFields::kPrice) && initial != 0) {
    value -= initial;
  } else {
    value -= ValueDefWord(def, ObjDefFields::kDailyDepreciation);
  }
  value = std::max(value, static_cast<int>(ValueDefWord(def, ObjDefFields::kDepreciationLimit)));
  SetData(kValueCurrent, static_cast<short>(value));
}

int cXObject::GetCurrentValue() const {
  if (IsMultiTile()) {
    cXObject* lead = const_cast<cXObject*>(this)->GetLeadObject();
    const int value = lead->GetData(kValueCurrent);
    const bool broken = ValueAnyPart(this, [](cXObject* part) { return part->IsBroken(); });
    return broken ? value / 2 : value;
  }
  if (!GetObjectSimLink()->GuidIsOk(static_cast<int>(GetDefinitionGUID()))) return 0;
  const int value = GetData(kValueCurrent);
  return IsBroken() ? value / 2 : value;
}

void cXObject::CalcRoomScoreImpact() {
  // Without a definition there is no style or kind to score (and nothing for a saved record to
  // disagree with).
  if (GetDef() == nullptr) return;
  if (IsMultiTile() && GetLeadObject() != this) return;
  if (GetData(kValueRoomScore) != 0) return;
  float score = GetStyle();
  if (score == 0.0f) score = 1.0f;
  if (IsStructure() || IsPortal() || IsRoof()) {
    score *= 0.5f;
  } else if (GetType() == kValuePersonType) {
    score = 0.0f;
  } else if (GetBuildModeType() == kValueRoomBonusBuildMode) {
    score *= 1.25f;
  }
  SetData(kValueRoomScore, static_cast<short>(score + 0.5f));
}

bool cXObject::ShouldIgnoreRooms() const {
  if (GetBuildModeType() == kValueIgnoreRoomsBuildMode) {
    if (!IsMultiTile()) return false;
    if (ValueAnyPart(this, [](cXObject* part) { return part->GetData(kValueRoom) == 0; }))
      return true;
  }
  return GetData(kValueCategory) == kValueIgnoredCategory;
}

void cXObject::CalcArmorAgainstDamage(const Weather::DamageEvent& event, Weather::Armor& armor) {
  bool enclosed = false;
  bool roofed = false;
  if (IsRoof()) {
    // A roof shelters nothing, itself included.
  } else if (IsStructure() || IsPortal()) {
    cXObject* first = GetLeadObject();
    cXObject* second = first != nullptr ? first->GetNextMultiTileObject() : nullptr;
    enclosed = first != nullptr && second != nullptr && first->GetData(kValueRoom) != 0 &&
               second->GetData(kValueRoom) != 0;
  } else {
    if (sWorldHooks.roomShelter != nullptr)
      sWorldHooks.roomShelter(GetLocationVec(), GetRoom(), &enclosed, &roofed);
    if (!roofed) {
      const CTilePt tile = GetCTilePt();
      roofed = !OutOfBounds(tile) && sWorldHooks.hasRoof != nullptr && sWorldHooks.hasRoof(tile);
    }
  }
  armor = Weather::Armor();
  if (enclosed && roofed) {
    armor[0] = event[0];
    armor[1] = event[1];
    armor[3] = event[3];
  } else if (enclosed) {
    armor[0] = static_cast<int16_t>(event[0] / 2);
  } else if (roofed) {
    armor[1] = event[1];
    armor[3] = event[3];
  }
}

void cXObject::ApplyDamage(const Weather::DamageEvent& event, short intensity) {
  if (GetTreeID(kEntryDamage) == 0) return;
  Weather::Armor armor;
  CalcArmorAgainstDamage(event, armor);
  const int threshold = intensity * 255;
  int damage = 0;
  for (int kind = 0; kind < 3; ++kind) {
    if (armor[kind] < threshold) damage = std::max(0, damage + event[kind] - armor[kind]);
  }
  if (damage <= 0) return;
  // Up to three 16-bit amounts: the sum is kept at the largest amount the parameter holds rather
  // than wrapping round to a negative one.
  short params[8] = {static_cast<short>(std::min(damage, kValueMaxDamage)), 0, 0, 0, 0, 0, 0, 0};
  RunTree(kEntryDamage, 0, params);
}
