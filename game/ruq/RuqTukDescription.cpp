/*
 * Holds one person's appearance: identity, looks, body parts and dress sets, with default, copy,
 * check and stream operations. The body parts carry the working values of the current dress set,
 * while m_dressSets stores the index arrays of all sets; LoadCurrentDressSet copies from set to
 * parts and SaveCurrentDressSet the other way. m_parts owns the parts by kind, and m_table points
 * to them by table index, which is also the column in the dress sets. The quick-data pointers
 * depend on the species, so they are looked up again after the age and gender flags change.
 * Streaming covers the dress sets, so part edits must be saved into them first.
 */
#include "game/ruq/RuqTukDescription.h"

#include <cstdio>

#include "game/ruq/Genetics.h"
#include "game/ruq/MorphTargetParam.h"
#include "game/ruq/NpcTextureRandomizer.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/TukBodyPartKinds.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/needs/NameBank.h"
#include "platform/libc/libc.h"

namespace {

// Versions of the description's stream.
constexpr int kDescFlagsAfterDressSetsFirst = 9;  // age/gender flags after the dress sets, 9 to 11
constexpr int kDescSevenMorphsFirst = 10;         // seven morph values (six before)
constexpr int kDescNewDressSetsFirst = 11;        // dress sets whole, no body-part records
constexpr int kDescFlagsUpFrontFirst = 12;        // age/gender flags right after the flags

// The caller takes ownership of the new part. Stockings come from the default case, so a kind
// without a case of its own would also become stockings.
TukBodyPart* MakeDescriptionPart(int kind) {
  switch (kind) {
    case Character::kHead: return new TukBodyPartHead;
    case Character::kScalp: return new TukBodyPartScalp;
    case Character::kFacialFeature: return new TukBodyPartFacialFeature;
    case Character::kHair: return new TukBodyPartHair;
    case Character::kTorso: return new TukBodyPartTorso;
    case Character::kLowerBody: return new TukBodyPartLowerBody;
    case Character::kShoes: return new TukBodyPartShoes;
    case Character::kGlasses: return new TukBodyPartGlasses;
    case Character::kEarring: return new TukBodyPartEarring;
    case Character::kRing: return new TukBodyPartRing;
    case Character::kBracelet: return new TukBodyPartBracelet;
    case Character::kEyes: return new TukBodyPartEyes;
    case Character::kEyebrows: return new TukBodyPartEyebrows;
    case Character::kTattooBack: return new TukBodyPartTattooBack;
    case Character::kTattooTorso: return new TukBodyPartTattooTorso;
    case Character::kTattooLeftArm: return new TukBodyPartTattooLeftArm;
    case Character::kTattooRightArm: return new TukBodyPartTattooRightArm;
    case Character::kTattooLeftLeg: return new TukBodyPartTattooLeftLeg;
    case Character::kTattooRightLeg: return new TukBodyPartTattooRightLeg;
    case Character::kMakeUpEyes: return new TukBodyPartMakeUpEyes;
    case Character::kMakeUpCheeks: return new TukBodyPartMakeUpCheeks;
    case Character::kMakeUpMouth: return new TukBodyPartMakeUpMouth;
    case Character::kMakeUpFace: return new TukBodyPartMakeUpFace;
    case Character::kGloves: return new TukBodyPartGloves;
    default: return new TukBodyPartStockings;
  }
}

// The UI text of a key into a name of 32 units, ended in its last unit.
void DefaultName(const char* key, unsigned short* name) {
  // Cleared first so that no remains of an earlier name follow a shorter text.
  for (int i = 0; i < RuqTukDescription::kNameLength; ++i) name[i] = 0;
  const RuqServices& services = GetRuqServices();
  if (services.uiText != nullptr) {
    services.uiText(key, name, RuqTukDescription::kNameLength);
  } else {
    // Without a text service the key itself becomes the name, cut to 31 units so the last one
    // stays 0.
    for (int i = 0; key[i] != '\0' && i < RuqTukDescription::kNameLength - 1; ++i)
      name[i] = static_cast<unsigned char>(key[i]);
  }
  name[RuqTukDescription::kNameLength - 1] = 0;
}

// Null gives an empty name and longer text is cut at 31 units. The cast to unsigned char keeps a
// byte such as 0xE9 at 0x00E9; a signed char would widen to 0xFFE9.
void CopyName(const char* text, unsigned short* name) {
  for (int i = 0; i < RuqTukDescription::kNameLength; ++i) name[i] = 0;
  for (int i = 0; text != nullptr && text[i] != '\0' && i < RuqTukDescription::kNameLength - 1; ++i)
    name[i] = static_cast<unsigned char>(text[i]);
}

bool Unterminated(const unsigned short* name) {
  for (int i = 0; i < RuqTukDescription::kNameLength; ++i)
    if (name[i] == 0) return false;
  return true;
}

}  // namespace

// Init needs the parts to exist and leaves the quick-data pointers null, which makes the ClearTuk
// call look them up and then set the default looks. ClearTuk is told not to reset the identity, so
// the flag and the names are set here.
RuqTukDescription::RuqTukDescription(int species)
    : m_ageGenderFlags(
          RuqUtils::ConvertSpeciesToAgeGenderFlags(static_cast<Character::eSpecies>(species))),
      m_genetics(new Genetics(this)) {
  for (int i = 0; i < Character::kBodyPartCount; ++i) m_parts[i].reset(MakeDescriptionPart(i));
  SetFlag(kPrecompositedSkin, false);
  SetDefaultNames();
  Init();
  ClearTuk(m_ageGenderFlags, false, false);
}

// Init builds the part table and gives the parts their owner; the random dress sets and traits it
// draws are then overwritten by CopyFrom. The genetics object is made anew for this description
// and is not copied.
RuqTukDescription::RuqTukDescription(const RuqTukDescription& other)
    : m_ageGenderFlags(other.m_ageGenderFlags), m_genetics(new Genetics(this)) {
  for (int i = 0; i < Character::kBodyPartCount; ++i) m_parts[i].reset(MakeDescriptionPart(i));
  Init();
  CopyFrom(other);
}

RuqTukDescription::~RuqTukDescription() {
  // Released in the reverse order of creation, while the other members of the description still
  // exist.
  for (int i = Character::kBodyPartCount - 1; i >= 0; --i) m_parts[i].reset();
}

// ---- Identity.

void RuqTukDescription::SetAge(Character::eAgeGenderFlags age) {
  // Replaces the age bits and keeps the rest. The body data and type table stay those of the
  // former species until InitQuickdataPointers runs.
  m_ageGenderFlags = (m_ageGenderFlags & ~uint32_t(Character::kAgeMask)) |
                     (static_cast<uint32_t>(age) & Character::kAgeMask);
}

void RuqTukDescription::SetGender(unsigned gender) {
  m_ageGenderFlags = (m_ageGenderFlags & ~uint32_t(Character::kGenderMask)) |
                     (gender & Character::kGenderMask);
}

Character::eSpecies RuqTukDescription::GetSpecies() const {
  return RuqUtils::ConvertAgeGenderFlagsToSpecies(m_ageGenderFlags);
}

// The youngest age bit wins. An elder gives 5 only when the adult bit is clear, so adult and elder
// together give 4, as do flags with no age bit at all.
int RuqTukDescription::GetTukType() const {
  const unsigned age = GetAge();
  if (age & Character::kBaby) return 0;
  if (age & Character::kChild) return 1;
  if (age & Character::kTeen) return 2;
  if (age & Character::kYoungAdult) return 3;
  if ((age & Character::kElder) && !(age & Character::kAdult)) return 5;
  return 4;
}

const char* RuqTukDescription::GetTypeCode() const {
  const int species = RuqUtils::SpeciesIndex(GetSpecies());
  if (m_typeInfo == nullptr || species < 0) return "";
  const Tuk::QdText* code = m_typeInfo->typeCodes.at(static_cast<uint32_t>(species));
  return code != nullptr ? Tuk::Text(*code) : "";
}

void RuqTukDescription::SetFlag(int bit, bool on) {
  // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so such bits are
  // ignored.
  if (bit < 0 || bit >= 32) return;
  if (on)
    m_flags |= 1u << bit;
  else
    m_flags &= ~(1u << bit);
}

void RuqTukDescription::SetFirstName(const char* name) { CopyName(name, m_firstName); }
void RuqTukDescription::SetLastName(const char* name) { CopyName(name, m_lastName); }

void RuqTukDescription::SetDefaultNames() {
  DefaultName("default_player1_first_name", m_firstName);
  DefaultName("default_player1_last_name", m_lastName);
}

// ---- Body parts.

TukBodyPart* RuqTukDescription::GetBodyPart(Character::eBodyPart part) const {
  // Goes from kind to table index to part. A kind without a row has an index outside the table and
  // gives null, which the accessors below accept.
  const int index = GetBodyPartIndex(part);
  return index >= 0 && index < Character::kBodyPartCount ? m_table[index] : nullptr;
}

TukBodyPart* RuqTukDescription::GetBodyPartByIndex(unsigned char index) const {
  return index < Character::kBodyPartCount ? m_table[index] : nullptr;
}

const char* RuqTukDescription::GetBodyPartName(Character::eBodyPart part) const {
  const int index = GetBodyPartIndex(part);
  if (m_typeInfo == nullptr || index >= Character::kBodyPartCount) return "";
  const Tuk::BodyPartTypeInfoPVN6* type = m_typeInfo->types.at(static_cast<uint32_t>(index));
  return type != nullptr ? Tuk::Text(type->name) : "";
}

// A missing part reads as 0, which can't be told apart from a real index 0.
unsigned char RuqTukDescription::GetClothingSetIndex(Character::eBodyPart part) const {
  const TukBodyPart* p = GetBodyPart(part);
  return p != nullptr ? p->GetClothingSetIndex() : 0;
}
// This setter and the ones below change the part alone. The stored dress set keeps its old value
// until SaveCurrentDressSet, and a LoadCurrentDressSet before that discards the edit.
void RuqTukDescription::SetClothingSetIndex(Character::eBodyPart part, unsigned char index) {
  if (TukBodyPart* p = GetBodyPart(part)) p->SetClothingSetIndex(index);
}
unsigned char RuqTukDescription::GetTextureIndex(Character::eBodyPart part) const {
  const TukBodyPart* p = GetBodyPart(part);
  return p != nullptr ? p->GetTextureIndex() : 0;
}
void RuqTukDescription::SetTextureIndex(Character::eBodyPart part, unsigned char index) {
  if (TukBodyPart* p = GetBodyPart(part)) p->TextureIndex() = index;
}
unsigned char RuqTukDescription::GetStyleIndex(Character::eBodyPart part) const {
  const TukBodyPart* p = GetBodyPart(part);
  return p != nullptr ? p->GetStyleIndex() : 0;
}
void RuqTukDescription::SetStyleIndex(Character::eBodyPart part, unsigned char index) {
  if (TukBodyPart* p = GetBodyPart(part)) p->StyleIndex() = index;
}
unsigned char RuqTukDescription::GetModelCodeIndex(Character::eBodyPart part) const {
  const TukBodyPart* p = GetBodyPart(part);
  return p != nullptr ? p->GetModelCodeIndex() : 0;
}
void RuqTukDescription::SetModelCodeIndex(Character::eBodyPart part, unsigned char index) {
  if (TukBodyPart* p = GetBodyPart(part)) p->ModelCodeIndex() = index;
}

// ---- Dress sets.

void RuqTukDescription::SetCurrentDressSet(int set) {
  set = ClampDressSet(set);
  // Choosing the set that is already current does nothing, so unsaved edits on the parts survive.
  // A real switch overwrites them.
  if (set == m_currentDressSet) return;
  m_currentDressSet = set;
  LoadCurrentDressSet();
}

void RuqTukDescription::LoadCurrentDressSet() {
  const Tuk::DressSetInfo& set = m_dressSets[ClampDressSet(m_currentDressSet)];
  // i is a table index, not a body part kind; both the table and the set's arrays are ordered by
  // it.
  for (int i = 0; i < Character::kBodyPartCount; ++i) {
    TukBodyPart* part = m_table[i];
    if (part == nullptr) continue;
    part->SetClothingSetIndex(set.clothingSet[i]);
    part->ModelCodeIndex() = set.modelCode[i];
    part->ModelIndex() = set.model[i];
    part->StyleIndex() = set.style[i];
    part->TextureIndex() = set.texture[i];
  }
  // The parts are initialised again now that all five indices have changed.
  InitBodyPartData();
}

void RuqTukDescription::SaveCurrentDressSet() {
  Tuk::DressSetInfo& set = m_dressSets[ClampDressSet(m_currentDressSet)];
  for (int i = 0; i < Character::kBodyPartCount; ++i) {
    const TukBodyPart* part = m_table[i];
    if (part == nullptr) continue;
    set.clothingSet[i] = part->GetClothingSetIndex();
    set.modelCode[i] = part->GetModelCodeIndex();
    set.model[i] = part->GetModelIndex();
    set.style[i] = part->GetStyleIndex();
    set.texture[i] = part->GetTextureIndex();
    // Must follow the five writes above, because it copies this column from the current set to the
    // others.
    MakeDressSetsConsistent(i);
  }
}

void RuqTukDescription::SetDressSetTexture(int index, int color) {
  // A description whose table has no row for the part (index none) keeps its dress sets.
  if (index < 0 || index >= Character::kBodyPartCount) return;
  // Writes the stored set and not the part; the colour setters below do both. The colour is cut to
  // 8 bits, so 260 would be stored as 4.
  m_dressSets[ClampDressSet(m_currentDressSet)].texture[index] = static_cast<uint8_t>(color);
  MakeDressSetsConsistent(index);
}

// Keeps the rule that a part which is not clothing looks the same in all dress sets. The current
// set is the source: with set 1 current and an eye texture of 7 there, the other sets get 7 too.
// Clothing parts are left alone, since they may differ from set to set.
void RuqTukDescription::MakeDressSetsConsistent(int index) {
  if (index < 0 || index >= Character::kBodyPartCount) return;
  const TukBodyPart* part = m_table[index];
  if (part == nullptr || part->IsClothing()) return;
  const Tuk::DressSetInfo& from = m_dressSets[ClampDressSet(m_currentDressSet)];
  for (Tuk::DressSetInfo& to : m_dressSets) {
    if (&to == &from) continue;
    to.clothingSet[index] = from.clothingSet[index];
    to.modelCode[index] = from.modelCode[index];
    to.model[index] = from.model[index];
    to.style[index] = from.style[index];
    to.texture[index] = from.texture[index];
  }
}

void RuqTukDescription::FillDressSets() {
  const Character::eSpecies species = GetSpecies();
  for (int d = 0; d < Tuk::kDressSetCount; ++d) {
    for (int i = 0; i < Character::kBodyPartCount; ++i) {
      const TukBodyPart* part = m_table[i];
      // Draws the clothing set alone; model code, model, style and texture keep the values they
      // had.
      m_dressSets[d].clothingSet[i] =
          static_cast<uint8_t>(part != nullptr ? part->GetRandomClothingSetIndex(species, d) : 0);
    }
  }
  // Parts that are not clothing have just received a separate draw for each set; the draw of the
  // current set wins here.
  for (int i = 0; i < Character::kBodyPartCount; ++i) MakeDressSetsConsistent(i);
  LoadCurrentDressSet();
}

// ---- Looks.

float RuqTukDescription::GetMorphTargetValue(int region) const {
  return region >= 0 && region < Tuk::kMorphRegionCount ? m_morphs[region] : 0.0f;
}

void RuqTukDescription::SetMorphTargetValue(int region, float value) {
  if (region >= 0 && region < Tuk::kMorphRegionCount) m_morphs[region] = value;
}

const char* RuqTukDescription::GetSkinColorName() const {
  if (m_typeInfo == nullptr || m_skinColor >= 4) return "";
  const Tuk::QdText* name = m_typeInfo->skinColorNames.at(m_skinColor);
  return name != nullptr ? Tuk::Text(*name) : "";
}

void RuqTukDescription::SetEyesColor(int color) {
  const int index = GetBodyPartIndex(Character::kEyes);
  // The colour goes to the part for the current look and to the dress sets so that the next load
  // does not bring the old colour back.
  if (TukBodyPart* eyes = GetBodyPart(Character::kEyes)) eyes->TextureIndex() = uint8_t(color);
  SetDressSetTexture(index, color);
}

int RuqTukDescription::GetEyesColor() const { return GetTextureIndex(Character::kEyes); }

// Hair, facial feature and eyebrows share one colour. GetHairColor reads it back from the hair
// part alone.
void RuqTukDescription::SetHairColor(int color) {
  for (Character::eBodyPart kind :
       {Character::kHair, Character::kFacialFeature, Character::kEyebrows}) {
    const int index = GetBodyPartIndex(kind);
    if (TukBodyPart* part = GetBodyPart(kind)) part->TextureIndex() = uint8_t(color);
    SetDressSetTexture(index, color);
  }
}

int RuqTukDescription::GetHairColor() const { return GetTextureIndex(Character::kHair); }

// ---- Life cycle.

void RuqTukDescription::Init() {
  // Cleared so that ClearTuk sees missing body data and looks it up; on the copy path CopyFrom
  // fills both pointers instead.
  m_bodyData = nullptr;
  m_typeInfo = nullptr;
  // Each part reports its own table index. One that reports an index out of range stays owned in
  // m_parts but gets no table entry, hence the null checks on m_table throughout.
  for (auto& part : m_parts) {
    const int index = part->GetBodyPartIndex();
    if (index >= 0 && index < Character::kBodyPartCount) m_table[index] = part.get();
  }
  for (TukBodyPart* part : m_table) {
    if (part != nullptr) part->Init(this);
  }
  // Needs the finished table, because each part picks its own random clothing set.
  FillDressSets();
  RandomizeTraits();
}

void RuqTukDescription::InitQuickdataPointers() {
  m_bodyData = RuqUtils::GetBodyData(GetSpecies());
  // Without body data for the species the parts are not initialised again, and m_typeInfo keeps
  // its former value.
  if (m_bodyData == nullptr) return;
  m_typeInfo = RuqUtils::GetBodyPartTypeInfoTable();
  if (m_typeInfo != nullptr) InitBodyPartData();
}

void RuqTukDescription::InitBodyPartData() {
  for (TukBodyPart* part : m_table) {
    if (part != nullptr) part->Init(this);
  }
}

// With keepLooks set, neither identity nor looks are reset, whatever resetIdentity says: the call
// refreshes marker and version and looks up missing quick data. With keepLooks clear, the looks go
// back to their defaults, and resetIdentity decides whether flags, family order and names do too.
void RuqTukDescription::ClearTuk(unsigned int ageGenderFlags, bool keepLooks, bool resetIdentity) {
  // Taken before the flags are replaced, since the comparison below decides whether dress sets and
  // table rows have to be renewed for another species.
  const Character::eSpecies before = GetSpecies();
  if (resetIdentity && !keepLooks) {
    SetFlag(kPrecompositedSkin, false);
    m_ageGenderFlags = ageGenderFlags;
    m_familyOrder = -1;
    SetDefaultNames();
  }
  const bool changed = GetSpecies() != before;
  if (changed) FillDressSets();
  if (m_bodyData == nullptr || changed) InitQuickdataPointers();
  m_marker = kMarker;
  m_version = kVersion;
  if (keepLooks) return;
  m_skinColor = 0;
  m_skinTone = 2;
  SetEyesColor(0);
  // Elders start with hair colour 7, others with 0. The flags passed in decide this, also when
  // they are not stored because resetIdentity is false.
  SetHairColor((ageGenderFlags & Character::kElder) != 0 ? 7 : 0);
  m_skinDegradation = 0;
  // Relies on the type table looked up above; without it the hit points start at 0.
  m_skinHitPoints = m_typeInfo != nullptr ? short(m_typeInfo->skinHitPoints) : short(0);
  for (int region = 0; region < Tuk::kMorphRegionCount; ++region)
    m_morphs[region] = MorphTargetParam::Instance().GetMorphValNormal(GetSpecies(), region);
}

void RuqTukDescription::CopyFrom(const RuqTukDescription& other) {
  if (&other == this) return;
  m_marker = other.m_marker;
  m_version = other.m_version;
  m_flags = other.m_flags;
  m_familyOrder = other.m_familyOrder;
  m_ageGenderFlags = other.m_ageGenderFlags;
  m_currentDressSet = other.m_currentDressSet;
  for (int i = 0; i < kNameLength; ++i) {
    m_firstName[i] = other.m_firstName[i];
    m_lastName[i] = other.m_lastName[i];
  }
  m_skinColor = other.m_skinColor;
  m_skinTone = other.m_skinTone;
  m_bodyData = other.m_bodyData;
  m_typeInfo = other.m_typeInfo;
  // Runs once flags and table pointers are those of the source, and before the parts are copied,
  // so that the copied part values are not initialised over.
  InitBodyPartData();
  m_skinDegradation = other.m_skinDegradation;
  m_skinHitPoints = other.m_skinHitPoints;
  for (int d = 0; d < Tuk::kDressSetCount; ++d) m_dressSets[d] = other.m_dressSets[d];
  // The parts are copied as well as the dress sets, because the source may hold part edits that
  // were not yet saved into its current set.
  for (Character::eBodyPart part = Character::kHead; part < Character::kBodyPartCount; ++part)
    CopyBodyPart(part, other);
  for (int region = 0; region < Tuk::kMorphRegionCount; ++region)
    m_morphs[region] = other.m_morphs[region];
  SetTraitManager(other.m_traits);
  SetWishesManager(other.m_wishes);
}

void RuqTukDescription::CopyBodyPart(Character::eBodyPart part, const RuqTukDescription& other) {
  TukBodyPart* mine = GetBodyPart(part);
  if (mine == nullptr) return;
  if (const TukBodyPart* theirs = other.GetBodyPart(part)) {
    mine->CopyFrom(theirs);
  } else {
    // With no such part in the source its getter returns 0, so this part gets clothing set 0 and
    // then its first available degradation stage.
    mine->SetClothingSetIndex(other.GetClothingSetIndex(part));
    mine->SwitchToFirstAvailableDegradationStage();
  }
}

// Repairs values that are out of range instead of rejecting the description. Colours 0 to 3 and
// tones 0 to 5 are valid: a tone of 6 is reported and becomes 2, the same default as in ClearTuk.
void RuqTukDescription::Verify() {
  if (Unterminated(m_firstName)) DefaultName("default_player1_first_name", m_firstName);
  if (Unterminated(m_lastName)) DefaultName("default_player1_last_name", m_lastName);
  char message[256];
  if (m_skinColor >= 4) {
    std::snprintf(message, sizeof(message), "Bad skin color: %d.  Resetting to %d", m_skinColor, 0);
    AssertWithInfo(message);
    m_skinColor = 0;
  }
  if (m_skinTone >= 6) {
    std::snprintf(message, sizeof(message), "Bad skin tone: %d.  Resetting to %d", m_skinTone, 2);
    AssertWithInfo(message);
    m_skinTone = 2;
  }
  for (Character::eBodyPart part = Character::kHead; part < Character::kBodyPartCount; ++part) {
    if (TukBodyPart* p = GetBodyPart(part)) p->Validate();
  }
}

// Looks in each dress set for the nude clothing set on the torso of a female, or on the lower body
// when the torso's clothing flags lack 0x40, and has the clothes of such a set randomised. Each
// set is made current and loaded first, because the torso flags are read from the loaded part. The
// current dress set is restored at the end.
void RuqTukDescription::VerifyESRB() {
  const int remembered = m_currentDressSet;
  const TukBodyPart* torso = GetBodyPart(Character::kTorso);
  const int torsoIndex = GetBodyPartIndex(Character::kTorso);
  const int lowerIndex = GetBodyPartIndex(Character::kLowerBody);
  for (int d = 0; d < Tuk::kDressSetCount; ++d) {
    m_currentDressSet = d;
    LoadCurrentDressSet();
    for (int i = 0; i < Character::kBodyPartCount; ++i) {
      const bool rule =
          (i == torsoIndex && GetGender() == Character::kFemale) ||
          (i == lowerIndex && torso != nullptr && (torso->GetClothingFlags() & 0x40) == 0);
      const TukBodyPart* part = m_table[i];
      if (!rule || part == nullptr) continue;
      if (m_dressSets[d].clothingSet[i] == part->GetNudeClothingSetIndex(GetSpecies())) {
        NpcTextureRandomizer::GetInstance().RandomizeClothes(this);
        // One randomisation covers the whole dress set, so its remaining parts are not looked at.
        break;
      }
    }
  }
  // Assigned directly because SetCurrentDressSet would skip the load when the remembered set is
  // also the last one checked.
  m_currentDressSet = remembered;
  LoadCurrentDressSet();
}

// Consumes the marker from the stream, so a caller that used this passes withMarker as false to
// DoStream. A null or writing stream gives 0.
uint16_t RuqTukDescription::StreamReadUniqueIdentifier(ReconBuffer* stream, int version) {
  if (stream == nullptr || !stream->IsReading()) return 0;
  unsigned short marker = 0;
  stream->Recon16(&marker);
  return marker;
}

// One path serves reading and writing: the Recon calls fill the fields or emit them, and the
// version chooses the layout in both directions. The order of the calls is the record format, so
// moving one breaks existing records.
void RuqTukDescription::DoStream(ReconBuffer* stream, int version, bool withMarker) {
  const bool reading = stream->IsReading();
  if (withMarker) {
    unsigned short marker = m_marker;
    stream->Recon16(&marker);
    m_marker = marker;
  } else {
    m_marker = kMarker;
  }
  signed char streamVersion = m_version;
  stream->Recon8(&streamVersion);
  if (reading && (streamVersion > kVersion || stream->Failed())) {
    // A version this game does not know: nothing of the record is taken.
    stream->Fail();
    m_marker = kMarker;
    return;
  }
  const int v = streamVersion;
  stream->Recon16(m_firstName, kNameLength);
  stream->Recon16(m_lastName, kNameLength);
  if (reading) {
    // A name is always ended in its last unit.
    m_firstName[kNameLength - 1] = 0;
    m_lastName[kNameLength - 1] = 0;
  }
  stream->Recon32(&m_flags);
  // The place of the age and gender flags depends on the version: from 12 on they stand here, in 9
  // to 11 they follow the dress sets, and before 9 they are not in the record, so the object keeps
  // those it had.
  if (v >= kDescFlagsUpFrontFirst) stream->Recon32(&m_ageGenderFlags);
  int order = m_familyOrder;
  stream->Recon32(&order);
  m_familyOrder = order;
  // The part records of old versions follow next, and the parts should have their table rows
  // before they read them.
  if (reading) InitQuickdataPointers();
  if (v < kDescNewDressSetsFirst) {
    for (int i = 0; i < Character::kBodyPartCount; ++i) {
      if (i == Character::kScalp) continue;
      if (m_table[i] != nullptr) m_table[i]->DoStream(stream, v);
    }
    // Read to keep the stream position right; the values are not used.
    float dropped[4] = {};
    stream->ReconFloat(dropped, 4);
  }
  // Records before version 10 hold six values, so the seventh keeps what the object had.
  stream->ReconFloat(m_morphs, v >= kDescSevenMorphsFirst ? 7 : 6);
  stream->Recon8(&m_skinColor);
  stream->Recon8(&m_skinTone);
  if (v < kDescNewDressSetsFirst) {
    stream->Recon8(&m_skinDegradation);
    stream->Recon16(&m_skinHitPoints);
  }
  for (Tuk::DressSetInfo& set : m_dressSets) {
    uint8_t* arrays[5] = {set.clothingSet, set.modelCode, set.model, set.style, set.texture};
    if (v >= kDescNewDressSetsFirst) {
      for (uint8_t* array : arrays) stream->Recon8(array, Character::kBodyPartCount);
    } else {
      // Old records store index 0 of the five arrays, then indices 2 and up. Index 1, the scalp,
      // is not in them and keeps its value.
      for (uint8_t* array : arrays) stream->Recon8(&array[0], 1);
      for (uint8_t* array : arrays) stream->Recon8(&array[2], Character::kBodyPartCount - 2);
    }
  }
  if (v >= kDescFlagsAfterDressSetsFirst && v < kDescFlagsUpFrontFirst)
    stream->Recon32(&m_ageGenderFlags);
  if (reading) {
    // Whatever version was read, the object now counts as current, so the next write uses the
    // newest layout.
    m_version = kVersion;
    // The rows follow flags read after the dress sets.
    InitQuickdataPointers();
    VerifyESRB();
  }
  // Runs after writing too, so part values that were not saved into the current dress set are
  // replaced at this point.
  LoadCurrentDressSet();
}

void RuqTukDescription::AssertWithInfo(const char* text) const {
  char line[1024];
  int used = std::snprintf(line, sizeof(line), "%s ", text != nullptr ? text : "");
  auto name = [&](const unsigned short* units) {
    for (int i = 0; i < kNameLength && units[i] != 0 && used < int(sizeof(line)) - 3; ++i)
      line[used++] = static_cast<char>(units[i] & 0xff);
  };
  // snprintf returns the length the full text would have had, which can exceed the buffer. The
  // limit of 1021 leaves room for the space at 1021, the newline at 1022 and the end at 1023; the
  // names stop at the same limit.
  if (used < 0 || used >= int(sizeof(line)) - 3) used = int(sizeof(line)) - 3;
  name(m_firstName);
  line[used++] = ' ';
  name(m_lastName);
  line[used++] = '\n';
  line[used] = '\0';
  m_lastReport = line;
}
