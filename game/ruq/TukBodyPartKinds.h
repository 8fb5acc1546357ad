// The 25 body-part kinds, one class each. Most answer only the per-kind questions (the table in
// TukBodyPart.cpp); the head, hair, facial feature and torso have rules of their own, the eyebrows
// their icon, and the left-arm and left-leg tattoos never come out of a random choice.
#pragma once

#include "game/ruq/TukModeledBodyPart.h"
#include "game/ruq/TukTexturedBodyPart.h"

template <Character::eBodyPart Kind, typename Family>
class TukBodyPartOf : public Family {
 public:
  Character::eBodyPart GetType() const override { return Kind; }
};

// The head: its model codes are face regions (code 0 the whole head), its model index is one flat
// index over the styles of all five model codes; a valid head keeps all its indices at 0.
class TukBodyPartHead : public TukBodyPartOf<Character::kHead, TukModeledBodyPart> {
 public:
  static constexpr int kModelCodes = 5;
  unsigned char CalculateModelIndexFromModelCodeIndexAndStyleIndex(
      unsigned char code, unsigned char style) const override;
  unsigned char CalculateModelCodeIndexFromModelIndex(unsigned char model) const override;
  unsigned char CalculateStyleIndexFromModelIndex(unsigned char model) const override;
  int ConvertModelCodeToMorphRegion(unsigned char code) const override;
  virtual unsigned char ConvertMorphRegionToModelCode(int region) const;
  virtual void GetFacePresetShaderIds(int region, std::vector<uint32_t>& ids) const;
  virtual unsigned char CalculateStartingIconIndexFromModelCodeIndex(unsigned char code) const;
  using TukBodyPart::GetIconTextureID;
  virtual uint32_t GetIconTextureID(unsigned char index) const;
  virtual EString GetSpecialIconTextureName(unsigned char index) const;
  void Validate() override;
};

// What the hair and the facial feature share: their own hit points and damaged flag, damage of type
// 2 only, the icon of a set with many colours, and the list that hides sets not yet unlocked.
template <Character::eBodyPart Kind>
class TukBodyPartWithHitPoints : public TukBodyPartOf<Kind, TukModeledBodyPart> {
 public:
  void SwitchToFirstAvailableDegradationStage() override;
  uint32_t GetIconTextureID() const override;
  uint8_t GetArmorValue(int damageType) override;
  bool GetIsDamaged() const override { return m_damaged; }
  void SetIsDamaged(bool damaged) override { m_damaged = damaged; }
  int GetCurrentHitPoints() const override { return m_currentHitPoints; }
  void SetCurrentHitPoints(int points) override { m_currentHitPoints = points; }
  void CopyFrom(const TukBodyPart* other) override;
  void DoStream(ReconBuffer* stream, int version) override;
  int GetClothingSetUIIndex() override;

 protected:
  int32_t m_currentHitPoints = 0;
  bool m_damaged = false;
};

// The hair: model code 1 is the hair-bottom model, shown only while the description's flag 1 is set
// and never stored in the part; rows with flag 0x100 add a composited texture.
class TukBodyPartHair : public TukBodyPartWithHitPoints<Character::kHair> {
 public:
  static constexpr uint32_t kCurlyHair = 0x20;
  static constexpr uint32_t kCompositedTexture = 0x100;
  const char* GetModelCode() const override;
  const char* GetModelCodeForTexture() const;
  uint32_t GetModelID() const override;
  unsigned char GetDegradationModelCodeIndex() const override { return 0; }
  void Validate() override;
  EString GetReflectionMaskName(bool lowRes) const override;
  uint32_t GetReflectionMaskID(bool lowRes) const override { return 0; }
  uint32_t GetCompositedTextureID(bool lowRes, int location) const override;
  int GetCorrespondingClothingSetIndex(Character::eSpecies species, int dressSet) const override;
  int GetCorrespondingClothingSetIndex(Character::eSpecies species, int dressSet,
                                       unsigned char index) const override;
};

// Beards and the like: listed by rank; a set named "none" needs no texture.
class TukBodyPartFacialFeature : public TukBodyPartWithHitPoints<Character::kFacialFeature> {
 public:
  EString GetTextureName(bool lowRes) const override;
  bool IsValidTextureIndex(bool fix, bool report) override;
  uint32_t GetReflectionMaskID(bool lowRes) const override { return 0; }
};

// The torso: a set with flag 0x40 is a full-body outfit, whose model code is "Body".
class TukBodyPartTorso : public TukBodyPartOf<Character::kTorso, TukModeledBodyPart> {
 public:
  static constexpr uint32_t kFullBody = 0x40;
  const char* GetModelCode() const override;
  void Validate() override;
  uint32_t Degrade() override;
  uint32_t Repair() override;
  int GetValidClothingSetIndexes(std::vector<Tuk::ClothingSetIndexInfo>& list, int dressSet,
                                 bool fullBody) override;
  using TukBodyPart::GetValidClothingSetIndexes;
};

class TukBodyPartScalp : public TukBodyPartOf<Character::kScalp, TukModeledBodyPart> {};
class TukBodyPartLowerBody : public TukBodyPartOf<Character::kLowerBody, TukModeledBodyPart> {};
class TukBodyPartShoes : public TukBodyPartOf<Character::kShoes, TukModeledBodyPart> {};
class TukBodyPartGlasses : public TukBodyPartOf<Character::kGlasses, TukModeledBodyPart> {};
class TukBodyPartEarring : public TukBodyPartOf<Character::kEarring, TukModeledBodyPart> {};
class TukBodyPartRing : public TukBodyPartOf<Character::kRing, TukModeledBodyPart> {};
class TukBodyPartBracelet : public TukBodyPartOf<Character::kBracelet, TukModeledBodyPart> {};

class TukBodyPartEyes : public TukBodyPartOf<Character::kEyes, TukTexturedBodyPart> {};
class TukBodyPartEyebrows : public TukBodyPartOf<Character::kEyebrows, TukTexturedBodyPart> {
 public:
  uint32_t GetIconTextureID() const override;
};
class TukBodyPartTattooBack : public TukBodyPartOf<Character::kTattooBack, TukTexturedBodyPart> {};
class TukBodyPartTattooTorso : public TukBodyPartOf<Character::kTattooTorso, TukTexturedBodyPart> {
};
class TukBodyPartTattooLeftArm
    : public TukBodyPartOf<Character::kTattooLeftArm, TukTexturedBodyPart> {
 public:
  int GetRandomClothingSetIndex(Character::eSpecies species, int dressSet) const override {
    return GetNoneClothingSetIndex(species);
  }
};
class TukBodyPartTattooRightArm
    : public TukBodyPartOf<Character::kTattooRightArm, TukTexturedBodyPart> {};
class TukBodyPartTattooLeftLeg
    : public TukBodyPartOf<Character::kTattooLeftLeg, TukTexturedBodyPart> {
 public:
  int GetRandomClothingSetIndex(Character::eSpecies species, int dressSet) const override {
    return GetNoneClothingSetIndex(species);
  }
};
class TukBodyPartTattooRightLeg
    : public TukBodyPartOf<Character::kTattooRightLeg, TukTexturedBodyPart> {};
class TukBodyPartMakeUpEyes : public TukBodyPartOf<Character::kMakeUpEyes, TukTexturedBodyPart> {};
class TukBodyPartMakeUpCheeks
    : public TukBodyPartOf<Character::kMakeUpCheeks, TukTexturedBodyPart> {};
class TukBodyPartMakeUpMouth : public TukBodyPartOf<Character::kMakeUpMouth, TukTexturedBodyPart> {
};
class TukBodyPartMakeUpFace : public TukBodyPartOf<Character::kMakeUpFace, TukTexturedBodyPart> {};
class TukBodyPartGloves : public TukBodyPartOf<Character::kGloves, TukTexturedBodyPart> {};
class TukBodyPartStockings : public TukBodyPartOf<Character::kStockings, TukTexturedBodyPart> {};
