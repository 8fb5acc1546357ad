// The drawable side of a piece of mid-lot scenery: a level instance that shows the object's model
// at the object's place, turn and scale, lit by the outdoor lights. Opaque pieces draw at once;
// translucent ones (an alpha shader, or the whole instance below alpha 1) go through the level's
// order table.
// A piece with a character plays its animation on a loop and fires the animation's notes: sounds
// through the game's sound player (source 0) and particle effects at the piece's place.
// A high-detail piece puts its model's lights into the world lighting (SetupLights) and takes
// them out again when it goes.
// A piece with a character is drawn skinned: its animation controller's node matrices place the
// model, at once and for its order-table records, and in the shadow pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/EMat4.h"
#include "engine/anim/EAnimController.h"
#include "engine/resource/ERNoteTracks.h"
#include "game/level/EIStaticModel.h"
#include "game/level/EInstance.h"
#include "game/level/MidLotObject.h"

class EILight;
class ERC;
class ERModel;
struct EOrderTableData;
namespace Effects {
class EParticleObj;
}

class EMidLotInstance : public EBaseInstance {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  explicit EMidLotInstance(const MidLotObject& object);
  ~EMidLotInstance() override;

  void DrawShadow(ELevelDrawData& drawData) override;
  int VisibilityTest(E3DWindow& window) override;
  const EBound3& GetBounds() const override { return m_bounds; }
  void GetBoundSphere(EBoundSphere& sphere) override { sphere = m_data.sphere; }
  InstanceData* GetInstanceData() override { return &m_data; }
  // Releases the model and the digests.
  virtual void Deallocate();
  // Once: Deallocate, then delete.
  virtual void SafeDelete();
  // Each frame: the character's animation advances and fires its notes, then the pose.
  virtual void Update();
  virtual void DoAnimation();
  virtual void Draw(ERC* rc);
  // The model id of the detail level, the alpha, the draw matrix from the object, the model.
  virtual void Init(MidLotObject::eMidLotLOD lod);
  void SetupModel();
  void SetupBounds();
  // Binds the controller to the object's character (none without one).
  void SetupCharacter();
  // Each light record of the model becomes a level light in the current level's world lighting,
  // kept by the instance: a point light stands at its local place carried by the object's turn
  // and position, lit out to 4 x kPointLightRadius. Nothing without a model or light records.
  static constexpr float kPointLightRadius = 16.0f;
  void SetupLights();
  const std::vector<EILight*>& GetLights() const { return m_lights; }
  // Starts the object's animation on a loop from its start; a failed start of a controller with
  // tracks leaves the piece undrawn. The note clock starts again at 0.
  void SetupAnimation();
  // Fires the notes the frame's step passed over (see AdvanceNoteClock).
  void ProcessAnimationNotes(float frameTime);
  // Sound notes play (kind 5); effect notes start (10, 16, 17) or stop (18) a particle effect.
  void HandleAnimationEvent(const EAnimNote& note, unsigned int value);
  void HandleEffectsEvent(const EAnimNote& note);
  EAnimController& GetAnimController() { return m_controller; }
  uint32_t GetNoteClock() const { return m_noteClock; }
  size_t GetParticleEffectCount() const { return m_effects.size(); }

  // Moves a note clock (milliseconds into a looping animation of `length` ms) on by `step` and
  // hands each note passed over to `fire`, in the notes' order; the answer is the new clock. A
  // sound note fires kSoundLead ms early (not before 0); the other notes fire at their time. Past
  // the end the clock wraps, and the notes after the old clock and those up to the new one fire.
  // An animation of length 0 fires nothing and keeps the clock at 0.
  static constexpr uint32_t kSoundLead = 400;
  static uint32_t AdvanceNoteClock(const EAnimNoteVector& notes, uint32_t clock, uint32_t step,
                                   uint32_t length, const std::function<void(const EAnimNote&)>& fire);

  const MidLotObject* GetObject() const { return m_object; }
  MidLotObject::eMidLotLOD GetLOD() const { return m_lod; }
  ERModel* GetModel() const { return m_data.model; }
  bool IsDrawable() const { return m_drawable; }
  const EMat4& GetDrawMatrix() const { return m_drawMatrix; }
  void SetDrawMatrix(const EMat4& m) { m_drawMatrix = m; }
  // Digests drawn at once by the last Draw (the rest went to the order table).
  int GetImmediateDigests() const { return m_immediateDigests; }

  static void MidlotOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry);
  // A piece with a character whose node matrices are there is placed by its controller.
  bool IsSkinned() const;

 private:
  // The piece's placement into the draw state: the controller's node matrices (as a list when the
  // model keeps matrices in its display lists) or the draw matrix.
  void SetDrawMatrices(ELevelDrawData& dd);
  // The order-table word of the controller: its address, bit 0 for matrices in display lists; 0
  // for a piece that is not skinned.
  uintptr_t AnimControllerWord();
  void BuildDigests();

  // A particle effect of a note, made from the effects attachment its text names.
  struct NoteEffect {
    uint32_t attachment;
    Effects::EParticleObj* effect;
  };

  const MidLotObject* m_object;
  MidLotObject::eMidLotLOD m_lod = MidLotObject::kLowRes;
  EMat4 m_positionMatrix;
  EAnimController m_controller;
  uint32_t m_noteClock = 0;
  std::vector<NoteEffect> m_effects;
  std::vector<EILight*> m_lights;
  bool m_drawable = true;
  bool m_deleting = false;
  InstanceData m_data;
  EMat4 m_drawMatrix;
  EBound3 m_bounds;
  int m_immediateDigests = 0;
};

// Makes the mid-lot instances; one, made on first use.
class MidLotInstanceFactory {
 public:
  static MidLotInstanceFactory* GetSingleton();
  // A new instance of the object (kind 0 is the only kind), initialised for the detail level.
  EMidLotInstance* CreateMidLotInstance(int type, const MidLotObject& object,
                                        MidLotObject::eMidLotLOD detail);
};
