// The base of the tools that carry world objects (grab, place, shell placement, karma): it owns
// the object in hand, moves it with the cursor and tests each new tile it reaches, keeps the
// object inside the lot, highlights what the cursor could grab in the blueprint view, and undoes
// the last object action from the one undo entry the object tools share.
#pragma once

#include "base/EBound3.h"
#include "base/EVec3.h"
#include "game/interactor/PlacementObject.h"
#include "game/interactor/RayManipulator.h"
#include "game/interactor/UndoRedoCommand.h"

class cXObject;

// An object instance's bounds offered to the nearest-object search of the blueprint view.
struct OverlapData {
  EBound3 bound;
  cXObject* object = nullptr;
};

namespace InteractorModule {

class FireCodeChecker;

class ObjectManipulator : public RayManipulator {
 public:
  static constexpr float kNoOverlap = 3.4e38f;
  static constexpr int kSessionPriority = 100;

  class ObjectManipulatorParams : public InteractorParams {
   public:
    // Asked before a clone and told after a drop; null for none.
    FireCodeChecker* fireMarshall = nullptr;
    // Stopping in the blueprint view switches it off; no clones.
    bool restricted = false;
  };

  ObjectManipulator();

  void OnCreate() override;
  void OnDestroy() override;
  void OnStart(const InteractorParams* params) override;
  void OnStop() override;
  void Update(float dt) override;
  void UpdateObjectHighlights(EIObjectMan* objectManager) override;
  void OnCommandReleased(InteractorCommand command) override;
  void OnCommandUpdate(InteractorCommand command, float value) override;
  // The pad's auto-repeat in the blueprint view: one-tile steps (commands 9 to 12).
  void OnCommandRepeated(InteractorCommand command, float value) override;
  void UpdateOverlapIntersection(OverlapData* data) override;
  void PreDraw(InteractorVisualizer& visualizer) override;
  void Draw(InteractorVisualizer& visualizer) override;
  void OnChangeStory(int story) override;
  EVec3 GetObjectPos() override;
  bool HasObjectInHand() const override { return m_placementObject.ObjectIsInHand(); }
  void UpdateObjectGrabOffset(const EVec3& offset) override;
  EVec3 GetObjectGrabOffset() const override { return m_grabOffset; }

  // ---- added virtual operations, in order ----
  virtual EVec3 ClampObjectPos(const EVec3& p);
  virtual bool IsLegalToPlaceAtLocation(FTilePt& tile, PlacementData& data);
  // Undoes the recorded step (recording its opposite); false with nothing recorded.
  virtual bool OnUndoButton();

  PlacementObject& GetPlacementObject() { return m_placementObject; }
  const PlacementObject& GetPlacementObject() const { return m_placementObject; }
  void SetIsCursorModelEnabled(bool on) { m_cursorModelEnabled = on; }
  bool GetIsCursorModelEnabled() const { return m_cursorModelEnabled; }
  const EVec3& GetOverlapPoint() const { return m_overlapPoint; }
  bool CanPickupObject(cXObject* object);
  const FTilePt& GetLastTile() const { return m_lastTile; }
  int GetLastStory() const { return m_lastStory; }
  void SetMoved(bool moved) { m_moved = moved; }
  bool GetMoved() const { return m_moved; }
  const char* GetToolName() const { return m_toolName; }

  // The undo entry all object tools share.
  static UndoRedoCommand m_UndoRedoCommand;

 protected:
  // The pad's one-tile steps of the blueprint view (commands 9 to 12).
  void StepOneTile(InteractorCommand command);
  void PlayToolSound(const char* name) const;

  const char* m_toolName = "";
  PlacementObject m_placementObject;
  EVec3 m_overlapPoint{0.0f, 0.0f, 0.0f};
  float m_bestOverlapDistance = kNoOverlap;
  bool m_cursorModelEnabled = true;
  EVec3 m_grabOffset{0.0f, 0.0f, 0.0f};
  FTilePt m_lastTile{-1, -1};
  int m_lastStory = 0;
  bool m_restricted = false;
  bool m_justGrabbed = false;
  bool m_moved = true;
  bool m_sessionOpen = false;
};

}  // namespace InteractorModule
