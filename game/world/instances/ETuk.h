// The render instance of one person in the current level. It owns the person's character model
// (TukModelPVN6), the person's shadow instance (ETukShadow) and 3D head (ETuks3DHead); it lights
// the person, draws its body, props, censor and skill meter through order-table records, rebuilds
// the character model when the person's clothing changes (the heavy step on the resource loader
// thread, one change running and at most one starting a frame across all persons) and hands its
// model to the person model cache when it goes away.
//
// Threads: the constructor and the first build run wherever the person's instance is made (the
// streaming side); ChangeClothing runs on the resource loader thread; everything else on the
// application thread. The queued-command count is changed only by the data manager under its lock.
#pragma once

#include <cstdint>

#include "engine/core/ELights.h"
#include "game/animation/IBaseETuk.h"
#include "game/world/EOrderTableData.h"
#include "game/world/PlumbBob.h"
#include "game/world/instances/ITukInstance.h"

class EBound3;
class ERModel;
class ESpriteRender;
class ETukShadow;
class ETuks3DHead;
class TukCache;
class TukModelPVN6;
class cXObject;
class cXPerson;
namespace Character {
enum eBodyPart : int;
}

class ETuk : public ITukInstance, public PlumbBobOwner, public IBaseETuk {
 public:
  // Bits of the 16-bit flag word.
  enum : uint16_t {
    kChangingOutfit = 0x0001,
    kDontDrawCurtain = 0x0004,
    kDraw = 0x0008,
    kOperationQueued = 0x0040,
    kDrawn = 0x0080,
    kFreeMorphData = 0x0100,
    kHidden = 0x0200,
    kJustBuilt = 0x0400,
    kModelLoaded = 0x0800,
    kRebuildRequested = 0x1000,
    kThumbnailWanted = 0x2000,
    kPulseDirection = 0x4000,
  };
  // The skin change state.
  enum SkinChange : int32_t { kSkinIdle = -1, kSkinRequested = 0, kSkinRunning = 1, kSkinFinishing = 2 };
  // The frame-activity kind that counts clothing-change starts.
  static constexpr int kClothingChangeActivity = 3;
  // The person's misc flag the object module sets once the person was created (or read) and
  // placed.
  static constexpr uint32_t kCreationComplete = 0x80;
  // The person's object attribute that hides its shadow and its bone effects.
  static constexpr int kAttrHideShadow = 34;
  // Person-data fields: the outfit index, the censor flags; the record's skin colour.
  static constexpr int kOutfitField = 2;
  static constexpr int kCensorField = 11;
  static constexpr int kSkinColourField = 38;
  // The seconds a timed skill-meter display state lasts.
  static constexpr float kDisplayStateTime = 0.3f;

  // What the instance reaches above the world library: the person data manager of the game, the
  // graphics, the selection, the clock and the thumbnails. A member left null takes the default
  // beside it.
  struct Services {
    // ETuksDataManager::QueueCommand (raises the count under its lock); default: the command runs
    // at once on the calling thread, counted as the data manager counts it.
    void (*queueCommand)(IBaseETuk* tuk, unsigned int command) = nullptr;
    // ETuksDataManager::FlushCommands: returns once every queued command ran; default nothing.
    void (*flushCommands)() = nullptr;
    // Waits until the graphics processor no longer reads any model; default nothing.
    void (*flushGraphics)() = nullptr;
    // The game-wide selected person; default none.
    cXPerson* (*selectedPerson)() = nullptr;
    // The current game time for the person's last-rendered stamp; default 0.
    uint32_t (*gameTime)() = nullptr;
    // The person model cache of the neighbourhood; default none.
    TukCache* (*tukCache)() = nullptr;
    // Whether the person's record is of the played family; default false.
    bool (*inPlayedFamily)(cXPerson* person) = nullptr;
    // Sleep on the streaming thread while the person's creation completes; default a host sleep.
    void (*sleepMs)(int ms) = nullptr;
    // Whether the player has an interactor of the kind; default none.
    bool (*playerHasInteractor)(int kind) = nullptr;
    // The game-wide highlight mode (no pointed-at marker while it is not 0); default 0.
    int (*highlightMode)() = nullptr;
  };
  static Services& GetServices();

  // Builds the whole instance and its first model.
  explicit ETuk(cXPerson* person = nullptr);
  ~ETuk() override;
  ESTORABLE_DECLARE_TYPE(ETuk)

  // The instance whose clothing change runs (null when none).
  static ETuk* s_changingTuk;
  // The green light set of a ghost: ambient (0.8, 1.8, 0.65), nothing else.
  static ELights _ETuk_GreenLight;
  static const EVec3 _vGhostGreen;
  // The censor record's sort position.
  static const EVec3 bigPosVal;
  // Set while the streaming of instances is cancelled (the game leaves the lot): a first build
  // waiting for its person's creation gives up.
  static bool s_streamingCancelled;

  // ---- accessors ----
  cXPerson* GetPerson() const { return m_person; }
  TukModelPVN6* GetTukModel() const override { return m_model; }
  ETukShadow* GetTukShadow() const { return m_shadow; }
  ETuks3DHead* GetTukHead() const { return m_head; }
  EIStaticModel* GetModelPart(Character::eBodyPart part);
  uint16_t GetETukFlags() const { return m_flags; }
  int32_t GetSkinChangeState() const { return m_skinChangeState; }
  uint32_t GetDisplayState() const { return m_displayState; }
  float GetDisplayTimer() const { return m_displayTimer; }
  const EOrderTableData& GetBodyEntry() const { return m_bodyEntry; }
  const EOrderTableData& GetCensorEntry() const { return m_censorEntry; }

  // ---- the clothing change ----
  void UpdateTukModel() override { m_flags |= kRebuildRequested; }
  bool GetIsChangingOutfit() const override {
    return (m_flags & (kChangingOutfit | kRebuildRequested)) != 0;
  }
  void SetIsChangingOutfit(bool on) override { SetFlag(kChangingOutfit, on); }
  void SetDontDrawCurtainWhenChangingSkin(bool on) override { SetFlag(kDontDrawCurtain, on); }
  void SetTukIsHidden(bool on) override { SetFlag(kHidden, on); }
  bool GetTukIsHidden() const override { return (m_flags & kHidden) != 0; }
  bool GetIsModelLoaded() const override { return (m_flags & kModelLoaded) != 0; }
  // Renders the posed character's portrait (a 64 x 64 8-bit palette image whose key colour is
  // transparent) and gives it to the person's selector as its thumbnail; nothing while the model
  // is not loaded. Run once per build or clothing change from the update, and when the selector is
  // asked for a picture it does not hold.
  void CreateThumbnail() override;
  // The draw flag follows `draw` unless the person is invisible.
  void DrawTuk(bool draw) override;
  bool IsDrawn() const override { return (m_flags & kDraw) != 0; }
  bool HasQueuedOperation() const override {
    return m_pendingCommands > 0 || (m_flags & kOperationQueued) != 0;
  }
  // Starts a clothing change: false while an operation is queued or a change is under way.
  bool CreateSkinAsync();
  bool AbortClothingChange() override;
  // 0 builds the model (InitModel), 1 changes the clothing; others do nothing.
  void tProcessCommand(unsigned int command) override;
  bool IsCensorRequired() const;
  bool IsChild() const;
  bool IsBaby() const;
  // 0 for the selected person, -1 otherwise.
  int GetPlayerIndex() const;

  // ---- what the simulation's scripts ask of a person's render instance ----
  // The render instance of a person object; null for none.
  static ETuk* OfPerson(cXObject* person);
  // The union of the bounds of the body-part models (parts 0 to 24); false when no part has a
  // model (the bounds are then left as they were).
  bool GetBodyBounds(EBound3& bounds);
  // The placement (at its first key) of the dummy of that name, letter case aside, sought among
  // the models of body parts 0 to 24 in that order; null when none has it.
  const EMat4* FindModelDummy(const char* name);
  // Installs the answers above, and the person's draw matrix, into the simulation's presentation
  // hooks; a person without a render instance keeps the hooks' defaults.
  static void InstallPresentationHooks();

  // ---- the skill meter's display state ----
  void SetPlumbBobState(unsigned int request);
  uint32_t GetPlumbBobState() const { return m_displayState; }
  void SetSkillMeterRenderer(ESpriteRender* renderer) { m_skillMeterRenderer = renderer; }
  // Advances the display timer of the timed states (the update's step).
  void UpdatePlumbBob();
  // The timed transitions of states 5 and 8 and the display scale.
  float UpdatePlumbBobScale();
  // The timed transitions of states 3 and 7.
  void DrawPlumbBob();

  // ---- the level ----
  // The level updates its person instances every frame, and this update runs the animator.
  bool RunsAnimator() const override { return GetLevel() != nullptr; }
  bool IsCharacterPlaceable() const override {
    return GetLevel() != nullptr && (m_flags & kModelLoaded) != 0;
  }
  float GetCharacterScale() const override;
  void PlaceCharacter(const EMat4& transform, const EBoundSphere& sphere, bool shadowBounds) override;
  // Whether the animator placed the character in the current frame.
  bool WasPlacedThisFrame() const;
  void Update() override;
  void DoAnimation() override;
  void DoLightingCalculation() override {}
  int VisibilityTest(E3DWindow& window) override;
  void Draw(ELevelDrawData& drawData) override;
  bool CanDestroy() override;
  EInstance* GetShadow() override;
  void GetObCenter(EVec3& centre) override;
  void DrawGeometry(ERC* rc) override;
  // The orientation from the person's place and facing.
  void PlaceFromPerson();
  // The bounds and bound sphere follow the person: its box, a tile wide and 1.8 high, round its
  // position.
  void UpdateBounds();
  static constexpr float kPersonHeight = 1.8f;

  // ---- order-table callbacks ----
  static void TukOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry);
  static void ServiceNpcOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry);
  static void PropOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry);
  static void CensorOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry);
  static void SkillMeterOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry);

  // ---- cursor highlight ----
  // The marker under a person the cursor points at (cursor flags 0x1 or 0x8); none for a person
  // carried by another.
  void DrawTukAndNpcCommonItems(ELevelDrawData& drawData);
  // The pulsing "TRACKING_CURSOR" marker: the plumb bob's colour while `active` (pulsing between
  // 1.1 and 1.6 over 0.4 s each way), cyan and still otherwise. Not for the selected person
  // unless the player holds the pointing interactor (kind 11).
  void DrawCursorHighLight(ELevelDrawData& drawData, bool active);
  float GetHighlightTimer() const { return m_highlightTimer; }
  float GetHighlightScale() const { return m_highlightScale; }
  static constexpr int kPointingInteractor = 11;

 private:
  void SetFlag(uint16_t bit, bool on) { m_flags = on ? uint16_t(m_flags | bit) : uint16_t(m_flags & ~bit); }
  bool IsServicePerson() const;
  void InitModel();
  void ReleaseCursorModel();
  void InitShadow();
  void InitAnimation();
  void InitServiceNPC();
  void InitNormalTuk();
  void ChangeClothing();
  void OnClothingChanged();
  void FinishClothingChange();
  bool ReadModelFromCache();
  bool TryCacheModel(bool releasing);
  void UpdateQueuedOperation();
  void UpdateSkinChange();
  void UpdateShadow();
  void LightPerson();
  void DestroyShadow();
  void SetCensorFlagsFor(short old);
  void DrawSkillMeter(ERC* rc);

  EOrderTableData m_bodyEntry;
  EOrderTableData m_censorEntry;
  EOrderTableData m_skillMeterEntry;
  EOrderTableData m_propEntry;
  ELights m_propLights;
  cXPerson* m_person = nullptr;
  TukModelPVN6* m_model = nullptr;
  ETukShadow* m_shadow = nullptr;
  uint32_t m_displayState = 0;
  float m_displayTimer = 0.0f;
  ERModel* m_cursorModel = nullptr;
  float m_highlightTimer = 0.0f;
  float m_highlightScale = 0.0f;
  ESpriteRender* m_skillMeterRenderer = nullptr;
  ETuks3DHead* m_head = nullptr;
  int32_t m_prevCensorFlags = 0;
  int32_t m_skinChangeState = kSkinIdle;
  uint16_t m_flags = 0;
  int32_t m_placedFrame = -1;
};

extern ETypeInfo* gpTypeInfo_ETuk;
