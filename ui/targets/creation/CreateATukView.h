// The 3D side of the person-creation screen: the edited person's creation state and renderer on a
// mediator of its own, in the family's creation room while a family is being made (a room of its
// own otherwise). Every edit of the screen and its panels becomes one event posted to the mediator;
// the state, the renderer and the room act on the kinds they know.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqListener.h"
#include "game/ruq/RuqMediator.h"
#include "game/ruq/RuqUtils.h"

class ERC;
class ETexture;
class RuqScene;
class RuqTukDescription;
class RuqTukRenderer;
class RuqTukState;
class TukBodyPart;
namespace Tuk {
struct ClothingSetIndexInfo;
}  // namespace Tuk
namespace Simulation {
class TraitManager;
class WishesManager;
}  // namespace Simulation

namespace UI {

class CreateATukView : public RuqListener {
 public:
  // 0 ready for input; 1 loading and 2 leaving (the loading clock shows, no input).
  enum eCSViewStates : int32_t { kStateReady = 0, kStateLoading = 1, kStateLeaving = 2 };
  static constexpr int kNoMorphRegion = 7;
  // Name flags of SaveName.
  static constexpr int kSaveFirstName = 1;
  static constexpr int kSaveLastName = 2;
  static constexpr int kSaveBothNames = 4;
  static constexpr int kSaveFamilyName = 8;

  CreateATukView();
  ~CreateATukView() override;
  CreateATukView(const CreateATukView&) = delete;
  CreateATukView& operator=(const CreateATukView&) = delete;

  // Re-initialises the person from the description (null: only the first-time store).
  void ChangeDescription(const RuqTukDescription* description);
  void Update();
  void Draw(ERC* rc);
  void SetState(int state);
  int GetCurrentState() const { return m_state; }
  bool CanHandleInput() const { return m_canHandleInput; }

  RuqTukDescription* GetTukDesc() const;
  RuqTukState* GetTukState() const { return m_state_.get(); }
  RuqTukRenderer* GetTukRenderer() const { return m_renderer.get(); }
  RuqScene* GetScene() const { return m_scene; }
  RuqMediator& GetRuqMediator() { return m_mediator; }
  bool IsChild() const;
  bool IsTeen() const;
  bool IsMale() const;
  // The description's names; the localised "DEF_unknown" without a description.
  const unsigned short* GetFirstName() const;
  const unsigned short* GetLastName() const;
  int GetSkinColor() const;
  int GetSkinTone() const;
  int GetCurrentDressSetInfo() const;
  TukBodyPart* GetBodyPart(Character::eBodyPart part) const;
  // Appends the clothing sets of the body part that the person may wear in the dress set (full-body
  // outfits only, or none of them, by `outfit` where the part tells them apart); gives how many.
  int GetClothSet(Character::eBodyPart part, std::vector<Tuk::ClothingSetIndexInfo>& list, int dressSet,
                  bool outfit) const;
  int GetMorphingCount(int region) const;
  float GetMorphingValue(int region) const;
  int GetCurrentMorphingRegion() const { return m_morphRegion; }
  // A new 64 x 64 portrait of the person (the caller owns it); null when none could be made.
  ETexture* GetTukTexture() const;

  void SetMorphingRegion(int region);
  void SetMorphingValue(float value);
  void SetAgeGroup(Character::eSpecies species);
  void UpdateCurrentClothing();
  void UpdateClothing(int dressSet);
  void ChangeClothSet(int part, int value);
  void SetSkinColor(int colour);
  void SetSkinTone(int tone);
  void PlayPersonnalityAnim(uint32_t kind);
  void ZoomCamera(int uiFocus, int area);
  void SetTraits(const Simulation::TraitManager& traits);
  void SetWishes(const Simulation::WishesManager& wishes);
  // Random looks and name; tutorial 30 counts as played in every case.
  void Randomize();

  // "Player1FirstName" and "Player1LastName" from the description's names.
  void SaveNamesForKeyboard();
  // Reads the typed names back into the description (flags above).
  void SaveName(int flags);

 private:
  void StartupMediator();
  void ShutdownMediator();
  void Post(const RuqEvent& event) { m_mediator.PostEvent(event); }

  RuqMediator m_mediator;
  std::unique_ptr<RuqTukState> m_state_;
  std::unique_ptr<RuqTukRenderer> m_renderer;
  std::unique_ptr<RuqScene> m_ownScene;
  RuqScene* m_scene = nullptr;
  uint32_t m_bits = 0;
  int m_morphRegion = kNoMorphRegion;
  int m_state = kStateReady;
  bool m_canHandleInput = false;
};

}  // namespace UI
