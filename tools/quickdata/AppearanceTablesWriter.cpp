/*
 * Lays out body-part types, age groups and costumes as three tables in a quick-data image, and
 * builds a sample specification to feed them. Every nested list becomes a blob of its own, made
 * from the inside out, because an outer record needs the number of the inner blob to point at it.
 * Pointer words are written as zero in the record bytes and described separately as QdPointer
 * items at the same offsets, so the two must be kept in step. A list that is empty gets no blob
 * and leaves its pointer word zero.
 */
#include "tools/quickdata/AppearanceTablesWriter.h"

#include "tools/resindex/ByteWriter.h"

namespace Appearance {

namespace {

// A list blob: the count, then the elements; a pointer to it aims past the count.
uint32_t ListBlob(QuickdataImageBuilder& b, uint32_t count, const std::vector<uint8_t>& elements,
                  std::vector<QdPointer> pointers = {}) {
  ByteWriter w;
  w.U32(count).Bytes(elements);
  // Callers give pointer offsets relative to the first element. The count in front moves
  // everything by 4, so the name pointer of the second 32-byte set goes from 32 to 36.
  for (QdPointer& p : pointers) p.offset += 4;
  return b.AddBlob(w.take(), std::move(pointers));
}

// Aims at the first element; the count is then found in the word before it.
QdTarget List(uint32_t blob) { return QdTarget::Blob(blob, 4); }

// A list of 32-bit values; -1 for an empty list (a null pointer).
int64_t U32List(QuickdataImageBuilder& b, const std::vector<uint32_t>& values) {
  // The result is 64 bits wide so that -1 can mean "no list" while every 32-bit blob number,
  // including 0, stays usable.
  if (values.empty()) return -1;
  ByteWriter w;
  for (uint32_t v : values) w.U32(v);
  return ListBlob(b, static_cast<uint32_t>(values.size()), w.take());
}

int64_t TextList(QuickdataImageBuilder& b, const std::vector<std::string>& texts) {
  if (texts.empty()) return -1;
  std::vector<QdPointer> pointers;
  // Each element is one pointer word: text i sits at 4 * i in a block that is otherwise zero.
  for (size_t i = 0; i < texts.size(); ++i)
    pointers.push_back({static_cast<uint32_t>(4 * i), QdTarget::String(texts[i])});
  return ListBlob(b, static_cast<uint32_t>(texts.size()),
                  std::vector<uint8_t>(4 * texts.size(), 0), std::move(pointers));
}

// Skips the -1 of an empty list, which leaves the zero already in the record as a null pointer.
void PointAt(std::vector<QdPointer>& pointers, uint32_t offset, int64_t blob) {
  if (blob >= 0) pointers.push_back({offset, List(static_cast<uint32_t>(blob))});
}

int64_t SetList(QuickdataImageBuilder& b, const std::vector<SetSpec>& sets) {
  if (sets.empty()) return -1;
  ByteWriter w;
  std::vector<QdPointer> pointers;
  for (size_t i = 0; i < sets.size(); ++i) {
    const SetSpec& s = sets[i];
    // A set takes 32 bytes: pointers at 0 to 16 (name, models, variations, textures, icons), flags
    // at 20, hit points at 24 and the armor pointer at 28.
    const uint32_t at = static_cast<uint32_t>(32 * i);
    pointers.push_back({at, QdTarget::String(s.name)});
    PointAt(pointers, at + 4, U32List(b, s.modelIds));
    PointAt(pointers, at + 8, TextList(b, s.variations));
    PointAt(pointers, at + 12, U32List(b, s.textureIds));
    PointAt(pointers, at + 16, U32List(b, s.iconIds));
    // Armor elements are single bytes, so the byte count is also the element count and U32List
    // does not fit.
    int64_t armor = -1;
    if (!s.armor.empty())
      armor = ListBlob(b, static_cast<uint32_t>(s.armor.size()), s.armor);
    PointAt(pointers, at + 28, armor);
    // The zeros hold the places of the pointers added above; the five in front put the flags at
    // 20.
    w.U32(0).U32(0).U32(0).U32(0).U32(0).U32(s.flags).I32(s.hitPoints).U32(0);
  }
  return ListBlob(b, static_cast<uint32_t>(sets.size()), w.take(), std::move(pointers));
}

}  // namespace

void AddAppearanceTables(QuickdataImageBuilder& b, const TablesSpec& spec) {
  // The type-info row.
  std::vector<QdPointer> typePointers;
  ByteWriter types;
  // Three levels are nested here: styles (8 bytes) inside model codes (8 bytes) inside types (24
  // bytes). Each inner list is stored before the record that points at it is finished.
  for (size_t i = 0; i < spec.types.size(); ++i) {
    const TypeSpec& t = spec.types[i];
    ByteWriter codes;
    std::vector<QdPointer> codePointers;
    for (size_t c = 0; c < t.modelCodes.size(); ++c) {
      const ModelCodeSpec& m = t.modelCodes[c];
      ByteWriter styles;
      std::vector<QdPointer> stylePointers;
      for (size_t s = 0; s < m.styles.size(); ++s) {
        stylePointers.push_back({static_cast<uint32_t>(8 * s), QdTarget::String(m.styles[s].code)});
        // The zero word is the place of the code pointer; the three state bytes follow at 4, 5 and
        // 6, with one byte of padding.
        styles.U32(0).U8(m.styles[s].degradationStates).U8(m.styles[s].degradedStyle);
        styles.U8(m.styles[s].repairStyle).U8(0);
      }
      codePointers.push_back({static_cast<uint32_t>(8 * c), QdTarget::String(m.code)});
      if (!m.styles.empty()) {
        const uint32_t blob = ListBlob(b, static_cast<uint32_t>(m.styles.size()), styles.take(),
                                       std::move(stylePointers));
        codePointers.push_back({static_cast<uint32_t>(8 * c + 4), List(blob)});
      }
      codes.U32(0).U32(0);
    }
    const uint32_t at = static_cast<uint32_t>(24 * i);
    typePointers.push_back({at, QdTarget::String(t.name)});
    if (!t.modelCodes.empty()) {
      const uint32_t blob = ListBlob(b, static_cast<uint32_t>(t.modelCodes.size()), codes.take(),
                                     std::move(codePointers));
      typePointers.push_back({at + 8, List(blob)});
    }
    // Name pointer at 0, model-code pointer at 8 and flags at 12; the remaining words stay zero.
    types.U32(0).U32(0).U32(0).U32(t.flags).U32(0).U32(0);
  }
  std::vector<QdPointer> infoPointers;
  if (!spec.types.empty()) {
    infoPointers.push_back({0, List(ListBlob(b, static_cast<uint32_t>(spec.types.size()),
                                             types.take(), std::move(typePointers)))});
  }
  PointAt(infoPointers, 4, TextList(b, spec.typeCodes));
  if (!spec.morphValues.empty()) {
    ByteWriter morphs;
    for (float f : spec.morphValues) morphs.F32(f);
    PointAt(infoPointers, 28,
            ListBlob(b, static_cast<uint32_t>(spec.morphValues.size()), morphs.take()));
  }
  PointAt(infoPointers, 36, TextList(b, spec.skinColorNames));
  ByteWriter info;
  // Eight zero words cover offsets 0 to 31, including the pointers at 0, 4 and 28. The extra morph
  // value then lands at 32 and the skin colour pointer at 36.
  for (int i = 0; i < 8; ++i) info.U32(0);
  info.F32(spec.morphExtra).U32(0).U32(0);
  // Hit points at 44, armor threshold at 48 and degradation states at 52; the three padding bytes
  // bring the row to the 56 bytes declared below.
  info.U16(static_cast<uint16_t>(spec.skinHitPoints)).U16(0);
  info.F32(spec.armorThreshold).U8(spec.skinDegradationStates).U8(0).U8(0).U8(0);
  b.AddTable("Tuk::BodyPartTypeInfoTablePVN6", 56, {{"types", info.take(), infoPointers}});

  // The age groups.
  std::vector<QdRow> groups;
  for (const AgeGroupSpec& g : spec.ageGroups) {
    std::vector<QdPointer> pointers;
    // One set list for each of the 25 part kinds fills offsets 0 to 99, so the skin list pointer
    // follows at 100.
    for (int p = 0; p < 25; ++p) PointAt(pointers, static_cast<uint32_t>(4 * p), SetList(b, g.parts[p]));
    if (!g.skins.empty()) {
      ByteWriter skins;
      std::vector<QdPointer> skinPointers;
      for (size_t s = 0; s < g.skins.size(); ++s) {
        skinPointers.push_back({static_cast<uint32_t>(12 * s), QdTarget::String(g.skins[s].name)});
        PointAt(skinPointers, static_cast<uint32_t>(12 * s + 4), U32List(b, g.skins[s].textureIds));
        skins.U32(0).U32(0).U32(0);
      }
      PointAt(pointers, 100,
              ListBlob(b, static_cast<uint32_t>(g.skins.size()), skins.take(), std::move(skinPointers)));
    }
    // The row holds nothing but pointers, so its own bytes are all zero.
    groups.push_back({g.name, std::vector<uint8_t>(104, 0), pointers});
  }
  b.AddTable("Tuk::TukPartsPVN6", 104, groups);

  // The costumes: adult male, adult female, child male, child female, teen male, teen female,
  // elder male, elder female.
  static constexpr int kSpeciesAtSlot[8] = {0, 4, 1, 5, 2, 6, 3, 7};
  std::vector<QdRow> costumes;
  for (const CostumeSpec& c : spec.costumes) {
    std::vector<QdPointer> pointers;
    // Slots alternate male and female while the names hold the four male groups first. Slot 3,
    // child female, thus takes names[5] and is pointed at from offset 16.
    for (int slot = 0; slot < 8; ++slot)
      PointAt(pointers, static_cast<uint32_t>(4 + 4 * slot), TextList(b, c.names[kSpeciesAtSlot[slot]]));
    costumes.push_back({c.name, std::vector<uint8_t>(36, 0), pointers});
  }
  b.AddTable("Tuk::CostumesPVN6", 36, costumes);
}

// The order of kKinds fixes the meaning of k below and of each group's parts index, and kGroups
// lists the male groups before the female ones.
TablesSpec SampleAppearance() {
  static const char* const kKinds[25] = {
      "Head", "Scalp", "FacialFeature", "Hair", "Torso", "LowerBody", "Shoes", "Glasses",
      "Earring", "Ring", "Bracelet", "Eyes", "Eyebrows", "TattooBack", "TattooTorso",
      "TattooLeftArm", "TattooRightArm", "TattooLeftLeg", "TattooRightLeg", "MakeUpEyes",
      "MakeUpCheeks", "MakeUpMouth", "MakeUpFace", "Gloves", "Stockings"};
  static const char* const kGroups[8] = {"adult male",   "child male",   "teen male",
                                         "elder male",   "adult female", "child female",
                                         "teen female",  "elder female"};
  TablesSpec spec;
  for (int k = 0; k < 25; ++k) {
    TypeSpec t;
    t.name = kKinds[k];
    if (k == 0) {
      const int styles[5] = {3, 2, 4, 1, 2};
      const char* codes[5] = {"HD", "EY", "NS", "MO", "JW"};
      // The five codes get 3, 2, 4, 1 and 2 styles, so "NS" has "s0" to "s3".
      for (int c = 0; c < 5; ++c) {
        ModelCodeSpec m{codes[c], {}};
        for (int s = 0; s < styles[c]; ++s) m.styles.push_back({"s" + std::to_string(s), 1, 0, 0});
        t.modelCodes.push_back(m);
      }
    } else if (k == 3) {
      t.modelCodes.push_back({"HH", {{"short", 2, 1, 0}, {"long", 2, 1, 0}}});
      t.modelCodes.push_back({"HB", {{"bottom", 1, 0, 0}}});
    } else {
      t.modelCodes.push_back({k <= 10 ? std::string(kKinds[k]).substr(0, 2) : "",
                              {{"a", 2, 1, 0}, {"b", 2, 1, 0}}});
    }
    // Kinds 2 to 6 get bit 2, and the torso (4) gets 0x80 as well.
    if (k == 2 || k == 3 || (k >= 4 && k <= 6)) t.flags |= 2;
    if (k == 4) t.flags |= 0x80;
    spec.types.push_back(t);
  }
  spec.typeCodes = {"am", "cm", "tm", "em", "af", "cf", "tf", "ef"};
  spec.morphValues = {0.0f, 0.5f, 1.0f};
  spec.skinColorNames = {"light", "medium", "tan", "dark"};
  spec.skinHitPoints = 100;
  spec.armorThreshold = 5.0f;
  spec.skinDegradationStates = 3;
  const std::vector<std::string> variations = {"b", "g", "bgy", "w", "o", "p", "r", "l"};
  for (int g = 0; g < 8; ++g) {
    AgeGroupSpec group;
    group.name = kGroups[g];
    for (int k = 0; k < 25; ++k) {
      const size_t models = k == 0 ? 12 : (k == 3 ? 3 : 2);
      auto set = [&](const std::string& name, uint32_t flags, uint32_t serial) {
        SetSpec s;
        s.name = name;
        for (size_t m = 0; m < models; ++m)
          s.modelIds.push_back(0x10000u * (g + 1) + 0x100u * (k + 1) + 0x10u * serial + uint32_t(m + 1));
        s.variations = variations;
        for (size_t v = 0; v < variations.size(); ++v) {
          // Textures and icons use the same scheme under their own high digit, with the variation
          // index last, which keeps them apart from the model IDs.
          s.textureIds.push_back(0x20000000u + 0x10000u * (g + 1) + 0x100u * (k + 1) + 0x10u * serial + uint32_t(v));
          s.iconIds.push_back(0x30000000u + 0x10000u * (g + 1) + 0x100u * (k + 1) + 0x10u * serial + uint32_t(v));
        }
        s.flags = flags;
        s.hitPoints = 50;
        s.armor = {10, 20, 30};
        return s;
      };
      group.parts[k].push_back(set("base", 1u << 0, 0));
      group.parts[k].push_back(set("nude", 0, 1));
      group.parts[k].push_back(set("formal", 1u << 1, 2));
      // The torso's swim set gets 0x50, the other kinds 0x10.
      group.parts[k].push_back(set("swim", (1u << 4) | (k == 4 ? 0x40u : 0u), 3));
      group.parts[k].push_back(set("none", 1u << 0, 4));
    }
    for (const std::string& colour : spec.skinColorNames) {
      // The texture ID depends on the group alone, so all four colours of a group share it.
      group.skins.push_back({colour, {0x40000000u + uint32_t(g)}});
    }
    spec.ageGroups.push_back(group);
  }
  for (const char* costume : {"default", "naked", "none"}) {
    CostumeSpec c;
    c.name = costume;
    const std::string name = std::string(costume) == "default" ? "base"
                             : std::string(costume) == "naked" ? "nude"
                                                               : "none";
    // Each of the eight name lists gets 25 copies, one per part kind, of a set name that every
    // group defines above.
    for (auto& names : c.names) names.assign(25, name);
    spec.costumes.push_back(c);
  }
  return spec;
}

}  // namespace Appearance
