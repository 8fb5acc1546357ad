/*
 * Gives a person's body parts their shared behaviour: a part holds byte indexes (clothing set,
 * model code, style, texture variation, degradation state) and resolves them against data tables
 * into names, ids and flags. Init binds the tables for a species and kind, and SetClothingSetIndex
 * then keeps the index, its row and its flags in step, so Init has to come before any lookup.
 * Names are assembled piece by piece in a caller's buffer, while most texture ids are read
 * straight from the set's row. Choosing a set goes through costume names or a filtered candidate
 * list. Weather damage passes through armor, then hit points, then degradation states.
 */
#include "game/ruq/TukBodyPart.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/StdC.h"
#include "engine/resource/EResourceManager.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/TukBodyPartKinds.h"
#include "game/simulator/persons/ClothingItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/weather/service/Weather.h"
#include "platform/libc/libc.h"

namespace {

// Where a kind keeps its damaged flag and hit points.
enum BodyPartDamageState { kStateItem, kStateOwn, kStateNever, kStateHead };

// Fixed traits of one kind of part, read through KindInfo. The damage accessors in the base class
// single out kStateHead and kStateNever; kStateItem and kStateOwn get the same treatment there.
struct BodyPartKindInfo {
  bool clothing;
  bool layered;
  bool required;
  bool styleInTextureName;
  int layoutMap;
  int imageModelSet;
  bool damage;
  BodyPartDamageState state;
  const char* noneIcon;
};

// Rows are found by position, so their order must follow the eBodyPart values. A row in the wrong
// place still compiles and silently gives one kind another's traits; a missing last row would be
// filled with zeros and a null icon.
constexpr BodyPartKindInfo kBodyPartKinds[Character::kBodyPartCount] = {
    {false, true, true, true, 0, 2, false, kStateHead, nullptr},            // Head
    {false, false, false, false, 2, 4, false, kStateNever, nullptr},        // Scalp
    {false, false, false, false, 0, 3, true, kStateOwn, nullptr},           // FacialFeature
    {false, false, true, false, 4, 4, true, kStateOwn, nullptr},            // Hair
    {true, true, true, false, 1, 6, true, kStateItem, nullptr},             // Torso
    {true, true, true, false, 1, 7, true, kStateItem, nullptr},             // LowerBody
    {true, true, true, false, 1, 8, true, kStateItem, nullptr},             // Shoes
    {true, false, false, false, 4, 5, false, kStateNever, "ruq_none_icon_glasses"},
    {true, false, false, false, 4, 10, false, kStateNever, "ruq_none_icon_earring"},
    {true, false, false, false, 4, 9, false, kStateNever, "ruq_none_icon_ring"},
    {true, false, false, false, 4, 11, false, kStateNever, "ruq_none_icon_bracelet"},
    {false, false, false, false, 0, 0, false, kStateNever, nullptr},   // Eyes
    {false, false, false, false, 0, 0, false, kStateNever, nullptr},   // Eyebrows
    {false, false, false, false, 1, 0, false, kStateNever, nullptr},   // TattooBack
    {false, false, false, false, 1, 0, false, kStateNever, nullptr},   // TattooTorso
    {false, false, false, false, 1, 13, false, kStateNever, nullptr},  // TattooLeftArm
    {false, false, false, false, 1, 13, false, kStateNever, nullptr},  // TattooRightArm
    {false, false, false, false, 1, 12, false, kStateNever, nullptr},  // TattooLeftLeg
    {false, false, false, false, 1, 12, false, kStateNever, nullptr},  // TattooRightLeg
    {false, false, false, false, 0, 0, false, kStateNever, nullptr},   // MakeUpEyes
    {false, false, false, false, 0, 0, false, kStateNever, nullptr},   // MakeUpCheeks
    {false, false, false, false, 0, 0, false, kStateNever, nullptr},   // MakeUpMouth
    {false, false, false, false, 0, 0, false, kStateNever, nullptr},   // MakeUpFace
    {true, false, false, false, 1, 6, false, kStateNever, "ruq_none_icon_gloves"},
    {true, false, false, false, 1, 12, false, kStateNever, "ruq_none_icon_stockings"},
};

// A kind outside the table gets row 0, the head's, so the returned reference refers to a real row
// whatever the argument.
const BodyPartKindInfo& KindInfo(Character::eBodyPart kind) {
  return kBodyPartKinds[kind >= 0 && kind < Character::kBodyPartCount ? kind : 0];
}

// Adds formatted text at the buffer's terminator, so the buffer must already hold a terminated
// string. Text that does not fit is cut and the result stays terminated.
void Append(char* buffer, size_t size, const char* format, ...) {
  const size_t used = std::strlen(buffer);
  // With just the terminator's byte left there is nothing to add: in a buffer of 256 holding 255
  // characters, 255 + 1 >= 256 returns here.
  if (used + 1 >= size) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer + used, size - used, format, args);
  va_end(args);
}

}  // namespace

// The caller owns the returned part and must delete it, as CollectClothingSets does with its
// probe. A kind without a case yields null, so the result needs a check.
TukBodyPart* TukBodyPart::CreateInstance(Character::eBodyPart kind, Character::eSpecies species) {
  TukBodyPart* part = nullptr;
  switch (kind) {
    case Character::kHead: part = new TukBodyPartHead; break;
    case Character::kScalp: part = new TukBodyPartScalp; break;
    case Character::kFacialFeature: part = new TukBodyPartFacialFeature; break;
    case Character::kHair: part = new TukBodyPartHair; break;
    case Character::kTorso: part = new TukBodyPartTorso; break;
    case Character::kLowerBody: part = new TukBodyPartLowerBody; break;
    case Character::kShoes: part = new TukBodyPartShoes; break;
    case Character::kGlasses: part = new TukBodyPartGlasses; break;
    case Character::kEarring: part = new TukBodyPartEarring; break;
    case Character::kRing: part = new TukBodyPartRing; break;
    case Character::kBracelet: part = new TukBodyPartBracelet; break;
    case Character::kEyes: part = new TukBodyPartEyes; break;
    case Character::kEyebrows: part = new TukBodyPartEyebrows; break;
    case Character::kTattooBack: part = new TukBodyPartTattooBack; break;
    case Character::kTattooTorso: part = new TukBodyPartTattooTorso; break;
    case Character::kTattooLeftArm: part = new TukBodyPartTattooLeftArm; break;
    case Character::kTattooRightArm: part = new TukBodyPartTattooRightArm; break;
    case Character::kTattooLeftLeg: part = new TukBodyPartTattooLeftLeg; break;
    case Character::kTattooRightLeg: part = new TukBodyPartTattooRightLeg; break;
    case Character::kMakeUpEyes: part = new TukBodyPartMakeUpEyes; break;
    case Character::kMakeUpCheeks: part = new TukBodyPartMakeUpCheeks; break;
    case Character::kMakeUpMouth: part = new TukBodyPartMakeUpMouth; break;
    case Character::kMakeUpFace: part = new TukBodyPartMakeUpFace; break;
    case Character::kGloves: part = new TukBodyPartGloves; break;
    case Character::kStockings: part = new TukBodyPartStockings; break;
    default: return nullptr;
  }
  // Binds the tables by species, which leaves the part without an owner; Init with a description
  // attaches one later.
  part->Init(species);
  return part;
}

// ---- Binding and copying.

void TukBodyPart::Init(RuqTukDescription* owner) {
  // Without an owner the part is set up as a standalone adult male part.
  if (owner == nullptr) {
    Init(Character::kAdultMale);
    return;
  }
  // The species has to be known before the set list is fetched, and the list before the index is
  // applied, since each step reads the one before.
  m_owner = owner;
  m_species = owner->GetSpecies();
  m_setList = RuqUtils::GetClothingSetList(m_species, GetType());
  m_typeRow = RuqUtils::GetBodyPartTypeInfo(GetType());
  // Applying the same index again moves m_setRow from the old list to the new one. An index too
  // large for the new list falls back to the nude set.
  SetClothingSetIndex(m_clothingSetIndex);
}

// Also detaches the part: from here on species, type code and character flags come from its own
// members instead of a description.
void TukBodyPart::Init(Character::eSpecies species) {
  m_owner = nullptr;
  m_species = species;
  m_setList = RuqUtils::GetClothingSetList(species, GetType());
  m_typeRow = RuqUtils::GetBodyPartTypeInfo(GetType());
  SetClothingSetIndex(m_clothingSetIndex);
}

// Takes over the other part's selection but not its owner, species or tables, so the set index is
// looked up in this part's own list. Afterwards both parts refer to the same clothing item, and
// damage written through one is seen by the other.
void TukBodyPart::CopyFrom(const TukBodyPart* other) {
  if (other == nullptr || other == this) return;
  m_partFlags = other->m_partFlags;
  SetClothingSetIndex(other->m_clothingSetIndex);
  m_modelCodeIndex = other->m_modelCodeIndex;
  m_modelIndex = other->m_modelIndex;
  m_styleIndex = other->m_styleIndex;
  m_textureIndex = other->m_textureIndex;
  m_clothingItem = other->m_clothingItem;
  UpdateRelatedData();
}

// Reads the item's values without storing the item in m_clothingItem here. The item supplies a
// style but no model code or model index, so these are derived: first the code from the style,
// then the model from both.
void TukBodyPart::CopyFromClothingItem(ClothingItem* item) {
  if (item == nullptr) return;
  SetClothingSetIndex(item->GetClothingSetIndex());
  m_styleIndex = item->GetStyleIndex();
  m_modelCodeIndex = CalculateModelCodeIndexFromStyleIndex(m_styleIndex);
  m_modelIndex = CalculateModelIndexFromModelCodeIndexAndStyleIndex(m_modelCodeIndex, m_styleIndex);
  m_textureIndex = item->GetTextureIndex();
  m_degradationState = item->GetDegradationState();
  m_species = item->GetSpecies();
  Validate();
  UpdateRelatedData();
}

// ---- Identity.

bool TukBodyPart::IsClothing() const { return KindInfo(GetType()).clothing; }
bool TukBodyPart::IsLayered() const { return KindInfo(GetType()).layered; }
bool TukBodyPart::UseStyleCodeInTextureName() const { return KindInfo(GetType()).styleInTextureName; }
int TukBodyPart::GetLayoutMapNumber() const { return KindInfo(GetType()).layoutMap; }
int TukBodyPart::GetImageModelSetType() const { return KindInfo(GetType()).imageModelSet; }
bool TukBodyPart::TakesDamage() const { return KindInfo(GetType()).damage; }

// The owner's species wins; m_species is a copy taken at Init and may lag behind it.
Character::eSpecies TukBodyPart::GetCurrentSpecies() const {
  return m_owner != nullptr ? m_owner->GetSpecies() : m_species;
}

// The owner's type code, or for a standalone part the table's code for its species. Missing data
// gives an empty string, not null, because NameBase prints the result with %s.
const char* TukBodyPart::GetCharacterType() const {
  if (m_owner != nullptr) return m_owner->GetTypeCode();
  const Tuk::BodyPartTypeInfoTablePVN6* table = RuqUtils::GetBodyPartTypeInfoTable();
  const int species = RuqUtils::SpeciesIndex(m_species);
  if (table == nullptr || species < 0) return "";
  const Tuk::QdText* code = table->typeCodes.at(static_cast<uint32_t>(species));
  return code != nullptr ? Tuk::Text(*code) : "";
}

// An owner's flags replace the part's own 16-bit word entirely. The range check also keeps the
// shift count valid.
bool TukBodyPart::GetCharacterFlag(int bit) const {
  if (m_owner != nullptr) return m_owner->GetFlag(bit);
  return bit >= 0 && bit < 16 && (m_characterFlags >> bit & 1) != 0;
}

// Changes the part's own word, the one GetCharacterFlag reads while there is no owner. Bits
// outside 0 to 15 are ignored.
void TukBodyPart::SetCharacterFlag(int bit, bool on) {
  if (bit < 0 || bit >= 16) return;
  if (on)
    m_characterFlags = static_cast<uint16_t>(m_characterFlags | (1u << bit));
  else
    m_characterFlags = static_cast<uint16_t>(m_characterFlags & ~(1u << bit));
}

// Messages go through the owner, so a standalone part drops them.
void TukBodyPart::AssertWithInfo(const char* text) const {
  if (m_owner != nullptr) m_owner->AssertWithInfo(text);
}

// Formats into a fixed buffer, so a message is cut after 511 characters. The report switch lets
// the validity checks run silently, as their own rechecks do.
void TukBodyPart::Report(bool report, const char* format, ...) const {
  if (!report) return;
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof(message), format, args);
  va_end(args);
  AssertWithInfo(message);
}

// ---- Rows and counts.

void TukBodyPart::SetClothingSetIndex(unsigned char index) {
  // The fallback is the nude set, or set 0 when the species has none named for this kind.
  if (index >= GetNumPossibleClothingSets())
    index = static_cast<unsigned char>(GetNudeClothingSetIndex(m_species));
  // Index, row and flags must change together, because later lookups use the row without comparing
  // it to the index. Style, model and texture indexes are left alone, so a caller that changes the
  // set has to see to it that they still fit.
  m_clothingSetIndex = index;
  m_setRow = m_setList != nullptr ? m_setList->at(index) : nullptr;
  m_partFlags = m_setRow != nullptr ? static_cast<uint32_t>(m_setRow->flags) : 0u;
}

uint32_t TukBodyPart::GetClothingFlags() const { return GetClothingFlags(m_clothingSetIndex); }

// Reads any set's flags without selecting it, which lets CollectClothingSets filter sets before
// touching its probe.
uint32_t TukBodyPart::GetClothingFlags(unsigned char index) const {
  const Tuk::BodyPartGeometryPVN6* row = m_setList != nullptr ? m_setList->at(index) : nullptr;
  return row != nullptr ? static_cast<uint32_t>(row->flags) : 0u;
}

unsigned char TukBodyPart::GetNumPossibleClothingSets() const {
  return static_cast<unsigned char>(m_setList != nullptr ? m_setList->size() : 0);
}

const Tuk::BodyPartModelInfoPVN6* TukBodyPart::ModelCodeRow(unsigned char code) const {
  return m_typeRow != nullptr ? m_typeRow->modelCodes.at(code) : nullptr;
}

// Style indexes are local to a model code: the code picks a row, and the style counts within that
// row. Null if either step finds nothing.
const Tuk::BodyPartStyleInfoPVN6* TukBodyPart::StyleRow(unsigned char code,
                                                        unsigned char style) const {
  const Tuk::BodyPartModelInfoPVN6* row = ModelCodeRow(code);
  return row != nullptr ? row->styles.at(style) : nullptr;
}

unsigned char TukBodyPart::GetNumPossibleModelCodes() const {
  return static_cast<unsigned char>(m_typeRow != nullptr ? m_typeRow->modelCodes.size() : 0);
}

unsigned char TukBodyPart::GetNumPossibleStyles(unsigned char code) const {
  const Tuk::BodyPartModelInfoPVN6* row = ModelCodeRow(code);
  return static_cast<unsigned char>(row != nullptr ? row->styles.size() : 0);
}

// Starts from the number of styles the code lists and takes one off for each style the current set
// has no model for. With 4 styles of which one has model id 0, the result is 3. Without a set row
// it is 0.
unsigned char TukBodyPart::GetNumValidStyles(unsigned char code) const {
  const unsigned char styles = GetNumPossibleStyles(code);
  unsigned char valid = styles;
  for (unsigned char s = 0; s < styles; ++s) {
    // Model ids are stored by model index, so the pair of code and style must be converted first.
    const unsigned char model = CalculateModelIndexFromModelCodeIndexAndStyleIndex(code, s);
    const BE<uint32_t>* id = m_setRow != nullptr ? m_setRow->modelIds.at(model) : nullptr;
    if (id == nullptr || *id == 0u) --valid;
  }
  return valid;
}

// Adds up the styles of all codes: two codes with 3 and 4 styles make 7 models.
unsigned char TukBodyPart::GetNumPossibleModels() const {
  unsigned int sum = 0;
  const unsigned char codes = GetNumPossibleModelCodes();
  for (unsigned char c = 0; c < codes; ++c) sum += GetNumPossibleStyles(c);
  return static_cast<unsigned char>(sum);
}

// Without a set row the count is 0, which makes every texture index invalid.
unsigned char TukBodyPart::GetNumPossibleTextureVariations() const {
  return static_cast<unsigned char>(m_setRow != nullptr ? m_setRow->textureVariationNames.size()
                                                        : 0);
}

unsigned char TukBodyPart::GetNumPossibleDegradationStates() const {
  const Tuk::BodyPartStyleInfoPVN6* style = StyleRow(GetDegradationModelCodeIndex(), m_styleIndex);
  return style != nullptr ? style->degradationStates : 0;
}

// Styles 1 to 5 each have a flag bit of the same number in the set's flags: style 3 tests 1 << 3,
// which is 8. Style 0 is not generic whatever the flags say.
bool TukBodyPart::IsGeneric() const {
  if (m_clothingSetIndex >= GetNumPossibleClothingSets()) return false;
  if (m_styleIndex < 1 || m_styleIndex > 5) return false;
  return (GetClothingFlags() & (1u << m_styleIndex)) != 0;
}

// ---- The validity chain.

bool TukBodyPart::IsValid(bool fix, bool report) {
  // A missing type row cannot be repaired, so it fails even with fix on.
  if (m_typeRow == nullptr) return false;
  // The order matters because later checks count within rows chosen by earlier indexes, and a
  // repair must reach those first. The chain stops at the first index that stays invalid, leaving
  // the later ones unchecked and unrepaired.
  return IsValidClothingSetIndex(fix, report) && IsValidModelCodeIndex(fix, report) &&
         IsValidStyleIndex(fix, report) && IsValidTextureIndex(fix, report) &&
         IsValidDegradationState(fix, report);
}

// Like the other checks of the chain, this one reports, repairs if asked, then tests again.
bool TukBodyPart::IsValidClothingSetIndex(bool fix, bool report) {
  const unsigned char count = GetNumPossibleClothingSets();
  if (m_clothingSetIndex < count) return true;
  Report(report, "Invalid index %d into %s model array, which only has %d models", m_clothingSetIndex,
         TypeRowName(), count);
  if (!fix) return false;
  SetClothingSetIndex(static_cast<unsigned char>(GetDefaultClothingSetIndex(m_species)));
  // The recheck runs with fix off, which ends the recursion, and with report off, which avoids a
  // second message. With an empty set list it still fails.
  return IsValidClothingSetIndex(false, false);
}

bool TukBodyPart::IsValidModelCodeIndex(bool fix, bool report) {
  if (m_modelCodeIndex < GetNumPossibleModelCodes()) return true;
  Report(report, "Invalid model code index %d for body part %s", m_modelCodeIndex, TypeRowName());
  if (!fix) return false;
  SwitchToFirstAvailableStyle();
  return IsValidModelCodeIndex(false, false);
}

bool TukBodyPart::IsValidStyleIndex(bool fix, bool report) {
  // The model code is tested again because this check is also called outside the chain, by Degrade
  // and Repair, and a style count means nothing without a valid code.
  if (m_modelCodeIndex < GetNumPossibleModelCodes() &&
      m_styleIndex < GetNumPossibleStyles(m_modelCodeIndex))
    return true;
  Report(report, "Invalid style code index %d for body part %s", m_styleIndex, TypeRowName());
  if (!fix) return false;
  SwitchToFirstAvailableStyle();
  return IsValidStyleIndex(false, false);
}

bool TukBodyPart::IsValidTextureIndex(bool fix, bool report) {
  // The number of variations belongs to the set, so the set is checked, and with fix on replaced,
  // before the texture index is compared.
  if (!IsValidClothingSetIndex(fix, report)) return false;
  const unsigned char count = GetNumPossibleTextureVariations();
  if (m_textureIndex < count) return true;
  Report(report, "Invalid texture index %d into clothing-set %s of the %s array, which only has %d textures",
         m_textureIndex, GetClothingSetName(), TypeRowName(), count);
  if (!fix) return false;
  // Index 0 is right for any set with at least one variation; a set with none fails the recheck.
  m_textureIndex = 0;
  return IsValidTextureIndex(false, false);
}

bool TukBodyPart::IsValidDegradationState(bool fix, bool report) {
  const Tuk::BodyPartStyleInfoPVN6* style = StyleRow(m_modelCodeIndex, m_styleIndex);
  // The limit comes from the style's row. State 0 needs a count of at least 1, so a style listing
  // no states stays invalid after the reset.
  if (style != nullptr && m_degradationState < style->degradationStates) return true;
  Report(report, "Invalid degradation state %d for body part %s", m_degradationState, TypeRowName());
  if (!fix) return false;
  m_degradationState = 0;
  return IsValidDegradationState(false, false);
}

// ---- Codes and names.

const char* TukBodyPart::GetModelCode() const {
  const Tuk::BodyPartModelInfoPVN6* row = ModelCodeRow(m_modelCodeIndex);
  return row != nullptr ? Tuk::Text(row->code) : "";
}

// Missing rows give an empty string, which NameStyle takes as a sign to leave the suffix out.
const char* TukBodyPart::GetStyleCode() const {
  const Tuk::BodyPartStyleInfoPVN6* row = StyleRow(m_modelCodeIndex, m_styleIndex);
  return row != nullptr ? Tuk::Text(row->code) : "";
}

const char* TukBodyPart::GetClothingSetName() const {
  // Parts that are not modeled and whose set marks the current style as generic share one name,
  // and so one texture name, across sets. The overload with an index skips this and gives the
  // set's own name.
  if (!IsModeled() && IsGeneric()) return "generic";
  return GetClothingSetName(m_clothingSetIndex);
}

const char* TukBodyPart::GetClothingSetName(unsigned char index) const {
  const Tuk::BodyPartGeometryPVN6* row = m_setList != nullptr ? m_setList->at(index) : nullptr;
  return row != nullptr ? Tuk::Text(row->name) : "";
}

const char* TukBodyPart::GetTextureVariationName() const {
  if (m_setRow == nullptr) return "";
  const Tuk::QdText* name = m_setRow->textureVariationNames.at(m_textureIndex);
  return name != nullptr ? Tuk::Text(*name) : "";
}

// Joins the three pieces without separators: a type code "ab", a model code "Top" and a set
// "shirt" give "abTopshirt". The suffixes that follow bring their own underscore.
void TukBodyPart::NameBase(char* buffer, size_t size) const {
  Append(buffer, size, "%s%s%s", GetCharacterType(), GetModelCode(), GetClothingSetName());
}

void TukBodyPart::NameStyle(char* buffer, size_t size) const {
  const char* style = GetStyleCode();
  // The table switches the style suffix on for the head alone.
  if (UseStyleCodeInTextureName() && style[0] != '\0') Append(buffer, size, "_%s", style);
}

void TukBodyPart::NameTextureVariation(char* buffer, size_t size) const {
  const char* variation = GetTextureVariationName();
  if (variation[0] != '\0') Append(buffer, size, "_%s", variation);
}

void TukBodyPart::NameDegradationState(char* buffer, size_t size) const {
  // States count from 0 but names count from 1, so state 0 is written as "_1".
  Append(buffer, size, "_%i", m_degradationState + 1);
}

EString TukBodyPart::GetTextureName(bool lowRes) const {
  // The buffer must start out zeroed, since the first Append looks for its terminator. The base
  // name is the same for both resolutions.
  char buffer[256] = {};
  NameBase(buffer, sizeof(buffer));
  NameStyle(buffer, sizeof(buffer));
  NameTextureVariation(buffer, sizeof(buffer));
  return EString(buffer);
}

EString TukBodyPart::GetIconTextureName() const {
  char buffer[256] = {};
  NameBase(buffer, sizeof(buffer));
  NameStyle(buffer, sizeof(buffer));
  NameTextureVariation(buffer, sizeof(buffer));
  Append(buffer, sizeof(buffer), "_ICON");
  return EString(buffer);
}

EString TukBodyPart::GetReflectionMaskName(bool lowRes) const {
  // The nude set has no reflection mask, so its name is empty.
  if (m_clothingSetIndex == GetNudeClothingSetIndex(GetCurrentSpecies())) return EString("");
  char buffer[256] = {};
  NameBase(buffer, sizeof(buffer));
  NameStyle(buffer, sizeof(buffer));
  // The mask name carries the degradation state where the texture name carries the variation, so
  // all variations of a set share a mask while each state has its own. For state 0 in low
  // resolution the ending is "_1_RFL_GAME".
  NameDegradationState(buffer, sizeof(buffer));
  Append(buffer, sizeof(buffer), "_RFL");
  if (lowRes) Append(buffer, sizeof(buffer), "_GAME");
  return EString(buffer);
}

uint32_t TukBodyPart::GetTextureID(bool lowRes) const { return GetCompositedTextureID(lowRes, 0); }

// Reads the id stored for the chosen variation; the base version gives the same id for both
// resolutions and all locations.
uint32_t TukBodyPart::GetCompositedTextureID(bool lowRes, int location) const {
  if (m_setRow == nullptr) return 0;
  const BE<uint32_t>* id = m_setRow->textureIds.at(m_textureIndex);
  // The index must also lie below the number of variation names, so an id beyond the named
  // variations is not used. Failing either test gives 0.
  return id != nullptr && m_textureIndex < GetNumPossibleTextureVariations() ? uint32_t(*id) : 0u;
}

// Unlike the texture id, which is stored in the set's row, this id is computed from the mask's
// name.
uint32_t TukBodyPart::GetReflectionMaskID(bool lowRes) const {
  return EResourceManager::CalcId(GetReflectionMaskName(lowRes).c_str(), true);
}

uint32_t TukBodyPart::GetIconTextureID() const {
  if (m_setRow == nullptr) return 0;
  // A set is shown by its first variation's icon, whichever variation the part wears.
  const BE<uint32_t>* id = m_setRow->iconIds.at(0);
  return id != nullptr ? uint32_t(*id) : 0u;
}

// Kinds with an icon of their own in the table, such as glasses or gloves, get the id computed
// from its name; the others share a common icon.
uint32_t TukBodyPart::GetNoneIconTextureID() const {
  const char* own = KindInfo(GetType()).noneIcon;
  return own != nullptr ? EResourceManager::CalcId(own, true) : RuqUtils::GetNoneIconTextureID();
}

// Adds to the caller's list without clearing it.
void TukBodyPart::GetTextureVariationsIconID(std::vector<uint32_t>& ids,
                                             unsigned char index) const {
  const Tuk::BodyPartGeometryPVN6* row = m_setList != nullptr ? m_setList->at(index) : nullptr;
  if (row == nullptr) return;
  const uint32_t variations = row->textureVariationNames.size();
  for (uint32_t i = 0; i < variations; ++i) {
    const BE<uint32_t>* id = row->iconIds.at(i);
    // A missing icon is added as 0 and not skipped, so that entry i still belongs to variation i.
    ids.push_back(id != nullptr ? uint32_t(*id) : 0u);
  }
}

// ---- Choosing a clothing set.

namespace {

// The set a costume names for the part and species; 0 when none.
int CostumeSetIndex(const char* costume, Character::eSpecies species, Character::eBodyPart part,
                    bool* named) {
  *named = false;
  const auto* names = RuqUtils::GetClothingSetNames(species, RuqUtils::GetCostumeData(costume));
  const int index = RuqUtils::GetBodyPartDBIndex(part);
  // Some parts have no column in the costume table, and for them no costume can name a set.
  if (names == nullptr || index == Character::kBodyPartNoRow) return 0;
  const Tuk::QdText* name = names->at(static_cast<uint32_t>(index));
  if (name == nullptr || Tuk::Text(*name)[0] == '\0') return 0;
  *named = true;
  // Costumes store set names, not indexes, so the name is looked up in the list for this species
  // and part.
  return RuqUtils::GetClothingSetIndexByName(species, part, Tuk::Text(*name));
}

}  // namespace

// The named flag is dropped here, so a part the default costume leaves out gets set 0.
int TukBodyPart::GetDefaultClothingSetIndex(Character::eSpecies species) const {
  bool named = false;
  return CostumeSetIndex("default", species, GetType(), &named);
}
// A result of 0 may be a real set or mean that there is none; HasNoneSet tells the two apart, and
// HasNudeSet does so for the nude set.
int TukBodyPart::GetNoneClothingSetIndex(Character::eSpecies species) const {
  bool named = false;
  return CostumeSetIndex("none", species, GetType(), &named);
}
int TukBodyPart::GetNudeClothingSetIndex(Character::eSpecies species) const {
  bool named = false;
  return CostumeSetIndex("naked", species, GetType(), &named);
}
bool TukBodyPart::HasNoneSet() const {
  bool named = false;
  CostumeSetIndex("none", GetCurrentSpecies(), GetType(), &named);
  return named;
}
bool TukBodyPart::HasNudeSet() const {
  bool named = false;
  CostumeSetIndex("naked", GetCurrentSpecies(), GetType(), &named);
  return named;
}

int TukBodyPart::GetRandomClothingSetIndex(Character::eSpecies species, int dressSet) const {
  return RuqUtils::GetRandomClothingSetIndexByFlag(species, GetType(), dressSet);
}

// Finds the counterpart of the worn set for another species by name, because an index has meaning
// only within one species' list.
int TukBodyPart::GetCorrespondingClothingSetIndex(Character::eSpecies species, int dressSet) const {
  return RuqUtils::GetCorrespondingClothingSetIndexByName(species, GetType(), GetClothingSetName(),
                                                          dressSet);
}

int TukBodyPart::GetCorrespondingClothingSetIndex(Character::eSpecies species, int dressSet,
                                                  unsigned char index) const {
  return RuqUtils::GetCorrespondingClothingSetIndexByName(species, GetType(),
                                                          GetClothingSetName(index), dressSet);
}

void TukBodyPart::SetToDefault() {
  // The set comes first, then the degradation stage is picked for it; the none, nude and random
  // choices below keep the same order.
  SetClothingSetIndex(static_cast<unsigned char>(GetDefaultClothingSetIndex(GetCurrentSpecies())));
  SwitchToFirstAvailableDegradationStage();
}

void TukBodyPart::SetToNone() {
  // Without this test the fallback index 0 would dress the part in whatever set happens to come
  // first. SetToNude guards against the same.
  if (!HasNoneSet()) return;
  SetClothingSetIndex(static_cast<unsigned char>(GetNoneClothingSetIndex(GetCurrentSpecies())));
  SwitchToFirstAvailableDegradationStage();
}

void TukBodyPart::SetToNude() {
  if (!HasNudeSet()) return;
  SetClothingSetIndex(static_cast<unsigned char>(GetNudeClothingSetIndex(GetCurrentSpecies())));
  SwitchToFirstAvailableDegradationStage();
}

// Picks evenly among the sets that fit the dress set. A failed probability test or an empty
// candidate list gives the default set; a part with no sets at all is left unchanged.
void TukBodyPart::SetToRandom(int probability, int dressSet) {
  if (GetNumPossibleClothingSets() == 0) return;
  if (!RuqUtils::PassesProbabilityTest(probability)) {
    SetToDefault();
    return;
  }
  std::vector<Tuk::ClothingSetIndexInfo> list;
  GetValidClothingSetIndexes(list, dressSet);
  if (list.empty()) {
    SetToDefault();
    return;
  }
  SetClothingSetIndex(list[static_cast<size_t>(clib::rand()) % list.size()].clothingSetIndex);
  SwitchToFirstAvailableDegradationStage();
  const unsigned char variations = GetNumPossibleTextureVariations();
  // The remainder lies between 0 and variations - 1, so the roll is valid for the set just chosen
  // and must come after it.
  if (variations > 1) m_textureIndex = static_cast<unsigned char>(clib::rand() % variations);
}

// A candidate must belong to the dress set and have the flag, or lack it when wanted is false. If
// nothing fits, the part stays as it was.
void TukBodyPart::SetRandomClothingSetWithFlag(int dressSet, Tuk::eClothingSetIndexInfoFlag flag,
                                               bool wanted) {
  const auto* list = RuqUtils::GetClothingSetList(m_species, GetType());
  if (list == nullptr) return;
  // A dress set outside 0 to 31 would be an invalid shift; it becomes an empty mask that no set
  // matches.
  const uint32_t bit = dressSet >= 0 && dressSet < 32 ? 1u << dressSet : 0u;
  std::vector<unsigned char> candidates;
  const uint32_t count = list->size();
  // Set indexes are bytes, so the scan stops at 256 entries.
  for (uint32_t i = 0; i < count && i < 256; ++i) {
    const uint32_t flags = list->at(i)->flags;
    if ((flags & bit) != 0 && ((flags & flag) != 0) == wanted)
      candidates.push_back(static_cast<unsigned char>(i));
  }
  if (candidates.empty()) return;
  SetClothingSetIndex(candidates[static_cast<size_t>(clib::rand()) % candidates.size()]);
  // The variation is kept if the new set also has that index, and goes back to the first one
  // otherwise.
  if (m_textureIndex >= GetNumPossibleTextureVariations()) m_textureIndex = 0;
}

int TukBodyPart::GetValidClothingSetIndexes(std::vector<Tuk::ClothingSetIndexInfo>& list,
                                            int dressSet, bool fullBody) {
  return CollectClothingSets(list, dressSet, nullptr);
}

// Appends the sets that fit to the list and returns how many it added. The none set comes first
// and the rest follow in table order: with five fitting sets and none at 2, the order is 2, 0, 1,
// 3, 4. A null fullBody turns off that filter; otherwise the set's full-body flag must equal it.
int TukBodyPart::CollectClothingSets(std::vector<Tuk::ClothingSetIndexInfo>& list, int dressSet,
                                     const bool* fullBody) {
  const uint32_t bit = dressSet >= 0 && dressSet < 32 ? 1u << dressSet : 0u;
  // Icons are read from a selected set, so a temporary part does the selecting and this part's own
  // choice is not disturbed.
  TukBodyPart* probe = CreateInstance(GetType(), m_species);
  if (probe == nullptr) return 0;
  const unsigned char count = GetNumPossibleClothingSets();
  auto fits = [&](unsigned char i) {
    const uint32_t flags = GetClothingFlags(i);
    if ((flags & bit) == 0) return false;
    return fullBody == nullptr || ((flags & TukBodyPartTorso::kFullBody) != 0) == *fullBody;
  };
  const size_t before = list.size();
  // Stays -1 if there is no none set, a value the loop below cannot match, so no set is left out.
  int none = -1;
  if (HasNoneSet()) {
    none = GetNoneClothingSetIndex(m_species);
    if (none < count && fits(static_cast<unsigned char>(none))) {
      probe->SetClothingSetIndex(static_cast<unsigned char>(none));
      probe->SwitchToFirstAvailableDegradationStage();
      Tuk::ClothingSetIndexInfo info;
      // The none set is shown by the icon for wearing nothing, not by a set icon.
      info.iconTextureId = probe->GetNoneIconTextureID();
      info.clothingSetIndex = static_cast<uint8_t>(none);
      info.flags = static_cast<uint8_t>(GetClothingFlags(static_cast<unsigned char>(none)));
      list.push_back(info);
    }
  }
  for (unsigned int i = 0; i < count; ++i) {
    // The none set was dealt with above and must not be listed twice.
    if (static_cast<int>(i) == none || !fits(static_cast<unsigned char>(i))) continue;
    probe->SetClothingSetIndex(static_cast<unsigned char>(i));
    probe->SwitchToFirstAvailableDegradationStage();
    Tuk::ClothingSetIndexInfo info;
    info.iconTextureId = probe->GetIconTextureID();
    info.clothingSetIndex = static_cast<uint8_t>(i);
    info.flags = static_cast<uint8_t>(GetClothingFlags(static_cast<unsigned char>(i)));
    list.push_back(info);
  }
  delete probe;
  // The list may have held entries on arrival, so the difference is returned, not its size.
  return static_cast<int>(list.size() - before);
}

int TukBodyPart::GetValidClothingSetIndexes(std::vector<Tuk::ClothingSetIndexInfo>& list,
                                            int dressSet) {
  return CollectClothingSets(list, dressSet, nullptr);
}

// Position of the worn set in the chooser, counted from 1; 0 stands for the nude set and for a set
// that is not found.
int TukBodyPart::GetClothingSetUIIndex() {
  const int nude = GetNudeClothingSetIndex(m_species);
  if (m_clothingSetIndex == nude) return 0;
  const RuqServices& services = GetRuqServices();
  const bool every =
      services.allClothingChoosable != nullptr && services.allClothingChoosable();
  // Here the chooser offers all sets except the nude and generic ones. With nude at 0, generic at
  // 2 and others at 1 and 3, set 3 is at position 2.
  if (RuqUtils::UseArchetype() || every) {
    int counter = 1;
    const unsigned char count = GetNumPossibleClothingSets();
    for (unsigned int i = 0; i < count; ++i) {
      if (static_cast<int>(i) == nude ||
          std::strcmp(GetClothingSetName(static_cast<unsigned char>(i)), "generic") == 0)
        continue;
      // The comparison comes before the increment, so the first set offered is position 1.
      if (i == m_clothingSetIndex) return counter;
      ++counter;
    }
    return 0;
  }
  // Otherwise the list is the edited person's household inventory (the first household's when
  // the person has none): its choosable clothing items for this part, counted from 1. A part
  // wearing an item finds that item; one without finds the first item of its set.
  const short id = RuqUtils::GetRUQNeighborID();
  if (id <= 0) return 0;
  InventoryItems* inventory = InventoryItems::GetInventoryByNeighborID(id);
  if (inventory == nullptr) inventory = InventoryItems::GetInitialFamilyInventory();
  if (inventory == nullptr) return 0;
  std::vector<ClothingItem*> items;
  inventory->GetChooseableClothingItems(items, GetType(), m_species, id);
  // An instance id of 0 or below counts as wearing no item. A positive id tells apart two items of
  // the same set, which the set index alone could not.
  const short worn = m_clothingItem != nullptr ? m_clothingItem->GetInstanceID() : 0;
  int counter = 1;
  for (const ClothingItem* item : items) {
    if (worn > 0 ? item->GetInstanceID() == worn : item->GetClothingSetIndex() == m_clothingSetIndex)
      return counter;
    ++counter;
  }
  return 0;
}

// ---- Index conversions.

unsigned char TukBodyPart::CalculateModelCodeIndexFromStyleIndex(unsigned char style) const {
  // The base conversions describe a kind with a single model code, 0, where model and style index
  // are the same number. They must stay inverse to each other: style 3 gives code 0 and model 3,
  // and model 3 gives back code 0 and style 3. A kind that changes one has to change the others to
  // match.
  return 0;
}
unsigned char TukBodyPart::CalculateModelIndexFromModelCodeIndexAndStyleIndex(
    unsigned char code, unsigned char style) const {
  return style;
}
unsigned char TukBodyPart::CalculateModelCodeIndexFromModelIndex(unsigned char model) const {
  return 0;
}
unsigned char TukBodyPart::CalculateStyleIndexFromModelIndex(unsigned char model) const {
  return model;
}
int TukBodyPart::ConvertModelCodeToMorphRegion(unsigned char code) const { return 7; }

// Selects the first model the set has an id for and derives code and style from it, so the three
// indexes agree. With ids 0, 0 and a nonzero third, the base conversions give model 2, code 0,
// style 2. If all ids are 0, nothing changes.
void TukBodyPart::TakeFirstExistingModel() {
  if (m_setRow == nullptr) return;
  const uint32_t models = m_setRow->modelIds.size();
  for (uint32_t m = 0; m < models && m < 256; ++m) {
    if (*m_setRow->modelIds.at(m) == 0u) continue;
    const auto model = static_cast<unsigned char>(m);
    m_modelIndex = model;
    m_modelCodeIndex = CalculateModelCodeIndexFromModelIndex(model);
    m_styleIndex = CalculateStyleIndexFromModelIndex(model);
    return;
  }
}

// ---- Weather damage.

uint8_t TukBodyPart::GetArmorValue(int damageType) {
  // An invalid set gives 255, which ApplyDamage takes as full protection. Past this line the set
  // index is valid, and the row is used without a null test.
  if (!IsValidClothingSetIndex(false, true)) return 255;
  if (damageType < 0 || damageType >= 3) return 0;
  const uint8_t* armor = m_setRow->armor.at(static_cast<uint32_t>(damageType));
  return armor != nullptr ? *armor : 0;
}

int32_t TukBodyPart::GetHitPointsPerDegradationState() {
  // As with armor, the row is read only behind a valid set index; otherwise the result is 0.
  return IsValidClothingSetIndex(false, true) ? int32_t(m_setRow->hitPointsPerState) : 0;
}

// The flag lives on the clothing item, so a part without one reports no damage, as do the head and
// the kinds that take none.
bool TukBodyPart::GetIsDamaged() const {
  const BodyPartDamageState state = KindInfo(GetType()).state;
  if (state == kStateHead || state == kStateNever) return false;
  return m_clothingItem != nullptr && m_clothingItem->GetIsDamaged();
}

void TukBodyPart::SetIsDamaged(bool damaged) {
  if (m_clothingItem != nullptr && KindInfo(GetType()).state != kStateHead)
    m_clothingItem->SetIsDamaged(damaged);
}

int TukBodyPart::GetCurrentHitPoints() const {
  if (KindInfo(GetType()).state == kStateHead) return 0;
  return m_clothingItem != nullptr ? m_clothingItem->GetCurrentHitPoints() : 0;
}

// Writes to the item, not the part: without an item the value is dropped, and GetCurrentHitPoints
// keeps returning 0.
void TukBodyPart::SetCurrentHitPoints(int points) {
  if (m_clothingItem != nullptr && KindInfo(GetType()).state != kStateHead)
    m_clothingItem->SetCurrentHitPoints(points);
}

// Sums what gets past the armor for the three damage types, then spends it on hit points, going
// one degradation state further each time they run out. Returns the change flags collected from
// Degrade, or 0 if the stage did not change. Both the kind and its type row must allow damage.
uint32_t TukBodyPart::ApplyDamage(const Weather::DamageEvent& event, short armorScale) {
  uint32_t result = 0;
  if (!TakesDamage() || m_typeRow == nullptr || (m_typeRow->flags & kCanBeDamaged) == 0)
    return result;
  int16_t total = 0;
  for (int t = 0; t < 3; ++t) {
    const uint8_t armor = GetArmorValue(t);
    const auto reduction = static_cast<int16_t>(armorScale * armor);
    // Armor 255 makes the two sides equal and blocks the type completely, however strong the
    // event. Otherwise the scaled armor is subtracted: scale 2, armor 10 and damage 50 leave 30.
    // The scale must not exceed 128, or its product with 255 no longer fits in int16_t.
    if (reduction < static_cast<int16_t>(armorScale * 255)) {
      const auto excess = static_cast<int16_t>(event[t] - reduction);
      if (excess > 0) total = static_cast<int16_t>(total + excess);
    }
  }
  // With 10 hit points left, 20 per state and a total of 45, the first pass leaves 35, degrades
  // and refills to 20. The second leaves 15, degrades again and ends with 5 hit points.
  while (total > 0) {
    SetIsDamaged(true);
    const int hp = GetCurrentHitPoints();
    // Damage equal to the remaining hit points is enough to degrade: the total drops to 0, and the
    // next state starts with its full hit points.
    if (hp - total > 0) {
      SetCurrentHitPoints(hp - total);
      break;
    }
    total = static_cast<int16_t>(total - hp);
    const int32_t perStage = GetHitPointsPerDegradationState();
    const uint32_t flags = Degrade();
    // At the last state the rest of the damage is dropped. This also guarantees that the loop
    // ends, since every other pass uses up a state or breaks out.
    if (flags == 0) break;
    result |= flags;
    // The item is updated from the part after the state has changed and before the new hit points
    // are written to it.
    if (m_clothingItem != nullptr) m_clothingItem->CopyFromTukBodyPart(this);
    if (perStage - total > 0) {
      SetCurrentHitPoints(perStage - total);
      break;
    }
    // The new state's hit points are used up as well. They are stored in full here, and the next
    // pass subtracts them from the total.
    SetCurrentHitPoints(perStage);
  }
  return result;
}

// Moves one state further and reports it, or returns 0 if that is not possible. ApplyDamage relies
// on the 0 to stop.
uint32_t TukBodyPart::Degrade() {
  if (!IsValidModelCodeIndex(false, true) || !IsValidStyleIndex(false, true) ||
      m_typeRow == nullptr || (m_typeRow->flags & kCanBeDamaged) == 0)
    return 0;
  // The last state is the count minus 1: with 3 states, 0 goes to 1 and 1 to 2, and at 2 the test
  // 3 < 3 fails.
  if (m_degradationState + 1 < GetNumPossibleDegradationStates()) {
    ++m_degradationState;
    return kDegradationChanged;
  }
  return 0;
}

// Undoes one kind of wear per call: a degraded part goes back to state 0, and only a part already
// at state 0 has its style changed to the repair style. A part with both needs two calls.
uint32_t TukBodyPart::Repair() {
  if (!IsValidModelCodeIndex(false, true) || !IsValidStyleIndex(false, true) ||
      m_typeRow == nullptr || (m_typeRow->flags & kCanBeDamaged) == 0)
    return 0;
  const Tuk::BodyPartStyleInfoPVN6* style = StyleRow(GetDegradationModelCodeIndex(), m_styleIndex);
  if (m_degradationState != 0) {
    m_degradationState = 0;
    return kDegradationChanged;
  }
  // Style 0 is not replaced, and a style that is its own repair style has nothing to restore.
  if (style == nullptr || m_styleIndex == style->repairStyle || m_styleIndex < 1) return 0;
  const unsigned char old = m_styleIndex;
  m_styleIndex = style->repairStyle;
  // The repair style comes from the data and may not exist for this model code, so it is tried out
  // first. The model index follows only once it is accepted, so undoing the attempt needs the old
  // style alone.
  if (IsValidModelCodeIndex(false, true) && IsValidStyleIndex(false, true)) {
    m_modelIndex = CalculateModelIndexFromModelCodeIndexAndStyleIndex(m_modelCodeIndex, m_styleIndex);
    return kStyleChanged;
  }
  m_styleIndex = old;
  return 0;
}
