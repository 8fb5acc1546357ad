// The renderer of a person shown in the creation modes: it owns the person's character model and
// animation controller, rebuilds the model after the edits (as command 3 of the person data manager
// on the resource loader thread, or at once when blocking on load), chooses the idle, look-at-
// yourself, shape and personality animations, turns the person with the controller, plays the sound
// notes of its animations and makes portraits. Only one renderer changes its model at a time
// (s_changingTuk).
#pragma once

#include <cstdint>

#include "engine/anim/EAnimController.h"
#include "base/EVec3.h"
#include "game/ruq/IBaseRuqTukRenderer.h"
#include "game/ruq/RuqListener.h"
#include "game/ruq/RuqUtils.h"

class EMat4;
class ERC;
class ETexture;
class EInstance;
class RuqTukState;
class TukModelPVN6;

class RuqTukRenderer : public RuqListener, public IBaseRuqTukRenderer {
 public:
  // Renderer flags.
  enum Flag : uint32_t {
    kFamilyMember = 1u << 0,
    kUseBaseOrient = 1u << 1,
    kCycleStandingAnims = 1u << 2,
    kDrawTuk = 1u << 3,
    kKeepModel = 1u << 4,
    kNoTurning = 1u << 5,
    kFocusFlag = 1u << 6,
    kLookAtTopNext = 1u << 7,
    kLookAtBottomNext = 1u << 8,
    kLookAtShoesNext = 1u << 9,
    kPersonalityNext = 1u << 10,
    kShapeNext = 1u << 11,
    kChangeRequested = 1u << 12,
    kFullSetupRequested = 1u << 13,
    kChangeInProgress = 1u << 14,
    kQueuedWithDataManager = 1u << 15,
    kBlockOnLoad = 1u << 16,
  };
  static constexpr int kAnimationsPerGender = 67;
  static constexpr int kNoMorphRegion = 12;

  RuqTukRenderer(RuqTukState* state, int charId, bool familyMember);
  ~RuqTukRenderer() override;

  // The renderer whose model is being changed; null when none.
  static RuqTukRenderer* s_changingTuk;
  // The eight creation animation tables by species, 67 resource ids each.
  static const uint32_t* GetAnimationTable(Character::eSpecies species);
  static int GetNumAnimationsPerGender() { return kAnimationsPerGender; }
  static const char* const genderAnimationSetNames[8];

  void Update(float dt);
  void Draw(ERC* rc);
  // A portrait of the person (a texture the caller owns); null when none could be made.
  ETexture* CreateImage(int imageModelSet, unsigned int width, unsigned int height,
                        unsigned int format, unsigned int background);
  void GetBonePos(unsigned int bone, EVec3& out) const;

  void SetBaseOrient(const EMat4& orient);
  void SetPositionNum(unsigned int n) { m_positionNum = n; }
  unsigned int GetPositionNum() const { return m_positionNum; }
  void SetCharId(int id) { m_charId = id; }
  int GetCharId() const { return m_charId; }
  void SetCharacterRotation(float radians) { m_characterRotation = radians; }
  float GetCharacterRotation() const { return m_characterRotation; }
  TukModelPVN6* GetTukModel() const { return m_model; }
  EAnimController& GetAnimController() { return m_controller; }
  RuqTukState* GetState() const { return m_state; }
  void ForceInitCharacter() { m_flags |= kFullSetupRequested; }
  bool AllMorphDataDeallocated();
  void SetPaused(bool paused) { m_paused = paused; }
  bool GetFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
  void SetFlag(uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
  int GetClothingChangeStep() const { return m_changeStep; }
  uint32_t GetBaseAnimation() const { return m_baseAnimation; }
  uint32_t GetPersonalityAnimation() const { return m_personalityAnimation; }
  uint32_t GetShapeAnimation() const { return m_shapeAnimation; }
  uint32_t GetPendingAnimation() const { return m_pendingAnimation; }
  int GetFocus() const { return m_focus; }
  int GetMorphRegion() const { return m_morphRegion; }
  const uint32_t* GetAnimTable() const { return m_animTable; }

  // Runs on the resource loader thread when the loader reaches the queued command: 3 changes the
  // clothing of the model; other commands are ignored.
  void ProcessDataManagerCommand(unsigned int command) override;
  bool HasQueuedOperation() const { return m_pendingCommands > 0 || GetFlag(kQueuedWithDataManager); }

  void HandleEventInitCharacter(const RuqEventInitCharacter& event) override;
  void HandleEventResetCharacterDraw(const RuqEventResetCharacterDraw& event) override;
  void HandleEventChangeCharacter(const RuqEventChangeCharacter& event) override;
  void HandleEventChangeFocus(const RuqEventChangeFocus& event) override;
  void HandleEventMorphCharacter(const RuqEventMorphCharacter& event) override;
  void HandleEventSetMorphRegion(const RuqEventSetMorphRegion& event) override;
  void HandleEventPlayAnim(const RuqEventPlayAnim& event) override;

  // The per-frame steps, public for the creation views and their tests.
  void UpdateClothingChange();
  void UpdateQueuedOperation();
  void SelectNextStandingAnimation();
  uint32_t SetNextRandomRegularIdle();
  void SetNextAnimation(uint32_t id);
  bool CheckPending();
  void UpdateIdleAnimation();
  void SetupTukCommon(bool force);
  void DoSoundEvents(float dt);

 private:
  bool StartClothingChange();
  void SetupTuk();
  void ChangeClothingOnOtherThread();
  void processEvents(uint32_t animation, int start, int length);

  RuqTukState* m_state;
  EMat4* m_baseOrient = nullptr;
  EAnimController m_controller;
  float m_noteAccumulator = 0.0f;
  int m_notePosition = 0;
  TukModelPVN6* m_model = nullptr;
  EInstance* m_propInstance = nullptr;
  unsigned int m_propBone = 0;
  EVec3 m_position{0.0f, 0.0f, 0.0f};
  EVec3 m_scale{1.0f, 1.0f, 1.0f};
  uint32_t m_pendingAnimation = 0;
  float m_sceneRotation = 0.0f;
  float m_characterRotation = 0.0f;
  unsigned int m_positionNum = 0;
  int m_morphRegion = kNoMorphRegion;
  int m_charId;
  const uint32_t* m_animTable = nullptr;
  uint32_t m_baseAnimation = 0;
  uint32_t m_personalityAnimation = 0;
  uint32_t m_shapeAnimation = 0;
  int m_focus = 0;
  uint32_t m_flags = 0;
  int m_changeStep = -1;
  bool m_paused = false;
};
