// One modelled body part of a character model (TukModelPVN6): it loads the model its body part
// names into a placed static model, keeps a private copy of the engine model so that welding and
// morphing may change it, puts the composited skin on it and maps its texture coordinates into
// its rectangle of the skin layout. Eleven kinds, one per modelled body part (0 to 10); Head,
// Torso, LowerBody and Shoes can be morphed (BlendableTukModelPart).
//
// Flag bits: 1 rebuild after welding pending, 2 morph data released (final: no longer welded,
// morphed or re-skinned by ApplySkin), 3 skin applied, 4 drawn, 6 drawn in head images, 7 drawn in
// portraits, 8 morphable, 9 initialised, 10 a changing copy (neighbour and texture lookups go to
// the owner's changing set).
#pragma once

#include <cstdint>

#include "base/BitFlags.h"
#include "engine/graphics/TRect.h"
#include "game/ruq/MorphTargetParam.h"
#include "game/ruq/RuqUtils.h"

class EIStaticModel;
class ERModel;
class ERTexture;
class EVec2;
class RuqEventMorphCharacter;
class RuqTukDescription;
class TukBodyPart;
class TukModelPVN6;

namespace Tuk {
// The skin texture locations: 0 head, 1 body, 2 scalp; 4 is a body part's own texture.
enum eTukPartsMapLocation : int { kMapHead = 0, kMapBody = 1, kMapScalp = 2, kMapCount = 3,
                                  kMapOwnTexture = 4 };
}  // namespace Tuk

class TukModelPart {
 public:
  enum Flag : int {
    kRebuildPending = 1,
    kMorphDataReleased = 2,
    kSkinApplied = 3,
    kDrawn = 4,
    kInHeadImages = 6,
    kInPortraits = 7,
    kMorphable = 8,
    kInitialised = 9,
    kChangingCopy = 10,
  };
  // The weld tolerance of shared vertices.
  static constexpr float kWeldTolerance = 0.0001f;

  // A new part of the kind for body parts 0 to 10; null for any other value.
  static TukModelPart* CreateInstance(Character::eBodyPart bodyPart);

  TukModelPart() = default;
  virtual ~TukModelPart();
  TukModelPart(const TukModelPart&) = delete;
  TukModelPart& operator=(const TukModelPart&) = delete;

  // Ignored for a null owner. Stores it, registers in the owner's slot when asked, sets flag 9
  // and resets.
  virtual void Init(TukModelPVN6* owner, bool registerInOwner);
  virtual void Reset();
  virtual Character::eBodyPart GetType() const = 0;
  virtual uint32_t GetAltShaderID() const { return 0; }
  virtual Character::eBodyPart GetAltBodyPart() const { return GetType(); }
  virtual bool VerifyRequiredModels() const { return true; }
  // With changeModel: ChangeModel to the expected model. Otherwise, with relayout, the owner
  // re-composites the skin this part lays into. The result says whether the model changed.
  virtual bool Update(bool changeModel, bool relayout, bool applyMorphs);
  // Whether anything changed; id 0 empties the part.
  virtual bool ChangeModel(unsigned int id, bool relayout, bool applyMorphs, bool unused);
  virtual void DeallocateModel();
  virtual void RebuildModified();
  // Nothing for capacity 0 or no list; else every entry 127 and count 0, then the kind's
  // connections when the capacity reaches its need.
  virtual void GetWeldableBodyPartConnections(Character::eBodyPart* list, unsigned int& count,
                                              unsigned int capacity) const;
  virtual void WeldSharedVertices(Character::eBodyPart other, bool rebuildNow);
  virtual void ApplySkin();
  virtual void ReapplySkin();
  virtual void TransformModelUV();
  virtual void GetModelUVTransformParameters(EVec2& scale, EVec2& offset, unsigned int& altShader,
                                             EVec2& altScale, EVec2& altOffset);
  // Morph targets (the base answers no regions, no targets, and does nothing).
  virtual bool ClothingSetHasMorphTargets() const { return false; }
  virtual unsigned int GetNumMorphTargetRegions() const { return 0; }
  virtual unsigned int GetMaxNumMorphTargetsInAnyRegion() const { return 0; }
  virtual unsigned int GetNumMorphTargetsInRegion(Tuk::eMorphTargetRegion) { return 0; }
  virtual void GetMorphTargetResID(Tuk::eMorphTargetRegion, unsigned int* ids, unsigned int count);
  virtual void LoadCurrentBrowseMorphTargets(Tuk::eMorphTargetRegion) {}
  virtual void ApplyMorphTargets(bool finalise) {}
  virtual void ApplyMorphTargetsToRegion(Tuk::eMorphTargetRegion, float value, bool finalise) {}
  virtual void HandleMorphTargetEvent(const RuqEventMorphCharacter&) {}
  virtual void SetupPreMorphRegion(Tuk::eMorphTargetRegion) {}
  virtual void SetupPostMorphRegion(Tuk::eMorphTargetRegion) {}
  virtual void DeallocateMorphResources();
  // The placed model and the part of a body part: the owner's changing set for a changing copy.
  virtual EIStaticModel* GetModelPart(Character::eBodyPart bodyPart);
  virtual TukModelPart* GetTukModelPart(Character::eBodyPart bodyPart);
  virtual ERTexture* GetQuadrantBaseTexture(int location);
  // None unless the owner uses pre-baked textures.
  virtual ERTexture* GetQuadrantOverlayTexture(int location);
  // Replaces the placed model and the flag word (both sides of an exchange).
  virtual void SwapChangingData(EIStaticModel* model, BitFlags<unsigned int> flags);
  // Allocates the morph-target array again when it was released, then ApplyMorphTargets.
  virtual void ApplyMorphingImmediate(bool finalise);
  virtual bool IsMorphTargetArrayAllocated() const;
  virtual void AllocateMorphTargetArray();

  void SetTukModel(TukModelPVN6* owner) { m_owner = owner; }
  TukModelPVN6* GetTukModel() const { return m_owner; }
  // The body part of this kind in the description.
  void SetTukDescription(RuqTukDescription* description);
  TukBodyPart* GetBodyPart() const { return m_bodyPart; }
  EIStaticModel* GetModel() const { return m_model; }
  // The engine model of the placed model, or null.
  ERModel* GetEngineModel() const;
  BitFlags<unsigned int> GetModelFlags() const { return m_flags; }
  bool GetModelFlag(int bit) const { return m_flags.testFlag(bit); }
  void SetModelFlag(int bit, bool on) { m_flags.setFlag(bit, on); }
  uint32_t GetCurrentModelID() const;
  uint32_t GetExpectedModelID() const;
  uint32_t GetCurrentTextureID() const;
  int GetLayoutMapNumber() const;
  TRect<unsigned short> GetLayoutMapRect() const;

 protected:
  // The capacity the kind's connections need (0: it never welds), and the connections written in
  // order, with their number.
  virtual unsigned int WeldNeed() const { return 0; }
  virtual unsigned int WeldConnections(Character::eBodyPart* list) const { return 0; }
  // Step 2 and 3 of ApplySkin: the textures put on the model.
  void PutSkinOnModel();
  // The owner's part of a body part (live or changing as this part is).
  TukModelPart* OwnerPart(Character::eBodyPart bodyPart);

  TukModelPVN6* m_owner = nullptr;
  BitFlags<unsigned int> m_flags;
  EIStaticModel* m_model = nullptr;
  TukBodyPart* m_bodyPart = nullptr;
};

// The parts that morph targets shape (Head and the body kinds).
class BlendableTukModelPart : public TukModelPart {
 public:
  BlendableTukModelPart() { m_flags.setFlag(kMorphable); }

  virtual unsigned int GetNumMorphTargets() const = 0;
  virtual unsigned int GetMorphRegionBeginIndex(Tuk::eMorphTargetRegion region) const = 0;
  virtual bool CanBeMorphedByMorphRegion(Tuk::eMorphTargetRegion region) const = 0;
  virtual bool CanBeMorphedByEventRegion(int eventRegion) const = 0;
  virtual Tuk::eMorphTargetRegion GetFirstMorphRegion() const = 0;
  virtual Tuk::eMorphTargetRegion GetLastMorphRegion() const = 0;

  bool ClothingSetHasMorphTargets() const override;
  unsigned int GetNumMorphTargetRegions() const override;
  void GetMorphTargetResID(Tuk::eMorphTargetRegion region, unsigned int* ids,
                           unsigned int count) override;
  void LoadCurrentBrowseMorphTargets(Tuk::eMorphTargetRegion region) override;
  void ApplyMorphTargets(bool finalise) override;
  void ApplyMorphTargetsToRegion(Tuk::eMorphTargetRegion region, float value,
                                 bool finalise) override;
  void HandleMorphTargetEvent(const RuqEventMorphCharacter& event) override;
  void SetupPreMorphRegion(Tuk::eMorphTargetRegion region) override;
  void SetupPostMorphRegion(Tuk::eMorphTargetRegion region) override;

 protected:
  // The species of the description, and of this part's body part.
  int DescriptionSpecies() const;
  int BodyPartSpecies() const;
};

// Torso, LowerBody and Shoes: regions 4 to 6.
class BlendableTukBodyModelPart : public BlendableTukModelPart {
 public:
  unsigned int GetMaxNumMorphTargetsInAnyRegion() const override { return 2; }
  unsigned int GetNumMorphTargetsInRegion(Tuk::eMorphTargetRegion region) override;
  unsigned int GetNumMorphTargets() const override;
  unsigned int GetMorphRegionBeginIndex(Tuk::eMorphTargetRegion region) const override;
  bool CanBeMorphedByMorphRegion(Tuk::eMorphTargetRegion region) const override;
  bool CanBeMorphedByEventRegion(int eventRegion) const override;
  Tuk::eMorphTargetRegion GetFirstMorphRegion() const override { return Tuk::eMorphTargetRegion(4); }
  Tuk::eMorphTargetRegion GetLastMorphRegion() const override { return Tuk::eMorphTargetRegion(6); }

 protected:
  // The body part's clothing flags have bit 0x80 (the belly region 6 exists).
  bool HasBellyRegion() const;
};

class TukModelPartHead : public BlendableTukModelPart {
 public:
  TukModelPartHead() { m_flags.setFlag(kInHeadImages), m_flags.setFlag(kInPortraits); }
  Character::eBodyPart GetType() const override { return Character::kHead; }
  bool VerifyRequiredModels() const override { return m_model != nullptr; }
  unsigned int GetMaxNumMorphTargetsInAnyRegion() const override { return 9; }
  unsigned int GetNumMorphTargetsInRegion(Tuk::eMorphTargetRegion region) override;
  unsigned int GetNumMorphTargets() const override;
  unsigned int GetMorphRegionBeginIndex(Tuk::eMorphTargetRegion region) const override;
  bool CanBeMorphedByMorphRegion(Tuk::eMorphTargetRegion region) const override;
  bool CanBeMorphedByEventRegion(int eventRegion) const override;
  Tuk::eMorphTargetRegion GetFirstMorphRegion() const override { return Tuk::eMorphTargetRegion(0); }
  Tuk::eMorphTargetRegion GetLastMorphRegion() const override { return Tuk::eMorphTargetRegion(6); }

 protected:
  unsigned int WeldNeed() const override { return 2; }
  unsigned int WeldConnections(Character::eBodyPart* list) const override;
};

class TukModelPartScalp : public TukModelPart {
 public:
  TukModelPartScalp() { m_flags.setFlag(kInHeadImages), m_flags.setFlag(kInPortraits); }
  Character::eBodyPart GetType() const override { return Character::kScalp; }

 protected:
  unsigned int WeldNeed() const override { return 1; }
  unsigned int WeldConnections(Character::eBodyPart* list) const override;
};

class TukModelPartFacialFeature : public TukModelPart {
 public:
  TukModelPartFacialFeature() { m_flags.setFlag(kInHeadImages), m_flags.setFlag(kInPortraits); }
  Character::eBodyPart GetType() const override { return Character::kFacialFeature; }
  // "AM_HH_DUMMY" for an adult male, else "AF_HH_DUMMY".
  uint32_t GetAltShaderID() const override;
};

class TukModelPartHair : public TukModelPart {
 public:
  TukModelPartHair() { m_flags.setFlag(kInHeadImages), m_flags.setFlag(kInPortraits); }
  Character::eBodyPart GetType() const override { return Character::kHair; }
  // "AM_BASE_FACE" for an adult male, else "AF_BASE_FACE".
  uint32_t GetAltShaderID() const override;
  Character::eBodyPart GetAltBodyPart() const override { return Character::kHead; }
  bool VerifyRequiredModels() const override { return m_model != nullptr; }
};

class TukModelPartTorso : public BlendableTukBodyModelPart {
 public:
  TukModelPartTorso() { m_flags.setFlag(kInPortraits); }
  Character::eBodyPart GetType() const override { return Character::kTorso; }
  bool VerifyRequiredModels() const override { return m_model != nullptr; }

 protected:
  unsigned int WeldNeed() const override { return 3; }
  unsigned int WeldConnections(Character::eBodyPart* list) const override;
};

class TukModelPartLowerBody : public BlendableTukBodyModelPart {
 public:
  Character::eBodyPart GetType() const override { return Character::kLowerBody; }
  bool VerifyRequiredModels() const override { return m_model != nullptr; }

 protected:
  unsigned int WeldNeed() const override { return 2; }
  unsigned int WeldConnections(Character::eBodyPart* list) const override;
};

class TukModelPartShoes : public BlendableTukBodyModelPart {
 public:
  Character::eBodyPart GetType() const override { return Character::kShoes; }
  bool VerifyRequiredModels() const override { return m_model != nullptr; }

 protected:
  unsigned int WeldNeed() const override { return 1; }
  unsigned int WeldConnections(Character::eBodyPart* list) const override;
};

class TukModelPartGlasses : public TukModelPart {
 public:
  TukModelPartGlasses() { m_flags.setFlag(kInPortraits); }
  Character::eBodyPart GetType() const override { return Character::kGlasses; }
};

class TukModelPartEarring : public TukModelPart {
 public:
  TukModelPartEarring() { m_flags.setFlag(kInHeadImages), m_flags.setFlag(kInPortraits); }
  Character::eBodyPart GetType() const override { return Character::kEarring; }
};

class TukModelPartRing : public TukModelPart {
 public:
  Character::eBodyPart GetType() const override { return Character::kRing; }
};

class TukModelPartBracelet : public TukModelPart {
 public:
  Character::eBodyPart GetType() const override { return Character::kBracelet; }
};
