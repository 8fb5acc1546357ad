// The end-of-game sequences: two seven-slide shows (the catamaran and the radio rescue) on small
// stages set up above the world. Each slide is a fixed camera shot of a background scene, up to six
// cached person renders, the boat or the bills table; slides change behind a fade to black with a
// sound, and after the last one a yes/no dialog asks how to go on. Advanced once per live-mode
// frame (UpdateSequenceManager) and drawn from the level's draw (RenderSequence). Models are
// requested half a slide ahead and polled for residency, so a slide never waits for loading.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "engine/utility/Fader.h"
#include "game/level/MidLotObject.h"
#include "game/world/instances/CachedTukRenderer.h"

class EMidLotInstance;
class EResource;
class ERC;

class SequenceManager {
 public:
  enum eSequenceType : int32_t { kSequenceNone = 0, kSequenceCatamaran = 2, kSequenceRadioRescue = 3 };
  enum eAssetIndex : int32_t { kCharacterId = 0, kModelId = 1, kAnimationId = 2 };
  enum eCommonModels : int32_t {
    kTable = 0,
    kChair = 1,
    kBillProp = 2,
    kBills1 = 3,
    kBills2 = 4,
    kBills3 = 5,
    kBills4 = 6,
    kCommonModelCount = 7
  };
  enum eDialogNavOptions : int32_t { kNavNone = 0, kNavEndOfGame = 1 };

  static constexpr int kStages = 7;
  static constexpr int kPersons = CachedTukRenderManager::kSlots;
  // Three resource ids in eAssetIndex order.
  struct AssetIds {
    uint32_t ids[3];
  };

  static SequenceManager* GetSingleton();

  // ---- The frame ----
  static void UpdateSequenceManager(float dt) { GetSingleton()->Update(dt); }
  void Update(float dt);
  void RenderSequence(ERC* rc);
  // With bone rendering on every person of a slide takes the boat's node 0 (the slot is unused).
  static void GetTukOrientationForBoneRendering(uint32_t slot, EMat4& out);

  // Starts a sequence from its first slide: the type with its stage and the slide time at 0, the
  // fader on, one simulator pause taken and, with a filter id, the input filter of controller 0
  // that the first answer of the end dialog removes. The person slots are the owner's to fill
  // (GetPersonRenders). Refused (false) while a sequence runs or for a type that is not 2 or 3.
  bool StartSequence(eSequenceType type, uint32_t controllerFilter);

  // ---- The end dialog ----
  void SpawnYesNoDialog(eDialogNavOptions nav, const char* textKey, const char* secondTextKey, int flag);
  void DialogYesNoSelectionCallback(int selection);

  // ---- Steps and queries ----
  void UpdateSequence(eSequenceType type, float step);
  void AdvanceSequence(eSequenceType type);
  void AdvanceCatamaranSequence();
  void AdvanceRadioRescueSequence();
  void SetupInitialSequenceStage();
  void SetUpCameraForCurrentStage();
  void CheckStartFade(float step);
  EVec3 GetCurrentOffset() const;
  float GetCurrentSlideDuration() const;
  EVec3 GetCurrentSlideCameraPos() const;
  EVec3 GetCurrentSlideCameraLookAt() const;
  uint32_t GetNextSlideBackground(eAssetIndex asset) const;
  static uint32_t GetCatBackgroundResourceID(uint32_t stage, eAssetIndex asset);
  static uint32_t GetRadioBackgroundResourceID(uint32_t stage, eAssetIndex asset);
  static uint32_t GetCommonModelResourceID(eCommonModels model, eAssetIndex asset);

  void PositionsTuksForCurrent();
  void PositionsTuksForCatamaranSequence();
  void PositionsTuksForRadioSequence();
  void AnimateTuksForCurrent();
  void AnimateTuksForCatamaranSequence();
  void AnimateTuksForRadioSequence();

  void LoadBackgroundModel(uint32_t slot);
  bool IsBackgroundModelLoaded(uint32_t slot);
  void ReleaseBackgroundModel(uint32_t slot);
  void PositionBackgroundModel(uint32_t slot);
  void UpdateBackgroundObjectForCurrentSlide();
  void SwapBackgroundCache() { m_currentBackground = (m_currentBackground + 1) % 2; }

  void LoadCatamaranModel();
  bool IsCatamaranModelLoaded();
  void ReleaseCatamaranModel();
  void PositionCatamaranForNewSlide();

  void LoadAllCommonModels();
  void LoadCommonModel(eCommonModels model);
  bool IsCommonModelLoaded(eCommonModels model);
  bool AreCommonModelsLoaded();
  void ReleaseCommonModel(eCommonModels model);
  void PositionCommonModelsForNewSlide();
  void UpdateCommonModels();
  void RenderCommonModels(ERC* rc);

  // ---- State ----
  eSequenceType GetSequenceType() const { return m_type; }
  float GetSlideTime() const { return m_slideTime; }
  uint32_t GetCatamaranStage() const { return m_catStage; }
  uint32_t GetRadioRescueStage() const { return m_radioStage; }
  uint32_t GetCurrentStage() const;
  Fader& GetFader() { return m_fader; }
  CachedTukRenderManager& GetPersonRenders() { return m_persons; }
  uint32_t GetCurrentBackgroundSlot() const { return m_currentBackground; }
  bool IsBackgroundPending(uint32_t slot) const { return slot < 2 && m_bgPending[slot]; }
  const MidLotObject& GetBackgroundObject(uint32_t slot) const { return m_bgObject[slot % 2]; }
  EMidLotInstance* GetBackgroundInstance(uint32_t slot) const { return m_bgInstance[slot % 2]; }
  EMidLotInstance* GetCatamaranInstance() const { return m_boatInstance; }
  bool IsCameraSwitched() const { return m_cameraSwitched; }
  uint32_t GetControllerFilter() const { return m_controllerFilter; }
  void SetHold(bool hold) { m_hold = hold; }
  eDialogNavOptions GetDialogNavOption() const { return m_nav; }

  // Back to the state of a new manager, every model released (tests).
  void Reset();

  // ---- Tables ----
  static const float kCatDuration[kStages];
  static const float kRadioDuration[kStages];
  static const EVec3 kDefaultOffset;
  static const EVec3 kCatamaranOffset;
  static const EVec3 kDefaultStageCameraPos;
  static const EVec3 kDefaultStageCameraLookAt;
  static const EVec3 kCatCameraPos[kStages];
  static const EVec3 kCatCameraLookAt[kStages];
  static const EVec3 kRadioCameraPos[kStages];
  static const EVec3 kRadioCameraLookAt[kStages];
  static const EVec3 kCatSequenceTukLocs[kStages][kPersons];
  static const EVec3 kRadioSequenceTukLocs[kStages][kPersons];
  static const char* const kCatSequenceTukAnimations[kStages][kPersons];
  static const char* const kRadioSequenceTukAnimations[kStages][kPersons];
  static const char* const kCatSamples[kStages];
  static const char* const kRadioSamples[kStages];
  static const EVec3 kCatamaranLocator;

 private:
  SequenceManager() = default;
  ~SequenceManager() = default;

  // One model the manager shows: its three references, its scene object and its built instance.
  struct Slot {
    EResource* model = nullptr;
    EResource* character = nullptr;
    EResource* animation = nullptr;
  };
  // Fills the scene object from the ids and requests the resources without waiting.
  static void RequestModel(MidLotObject& object, const AssetIds& ids);
  // Takes the resident references of the object's ids and builds its instance; false while a
  // resource is not resident or no instance comes back.
  static bool PollModel(MidLotObject& object, Slot& refs, EMidLotInstance*& instance);
  // True when an unwaited load of one of the object's resources failed since last asked.
  static bool LoadFailed(const MidLotObject& object);
  static void ReleaseModel(Slot& refs, EMidLotInstance*& instance);
  static AssetIds CatBackground(uint32_t stage);
  static AssetIds RadioBackground(uint32_t stage);
  static AssetIds CatamaranIds();
  static AssetIds CommonIds(eCommonModels model);

  eSequenceType m_type = kSequenceNone;
  float m_slideTime = 0.0f;
  uint32_t m_catStage = 0;
  uint32_t m_radioStage = 0;
  Fader m_fader;
  CachedTukRenderManager m_persons;
  eDialogNavOptions m_nav = kNavNone;
  Slot m_bgRefs[2];
  MidLotObject m_bgObject[2];
  EMidLotInstance* m_bgInstance[2] = {nullptr, nullptr};
  uint32_t m_currentBackground = 0;
  bool m_bgLoadAllowed = true;
  bool m_bgPending[2] = {false, false};
  Slot m_boatRefs;
  MidLotObject m_boatObject;
  EMidLotInstance* m_boatInstance = nullptr;
  bool m_boatLoadWanted = true;
  bool m_boatPending = false;
  Slot m_commonRefs[kCommonModelCount];
  MidLotObject m_commonObject[kCommonModelCount];
  EMidLotInstance* m_commonInstance[kCommonModelCount] = {};
  bool m_commonLoadWanted = true;
  bool m_commonPending[kCommonModelCount] = {};
  uint32_t m_controllerFilter = 0;
  bool m_hold = false;
  bool m_cameraSwitched = false;

  static SequenceManager* s_pSequenceManager;
};
