// The cursor of build/buy mode while no tool is chosen (interactor type 13): it follows the
// pointer on the lot, shows or hides the grid and takes the story the screen asks for, and reads
// only the second stick.
#pragma once

#include "game/interactor/RayManipulator.h"

namespace InteractorModule {

class BuildBuyDefaultManipulator : public RayManipulator {
 public:
  static constexpr const char* kToolName = "BuildBuyDefaultManipulator";

  class BuildBuyDefaultManipulatorParams : public InteractorParams {
   public:
    BuildBuyDefaultManipulatorParams() { type = kBuildBuyDefaultManipulator; }
    bool showGrid = false;
    int story = 1;
  };

  void OnCreate() override;
  void OnDestroy() override;
  void OnStart(const InteractorParams* params) override;
  void OnStop() override;
  void Update(float dt) override;
  void OnCommandUpdate(InteractorCommand command, float value) override;
  void OnCommandReleased(InteractorCommand command) override;
  EVec3 GetObjectPos() override { return GetRayIntersectPos(); }
  void PreDraw(InteractorVisualizer& visualizer) override;
  void Draw(InteractorVisualizer& visualizer) override;

 private:
  bool m_sessionOpen = false;
};

}  // namespace InteractorModule
