// The assembled 3D character of one person: eleven model parts (one per modelled body part, slot =
// body part 0 to 10) and three composited skin textures (head, body, scalp), welded at their seams
// and morphed to the description's shape. An outfit change is made either in place or through a
// second set of changing copies, built away from the application thread (on the resource loader
// thread) while the live parts are still drawn, and then swapped in (UseChangingModels).
//
// Threads: ChangeClothing(..., false) writes only the changing arrays and their contents (and, on
// first use, the live skin textures; at its end the character scale and the LowerBody's drawn
// flag). Its callers run UseChangingModels, DeallocateChangingData, Reset and destruction on the
// application thread only after it finished; the model takes no lock.
#pragma once

#include <cstdint>
#include <memory>

#include "game/ruq/model/TukModelPart.h"
#include "game/ruq/model/TukTexturePart.h"

class EIStaticModel;
class ERTexture;
class RuqEventChangeCharacter;
class RuqEventMorphCharacter;
class RuqMediator;
class RuqTukDescription;

namespace Tuk {
// The sets of body parts an image draws: 0 portrait, 1 head, 2 to 13 the icons.
enum eImageModelSetType : int { kImagePortrait = 0, kImageHead = 1, kImageSetLast = 13 };
}  // namespace Tuk

// The skin texture side is 256 times these (both 1).
extern uint16_t gTukPartsMapSizeMultiplier_RUQ;
extern uint16_t gTukPartsMapSizeMultiplier_Game;

class TukModelPVN6 {
 public:
  static constexpr int kNumParts = 11;
  static constexpr int kNoBodyPart = Character::kBodyPartNoRow;  // 127
  // The order in which renderers draw the slots.
  static const Character::eBodyPart s_tukBodyPartRenderOrder[kNumParts];

  // Builds the 11 parts and 3 texture parts; scale 1, high resolution, no pre-baked textures.
  TukModelPVN6();
  // Reset, then releases any changing data.
  virtual ~TukModelPVN6();
  TukModelPVN6(const TukModelPVN6&) = delete;
  TukModelPVN6& operator=(const TukModelPVN6&) = delete;

  // Reset; the description's Verify; the resolution; SetTukDescription.
  virtual void Init(RuqTukDescription* description, bool highResolution);
  // Releases every model and skin texture; no description. Changing data is left alone.
  virtual void Reset();
  // Ignored for null; else stores it and gives it to every part.
  virtual void SetTukDescription(RuqTukDescription* description);
  RuqTukDescription* GetTukDescription() const { return m_description; }
  // The description, or one the model makes (adult male) and keeps when it has none.
  RuqTukDescription& GetTukDescriptionRef();

  // Brings the model in line with the description after its outfit or body changed: in place, or
  // into the changing copies (then UseChangingModels puts them in place).
  virtual void ChangeClothing(bool inPlace, bool finaliseMorphs);
  // Builds copies of the parts that must change and of everything welded to them, and the three
  // changing skin textures; true when any copy was made.
  bool PrepareChangingModels();
  // Exchanges the copies and the changing skin textures (base and overlay) with the live ones;
  // nothing unless a change was prepared.
  void UseChangingModels();
  void DeallocateChangingData();
  bool CanDestroy() const { return m_changingParts == nullptr && m_changingTextureParts == nullptr; }

  virtual void DeallocateAllModels();
  void DeallocateAllSkinTextures();
  virtual bool IsHighResolution() const { return m_highResolution; }
  // Always high resolution, whatever the argument.
  virtual void SetHighResolution(bool) { m_highResolution = true; }
  float GetCharacterScale() const { return m_characterScale; }
  bool UsingPrebakedTextures() const { return m_usePrebakedTextures; }
  void SetUsePrebakedTextures(bool on) { m_usePrebakedTextures = on; }

  // Slots.
  TukModelPart* GetTukModelPart(Character::eBodyPart bodyPart) const;
  void SetTukModelPart(Character::eBodyPart bodyPart, TukModelPart* part);
  virtual EIStaticModel* GetModelPart(Character::eBodyPart bodyPart);
  TukModelPart* GetChangingTukModelPart(Character::eBodyPart bodyPart) const;
  EIStaticModel* GetChangingModelPart(Character::eBodyPart bodyPart) const;
  virtual BitFlags<unsigned int> GetModelFlags(Character::eBodyPart bodyPart);
  virtual bool GetModelFlag(Character::eBodyPart bodyPart, int bit);
  virtual void SetModelFlag(Character::eBodyPart bodyPart, int bit, bool on);
  virtual int GetBodyPartStart() { return 0; }
  virtual int GetBodyPartEnd() { return 10; }
  virtual int GetNumRenderableBodyParts() { return kNumParts; }
  virtual Character::eBodyPart GetBodyPartInRenderOrder(unsigned int i);
  virtual Character::eBodyPart GetAlwaysPresentBodyPart() const { return Character::kLowerBody; }
  // The body parts of an image set into bodyParts (room for 11); count 0 above set 13.
  void GetImageModels(int set, Character::eBodyPart* bodyParts, unsigned int& count);
  void GetPortraitModels(Character::eBodyPart* bodyParts, unsigned int& count) {
    GetImageModels(Tuk::kImagePortrait, bodyParts, count);
  }
  void GetTukHeadModels(Character::eBodyPart* bodyParts, unsigned int& count) {
    GetImageModels(Tuk::kImageHead, bodyParts, count);
  }
  // Whether a slot's model differs from the one its body part expects; ids (room for 11) gets -1
  // for the others and the expected id for those.
  virtual bool GetChangedModels(int* ids);

  // Skin textures.
  ERTexture* GetQuadrantBaseTexture(int location) const;
  ERTexture* GetQuadrantOverlayTexture(int location) const;
  ERTexture* GetChangingQuadrantBaseTexture(int location) const;
  ERTexture* GetChangingQuadrantOverlayTexture(int location) const;
  TukTexturePart& GetTexturePart(int location) { return m_textureParts[location]; }
  virtual void CreateSkin(const char* baseName);
  virtual void CompositeAllSkin();
  void CompositeAllSkin(TukTexturePart* textureParts);
  virtual void CompositeSkinPart(unsigned char location);
  virtual void ApplySkinToModels();
  virtual void SetAllModels();

  // Parts and welding (each has a form over a parts array, skipping empty entries).
  virtual bool VerifyRequiredModels();
  bool VerifyRequiredModels(TukModelPart** parts);
  virtual void ApplyAllMorphTargets(bool finaliseMorphs);
  void ApplyAllMorphTargets(bool finaliseMorphs, TukModelPart** parts);
  virtual void UpdateReweld(bool finaliseMorphs);
  void UpdateReweld(bool finaliseMorphs, TukModelPart** parts);
  void WeldChangedBodyParts();
  void WeldChangedBodyParts(TukModelPart** parts);
  virtual void DeallocateMorphResources();
  void DeallocateMorphResources(TukModelPart** parts);
  bool AllMorphDataDeallocated();
  virtual bool BodyPartCanBeMorphedByMorphTargets(Character::eBodyPart bodyPart);
  virtual bool BodyPartContainsMorphTargets(Character::eBodyPart bodyPart);

  // The Torso and LowerBody parts re-apply their morphs at once (after the belly's morph value
  // changed).
  void ReapplyBellyMorph();

  // Morph browsing in the person-creation mode.
  static int GetMorphRegionStart(Character::eBodyPart bodyPart);
  void UnregisterUserSelectedMorphTargetsInRegion(Character::eBodyPart bodyPart, int region);
  void PromoteCurrentBrowseMorphTargets(Character::eBodyPart bodyPart, int region);
  void CopyWeightsFromUserSelectedToCurrentBrowse(Character::eBodyPart bodyPart, int region);
  void UnregisterCurrentBrowseMorphTargets(Character::eBodyPart bodyPart);
  virtual void LoadCurrentBrowseMorphTargets(Character::eBodyPart bodyPart,
                                             Tuk::eMorphTargetRegion region);
  virtual void HandleEventMorphCharacter(const RuqEventMorphCharacter& event);
  virtual void SetupPreMorphRegion(Tuk::eMorphTargetRegion region);
  virtual void SetupPostMorphRegion(Tuk::eMorphTargetRegion region);
  virtual void HandleEventChangeCharacter(const RuqEventChangeCharacter& event,
                                          RuqMediator* mediator);

 private:
  void UpdateModelsVisibility();
  // A changing copy of a body part, made when the slot has none.
  void MakeChangingCopy(int slot);
  // The engine model of a slot's part when placed and loaded.
  ERModel* LoadedEngineModel(Character::eBodyPart bodyPart) const;

  RuqTukDescription* m_description = nullptr;
  TukModelPart* m_slots[kNumParts] = {};
  TukTexturePart m_textureParts[Tuk::kMapCount];
  TukModelPartHead m_head;
  TukModelPartScalp m_scalp;
  TukModelPartFacialFeature m_facialFeature;
  TukModelPartHair m_hair;
  TukModelPartTorso m_torso;
  TukModelPartLowerBody m_lowerBody;
  TukModelPartShoes m_shoes;
  TukModelPartGlasses m_glasses;
  TukModelPartEarring m_earring;
  TukModelPartRing m_ring;
  TukModelPartBracelet m_bracelet;
  TukModelPart** m_changingParts = nullptr;
  TukTexturePart* m_changingTextureParts = nullptr;
  bool m_highResolution = true;
  float m_characterScale = 1.0f;
  bool m_usePrebakedTextures = false;
  // The description GetTukDescriptionRef made, freed with the model.
  std::unique_ptr<RuqTukDescription> m_defaultDescription;
};
