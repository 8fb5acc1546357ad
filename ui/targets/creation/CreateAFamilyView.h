// The 3D side of the family-creation screen: the creation room and, for each of the six family
// slots, the person's creation state (which owns its edited description) and renderer, all on one
// creation mediator. Persons fill the lowest slots; deleting one closes the gap while the others keep
// their standing places. At the end the view writes the family into the game data's create-a-family
// records and saves the neighbourhood.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ELights.h"
#include "game/ruq/RuqListener.h"
#include "game/ruq/RuqMediator.h"

class ERC;
class PlumbBobModel;
class ERShader;
class ETexture;
class RuqSceneDefault;
class RuqTukDescription;
class RuqTukRenderer;
class RuqTukState;

namespace UI {

class FamilyList;

class CreateAFamilyView : public RuqListener {
 public:
  static constexpr int kNumSlots = 6;
  // Camera focus values of the family screen.
  enum eCFViewFocus : int32_t { kFocusFamily = 0, kFocusCreateATuk = 1, kFocusFromParents = 2 };
  enum eCFViewStates : int32_t { kStateReady = 0, kStateLoading = 1 };

  CreateAFamilyView();
  ~CreateAFamilyView() override;
  CreateAFamilyView(const CreateAFamilyView&) = delete;
  CreateAFamilyView& operator=(const CreateAFamilyView&) = delete;

  // Preloads the idle animations, starts the mediator and adds the persons of the game data's
  // create-a-family records.
  void Init();
  void Update();
  void UpdateRenderer();
  void Draw(ERC* rc);
  // The plumb bob over the person of the current slot, lit by its own light (placed also without
  // a render context).
  void DrawPlumbBob(ERC* rc);
  const PlumbBobModel* GetPlumbBob() const { return m_plumbBob.get(); }
  const ELights& GetPlumbBobLights() const { return m_plumbBobLights; }

  RuqTukState* GetTukState(int slot) const;
  RuqTukState* GetCurrentTukState() const { return GetTukState(m_currentSlot); }
  RuqTukRenderer* GetTukRenderer(int slot) const;
  RuqSceneDefault* GetScene() const { return m_scene.get(); }
  RuqMediator& GetRuqMediator() { return m_mediator; }
  int GetCurrentState() const { return m_state; }
  static bool IsSlotValid(int slot) { return slot >= 0 && slot < kNumSlots; }
  bool HasTukInSlot(int slot) const;
  void SetCurrentTukSlot(int slot) { m_currentSlot = slot; }
  int GetCurrentTukSlot() const { return m_currentSlot; }
  // The description's names; the localised "DEF_unknown" for an empty slot.
  const unsigned short* GetTukFirstName(int slot) const;
  const unsigned short* GetTukLastName(int slot) const;
  ERShader* GetTukFaceShader(int slot) const;
  void SetTukFaceTexture(int slot, ETexture* texture);
  int GetNumberOfCreatedTuks() const;
  void GetFamilySizeInfo(int& total, int& men, int& women) const;
  bool DoesFamilyContainAdult() const;
  void ChangeCameraFocus(int focus);
  void ZoomCamera(int uiFocus);
  // 1 shows the loading clock while a person's model is rebuilt, 0 hides it.
  void SetState(int state);
  const unsigned short* GetFamilyName() const { return m_familyName; }
  void SetFamilyName(const unsigned short* name);

  void AddFamilyMember(int slot);
  void SaveNewTuk(const RuqTukDescription& description, int slot, bool isNew);
  void Save2CurrentTuk(const RuqTukDescription& description);
  bool DeleteCurrentTuk();
  void SetupTuks();
  // Hands the family to the game; false when no slot holds a person.
  bool SaveData2Neighborhood();
  // Writes the relations screen's choices into the game data's records: node i is slot i; its
  // partner, its children and its other siblings, each keyed by the other's slot. Relations left
  // from an earlier family are dropped first.
  void SaveRelationsToFamilySlots(const FamilyList& list);
  void SaveTuk2FamilySlot(int slot);
  int PickFreeTukPositionNum(const RuqTukRenderer* renderer) const;
  void DeallocateMorphResources(int slot);
  // The family screen's mode (0 the main screen), which decides where the persons stand.
  void SetScreenMode(int mode) { m_screenMode = mode; }
  int GetScreenMode() const { return m_screenMode; }
  // Installs the creation views' answers for the creation room and the renderers.
  static void InstallCreationViews();

 private:
  void StartupMediator();
  void ShutdownMediator();
  void PreloadIdleAnimations();
  void DrawRenderer(ERC* rc);
  void DestroySlot(int slot);

  RuqMediator m_mediator;
  std::unique_ptr<RuqSceneDefault> m_scene;
  RuqTukState* m_states[kNumSlots] = {};
  RuqTukRenderer* m_renderers[kNumSlots] = {};
  ETexture* m_faceTextures[kNumSlots] = {};
  ERShader* m_faceShaders[kNumSlots] = {};
  std::vector<uint32_t> m_idleAnimations;
  unsigned short m_familyName[256] = {};
  int m_lastFocus = 0;
  int m_currentSlot = -1;
  uint32_t m_bits = 0;
  int m_state = kStateReady;
  int m_screenMode = 0;
  std::unique_ptr<PlumbBobModel> m_plumbBob;
  ELights m_plumbBobLights;
  bool m_plumbBobLightsSet = false;
};

}  // namespace UI
