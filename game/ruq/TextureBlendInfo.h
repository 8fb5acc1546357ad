// The texture layers of a person's skin quadrants (head, body, scalp) and the helpers that name
// them: one layer to composite (TextureBlendInfo), one entry of a quadrant's texture list
// (TextureBodyPartInfo), the body parts' display names, and the builder of pre-baked texture names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/TRect.h"
#include "game/ruq/RuqUtils.h"

// One layer of a quadrant.
struct TextureBlendInfo {
  uint32_t textureId = 0;
  uint32_t reflectionMaskId = 0;
  TRect<unsigned short> rect;
  Character::eBodyPart bodyPart = Character::kBodyPartNone;
  bool layered = false;
};

// One entry of a quadrant's texture list.
struct TextureBodyPartInfo {
  uint32_t id = 0;
  std::string name;
};

namespace RuqTukDescriptionNS {

struct BodyPartInfo {
  const char* name;
  Character::eBodyPart bodyPart;
};
extern const BodyPartInfo BODY_PART_INFO_TABLE[Character::kBodyPartCount];

// The table's name of a body part; null for a value not in it.
const char* BodyPartToBodyPartString(Character::eBodyPart part);
// Appends (id, name) unless id is 0.
void AddTextureBodyPartInfoToList(unsigned int id, const char* name,
                                  std::vector<TextureBodyPartInfo>& list);

// Builds a pre-baked texture name from a quadrant's list: each entry's id in decimal followed by
// "_"; in the body quadrant only the skin layers (names holding "skin" or "tattoo") when skinLayers
// is true, only the others when false.
class GenerateTextureName {
 public:
  GenerateTextureName(bool skinLayers, int quadrant) : m_skinLayers(skinLayers), m_quadrant(quadrant) {}
  void operator()(const TextureBodyPartInfo& entry);
  static bool IsSkinTexture(const TextureBodyPartInfo& entry);
  static std::string GetFilepartName(const TextureBodyPartInfo& entry);
  void AppendToName(const std::string& part) { m_name += part; }
  const std::string& GetName() const { return m_name; }

 private:
  bool m_skinLayers;
  int m_quadrant;
  std::string m_name;
};

}  // namespace RuqTukDescriptionNS
