// The render instance of an ordinary world object (furniture, appliances, decorations, plants): a
// render instance that follows its object's simulation state every frame. The object's graphic
// index (attribute 0) selects one of the animation definitions of its graphics record; the model
// shows that definition's model, shader and animation, and switches to another definition only
// once the new model and animation have loaded, all in one frame. It lights itself in the colours
// of the placement and cursor highlights and draws the pulsing cursor marker over a highlighted
// object. Placement: the object's tile, direction, elevation and story, slot offsets of held
// objects, and carried objects (ITuksObjectModelPlacement.cpp); animation: the main track with its
// note events and the behaviour primitives' entry points (ITuksObjectModelAnimation.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "base/EVec3.h"
#include "game/animation/EParticleObj.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/world/instances/ITukInstance.h"

class CTilePt;
class EIWallPart;
class E3DWindow;
class EMat4;
class EAnimController;
class EHouse;
class EILight;
class ERModel;
class ERShader;
struct EAnimNote;

// The level of detail an instance is made at: only building shells use it.
enum eLevelOfDetailInstance : int { kLODInstanceLow = 0, kLODInstanceHigh = 1 };

class ITuksObjectModel : public ITukInstance {
 public:
  static constexpr float kPi = 3.14159265358979f;
  // State flags.
  static constexpr uint32_t kControllerFrozen = 1u << 31;
  static constexpr uint32_t kParticlesStopped = 1u << 30;
  static constexpr uint32_t kOutdoors = 1u << 29;
  static constexpr uint32_t kSubModelNoUpdate = 1u << 28;
  // Cursor flags of the object.
  static constexpr uint16_t kCursHighlight = 0x1;
  static constexpr uint16_t kCursPlaceValid = 0x2;
  static constexpr uint16_t kCursPlaceError = 0x4;
  static constexpr uint16_t kCursHighlight2 = 0x8;
  static constexpr uint16_t kCursCarried = 0x40;
  static constexpr uint16_t kCursHeld = 0x80;
  static constexpr uint16_t kCursFollowHand = 0x100;
  // Object attributes.
  static constexpr int kAttrGraphic = 0;
  static constexpr int kAttrDirection = 1;
  static constexpr int kAttrHolder = 2;
  static constexpr int kAttrHolderSlot = 3;
  static constexpr int kAttrContainedSlot = 14;
  static constexpr int kAttrHidden = 34;
  static constexpr int kAttrAnimIndex = 35;
  static constexpr int kAttrAnimFlags = 56;
  static constexpr int kAttrCategory = 59;
  static constexpr int kAttrUsers = 62;
  static constexpr int kAttrOverlay0 = 70;
  // Animation flags (attribute 56).
  static constexpr short kAnimFromTable = 1;
  static constexpr short kAnimRerun = 2;
  static constexpr short kAnimRestartOnce = 4;
  static constexpr short kAnimWaited = 8;
  static constexpr short kAnimMirrored = 16;
  // The effect kinds of animation notes.
  static constexpr int kNoteToggleEffect = 10;
  static constexpr int kNoteToggleContinualEffect = 16;
  static constexpr int kNoteStartEffect = 17;
  static constexpr int kNoteStopEffect = 18;

  // The shown definition: the ids now applied to the model.
  struct ShownDef {
    uint32_t modelId = 0;
    uint32_t effectId = 0;
    uint32_t animationId = 0;
    uint32_t searchShaderId = 0;
    uint32_t shaderId = 0;
    int32_t lightState = 0;
  };

  // Flags 0x100 and 0x200; a reference on the model "TRACKING_CURSOR".
  ITuksObjectModel();
  ~ITuksObjectModel() override;
  ESTORABLE_DECLARE_TYPE(ITuksObjectModel)

  using ITukInstance::Create;
  // Binds the model to its object and house, places it and shows the object's state.
  virtual void Create(cXObject* object, EHouse* house, eLevelOfDetailInstance lod);
  // Places a sub-model on its own object's tile (counter sinks).
  virtual void OrentSubObject();
  int GetTreeType() override;

  // ---- per frame ----
  void Init() override;
  void Update() override;
  void DoAnimation() override;
  void DoLightingCalculation() override;
  int VisibilityTest(E3DWindow& window) override;
  void Draw(ELevelDrawData& drawData) override;
  void CleanupStuff(ERLevel* level) override;

  // ---- ITukInstance ----
  void SetObjOrient() override;
  void CreateShadow() override;
  void InsertSubModelsInHouse(ERLevel* level) override;
  void RemoveSubModelsFromHouse(ERLevel* level) override;
  void PropigateFlagsToSubModels() override;
  EInstance* GetShadow() override { return m_shadow; }
  bool IsMultiTilePart() override;
  void SetupLights() override;

  // ---- the behaviour primitives' entry points (IBaseTukInstance) ----
  bool IsObjectModel() const override { return true; }
  uint32_t GetAnimRefByIndex(int index, bool flag) override;
  uint32_t GetAnimationForGraphic(int graphic) override;
  int PreloadAnimation(uint32_t animation) override;
  int TryAnimateObjectOverlay(const uint8_t* operands) override;
  int TryAnimateObject(int graphic, short* event, short forwardTarget) override;
  bool IsModelLoaded() const override { return m_modelReady != 0; }

  // ---- state ----
  // The animation definition shown for a graphic index (entry 0 when none matches); null without
  // animation definitions.
  const ObjAnimDef* GetAnimDef(int index, bool flag = false) const;
  void SetInitalObjectState();
  bool IsVisible() const;
  bool IsBeingInteractedWith() const;
  float GetRot() const { return m_heading; }
  int GetCurrentGraphic() const { return m_currentGraphic; }
  uint32_t GetStateFlags() const { return m_stateFlags; }
  void SetStateFlags(uint32_t flags) { m_stateFlags = flags; }
  const ShownDef& GetShownDef() const { return m_shown; }
  uint32_t GetPreloadedModel() const { return m_preloadedModel; }
  int GetNumAnimationTracks() const { return m_trackCount; }
  EHouse* GetHouse() const { return m_house; }
  void SetHouse(EHouse* house) { m_house = house; }
  const EVec3& GetScale() const { return m_scale; }
  const std::vector<ITukInstance*>& GetSubModelList() const { return m_subModels; }
  void AddSubModel(ITukInstance* sub) { m_subModels.push_back(sub); }
  void DeleteSubModels();
  std::vector<EILight*>& GetLights() { return m_lights; }
  // The model shown (its tree version for a tree); the animation controller takes its scale.
  void SetSOMModel(uint32_t id);
  // Saves, restores or switches every light of the model.
  void SaveLightsState();
  void RestoreLightsState();
  void TurnLights(bool on);

  // ---- placement (ITuksObjectModelPlacement.cpp) ----
  void ApplyMatrix(float rot, const EVec3& pos, const EVec3& scale);
  void CalcOrient();
  void CalcDynamicOrient();
  float GetHeightOffset();
  // Whether a carried object follows its holder's hand every frame (follow-hand field 0).
  static bool FollowsHand(cXObject* object);
  // The height of bone 0 of a person's animator, and the orientation of one of its hand slots;
  // false without an animator or such a bone (the person's animator by default; rigs replace them).
  static bool (*s_personBoneHeight)(cXObject* person, float* z);
  static bool (*s_personSlotOrient)(cXObject* person, int slot, EMat4* out);
  void OrientSubObjects();
  // The room beyond the wall that holds a door or window (its wall's adjacent room); -1 for any
  // other object, and for a door or window without a wall of the active lot.
  int GetAdjacentRoom(bool reset);
  // The active lot's wall part that holds the door or window: on its required segment of its
  // tile, or for none the tile's first wall of its wall style; null without one.
  EIWallPart* GetWallForPortal() const;
  // The base placement's position of the object: tile plus house offset, elevation, story.
  EVec3 TilePosition() const;
  // The floor height of a tile's story (world tile order) in the lots layout; 0 outside every lot.
  static float StoryHeight(const CTilePt& tile);
  // Room callbacks registered with the instance and its lights (the user value is the object id).
  static void ThisSide(uint32_t objectId, bool near, short& room, short& group);
  static void OtherSide(uint32_t objectId, bool near, short& room, short& group);
  static void PortalRoom(uint32_t roomId, bool near, short& room, short& group);
  static bool Hidden(uint32_t objectId);
  // The object of a callback's user value.
  static cXObject* ObjectOfUser(uint32_t objectId);

  // ---- lighting and the cursor marker ----
  // The light set of the highlight rules, or false when the object is lit by the world.
  bool HighlightLights(ELights& lights) const;
  bool FixedLights(ELights& lights) override;
  // The cursor marker's scale after `seconds` of pulsing: 1.1 to 1.6 and back every 800 ms, 1.1
  // when not highlighted.
  static float CursorPulseScale(float seconds, bool highlighted);
  // The marker's colour: the plumb bob's over a highlighted object, cyan for the pie menu's
  // selection alone.
  static EVec3 CursorMarkerColour(bool highlighted);
  float GetCursorPulseTime() const { return m_cursorPulse; }
  // Whether the pie menu of the in-game screen has the object selected (installed by the game).
  static bool (*s_isPieMenuObject)(cXObject* object);

  // ---- animation (ITuksObjectModelAnimation.cpp) ----
  // Walks the notes from `from` for `count` milliseconds (all from `from` when count is negative),
  // sound notes (kind 5) 400 ms early; each due note goes to the handler with its offset (the
  // negative part of its time, else 0). The end position, cut back to the time of the first note
  // the handler answers true for.
  static int ProcessAnimEvents(const std::vector<EAnimNote>& notes, int from, int count,
                               const std::function<bool(const EAnimNote&, int)>& handler);
  bool AnimEventHandler(const EAnimNote& note, int offset);
  void UpdateAnimTrack(const ObjAnimDef* def, bool restart);
  void StartNewAnimTrack(const ObjAnimDef* def, bool restart);
  void KillAllAnimTracks();
  // The main animation's note events of the frame: they advance with the frame time times the
  // speed, wait while an event is queued, and at the animation's end loop, hold or complete by the
  // play mode of the executing track.
  void ProcessPropertyEventTags(const ObjAnimDef* def, float speed);
  // The overlay slots of the frame: a slot whose wanted animation (attribute 70 + slot) changed
  // starts it on its overlay track, mirrored as asked and at full strength; a slot wanted empty
  // stops its track. Nothing while the main track is not playing. Then the overlays' note events.
  void UpdateAnimOverlayTracks();
  // The note events of each playing overlay, as the main animation's but never looping: the event
  // time stops one past the animation's duration.
  void ProcessOverlayEventTags();
  bool IsAnimationComplete() const { return m_complete != 0; }

  // ---- particles ----
  const std::vector<Effects::EParticleObj*>& GetParticles() const { return m_particles; }
  // The running particle made from the effect attachment, or null.
  Effects::EParticleObj* FindParticle(uint32_t attachmentId) const;
  // A new particle of the attachment, kept only when its effects could be asked for.
  bool AddParticle(uint32_t attachmentId, bool continual);
  void DeleteParticle(Effects::EParticleObj* particle);
  void DeleteAllParticles();
  // Deletes every particle that does not outlive an animation change.
  void DeleteNonContinualParticleEffects();
  // The shown definition's effect follows def's (only while the object is not hidden).
  void UpdateParticle(const ObjAnimDef* def);
  // Stops the particles of a hidden object and starts the shown effect again once it is shown
  // and plays no animation.
  void UpdateHiddenParticles(bool animating);
  // The tree versions of models and animations.
  static uint32_t GetTreeModelId(int treeType, uint32_t id);
  static uint32_t GetTreeAnimationId(int treeType, uint32_t id);
  void ClearPreloadedAnims();
  void CheckAnimationPreload();
  uint32_t GetAnimationToCheck(const ObjAnimDef* def) const;
  const std::vector<short>& GetQueuedEvents() const { return m_queuedEvents; }
  int GetEventTime() const { return m_eventTime; }
  bool IsEventPaused() const { return m_eventPaused != 0; }
  // The frame time the model steps with (seconds): the game's frame time (_dt), unless a rig sets
  // s_frameTime above 0.
  static float s_frameTime;
  static float FrameTime();
  // The sound player's PlayBySource for sound notes; none by default.
  static void (*s_playSound)(const char* name, short source, int offset);
  // The simulator speed: mode 1 with its multiplier; 1 by default.
  static float (*s_simSpeed)();

 protected:
  // The resource managers as the model asks them (a rig overrides them): a model referenced ahead
  // of a switch (true when it is there already), released, loaded; an animation loaded.
  virtual bool RequestModel(uint32_t id);
  virtual void ReleaseModel(uint32_t id);
  virtual bool ModelLoaded(uint32_t id);
  virtual bool AnimationLoaded(uint32_t id);
  // The note track of an animation (a copy of its notes) and the animation's duration in
  // milliseconds (-1 while it is not loaded); false without a note track.
  virtual bool AnimationNotes(uint32_t id, std::vector<EAnimNote>* notes, int* duration);
  // The play mode of the controller's executing track; -1 without one.
  virtual int ExecutingPlayMode();

  uint32_t m_stateFlags = 0;
  EHouse* m_house = nullptr;
  int32_t m_currentGraphic = -1;
  int32_t m_trackCount = 0;
  float m_animTime = 0.0f;
  float m_heading = 0.0f;
  EVec3 m_position{0.0f, 0.0f, 0.0f};
  ERShader* m_replacedShader = nullptr;
  ShownDef m_shown;
  EInstance* m_shadow = nullptr;
  std::vector<ITukInstance*> m_subModels;
  std::vector<EILight*> m_lights;
  // The live particle effects (owned): the shown animation's own and those its notes started,
  // each following its bones.
  std::vector<Effects::EParticleObj*> m_particles;
  EVec3 m_scale{1.0f, 1.0f, 1.0f};
  // Main-animation events.
  float m_eventFraction = 0.0f;
  int32_t m_eventTime = 0;
  uint8_t m_started = 0;
  uint8_t m_eventsEnabled = 1;
  uint8_t m_complete = 0;
  uint8_t m_eventPaused = 0;
  std::vector<short> m_queuedEvents;
  int32_t m_overlayEventTime[2] = {0, 0};
  float m_overlayEventFraction[2] = {0.0f, 0.0f};
  int32_t m_lastOverlaySlot = -1;
  // Animation id -> whether the animation manager holds it now.
  std::map<uint32_t, bool> m_preloadedAnims;
  uint32_t m_preloadedModel = 0;
  uint8_t m_modelReady = 0;
  ERModel* m_trackingCursor = nullptr;
  eLevelOfDetailInstance m_lod = kLODInstanceLow;
  float m_cursorPulse = 0.0f;

 private:
  void UpdateModel(const ObjAnimDef* def);
  void UpdateShader(const ObjAnimDef* def);
  void SetPreloadedModel(uint32_t id);
  void CheckModelPreload(const ObjAnimDef* def);
  void SetupCharacter();
  void UpdateTracks();
  void AnimStart(uint32_t id, float start, bool blend);
  void UpdateCarried();
  // The model's point lights stand where their local transforms put them on the object.
  void MoveModelPointLights();
  void DrawCursorHighLight(ELevelDrawData& drawData, const EVec3& pos, bool highlighted);
};

extern ETypeInfo* gpTypeInfo_ITuksObjectModel;
