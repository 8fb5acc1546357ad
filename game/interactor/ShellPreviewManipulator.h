// The camera-only cursor of the shell catalogue (interactor type 12): while the screen shows a
// shell preview it zooms the camera out to show the whole lot, lets it come no nearer than 13.0,
// and gives the nearest zoom back when it stops.
#pragma once

#include "game/interactor/RayManipulator.h"

namespace InteractorModule {

class ShellPreviewManipulator : public RayManipulator {
 public:
  static constexpr const char* kToolName = "ShellPreviewManipulator";
  static constexpr float kPreviewMinZoom = 13.0f;
  // The zoom is this share of the lot's width, within the limits.
  static constexpr float kLotWidthZoom = 0.9f;
  static constexpr float kLowestLotZoom = 25.0f;
  static constexpr float kHighestLotZoom = 80.0f;

  class ShellPreviewManipulatorParams : public InteractorParams {
   public:
    ShellPreviewManipulatorParams() { type = kShellPreviewManipulator; }
  };

  void OnCreate() override;
  void OnDestroy() override;
  void OnStart(const InteractorParams* params) override;
  void OnStop() override;
  void Update(float dt) override { RayManipulator::Update(dt); }
  void OnCommandUpdate(InteractorCommand command, float value) override;
  void OnCommandReleased(InteractorCommand command) override;
  EVec3 GetObjectPos() override { return GetRayIntersectPos(); }
  void PreDraw(InteractorVisualizer& visualizer) override;
  void Draw(InteractorVisualizer& visualizer) override;

  // The camera's zoom becomes 0.9 x the player lot's width in tiles, kept within [25, 80].
  static void ZoomToLotSize();
  // The zoom ZoomToLotSize gives a lot of that width.
  static float LotSizeZoom(int lotWidth);
  float GetSavedMinZoom() const { return m_savedMinZoom; }

 private:
  float m_savedMinZoom = 2.5f;
  ShellPreviewManipulatorParams m_params;
  bool m_sessionOpen = false;
};

}  // namespace InteractorModule
