/*
 * Opens a stick-only input session and sets up the camera in OnStart, then undoes both in OnStop,
 * while drawing goes to the shared visualizer. Two pieces of state live outside the object, the
 * player's camera filter and the static minZoom of ETuksCam, so each OnStart needs its OnStop. The
 * stick handlers just store values in m_stick1 for the base class, whose Update runs unchanged.
 */
#include "game/interactor/ShellPreviewManipulator.h"

#include <iterator>

#include "game/interactor/InteractorCamera.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"
#include "game/world/TuksCameraParameters.h"

namespace InteractorModule {

namespace {

// Each entry gives a stick, an axis and the command it arrives as; 17 and 18 must match the
// numbers tested in OnCommandUpdate and OnCommandReleased.
constexpr InteractorInputManager::StickSemantic kShellPreviewSticks[] = {
    {1, 0, 17},
    {1, 1, 18},
};
constexpr int kShellPreviewPriority = 100;

}  // namespace

void ShellPreviewManipulator::OnCreate() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->CreateResources(*this);
}

void ShellPreviewManipulator::OnDestroy() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->DestroyResources(*this);
}

void ShellPreviewManipulator::OnStart(const InteractorParams* params) {
  // Null params or a negative id fall back to player 0.
  m_playerId = params != nullptr && params->playerId >= 0 ? params->playerId : 0;
  if (InteractorInputManager* input = InteractorManager::GetInputManager()) {
    m_sessionOpen = input->OpenSession(m_playerId, this, 0, nullptr,
                                       int(std::size(kShellPreviewSticks)), kShellPreviewSticks,
                                       kToolName, kShellPreviewPriority);
  }
  SetCameraFilter(m_playerId);
  ClampActualStoryToLot();
  SetExtents(EVec2(1.0f, 1.0f));
  if (CameraManager::GetSingleton()->GetCamera() != nullptr) {
    // The old limit must be read before it is overwritten. A second OnStart without an OnStop
    // between would save 13.0 as the value to restore.
    m_savedMinZoom = ETuksCam::s_params.minZoom;
    ETuksCam::s_params.minZoom = kPreviewMinZoom;
  }
  m_inset = false;
  m_blueprintMode = false;
  EnableShowGrid(false);
  UpdateCameraMode(true);
  ZoomToLotSize();
  // Copies the base part alone, since params is known just as InteractorParams. With null params
  // m_params keeps what it held, callback included.
  if (params != nullptr) static_cast<InteractorParams&>(m_params) = *params;
  // The client is told last, when the camera and its zoom are already set.
  if (m_params.notifyCallback != nullptr) {
    CallbackData data;
    NotifyClient(ClientNotificationState(4), data, m_params);
  }
}

void ShellPreviewManipulator::OnStop() {
  ClearCameraFilter(m_playerId);
  if (m_sessionOpen) {
    if (InteractorInputManager* input = InteractorManager::GetInputManager())
      input->CloseSession(m_playerId);
  }
  m_sessionOpen = false;
  if (CameraManager::GetSingleton()->GetCamera() != nullptr)
    ETuksCam::s_params.minZoom = m_savedMinZoom;
}

void ShellPreviewManipulator::OnCommandUpdate(InteractorCommand command, float value) {
  if (command == 17) m_stick1.x = value;
  if (command == 18) m_stick1.y = value;
}

void ShellPreviewManipulator::OnCommandReleased(InteractorCommand command) {
  if (command == 17) m_stick1.x = 0.0f;
  if (command == 18) m_stick1.y = 0.0f;
}

float ShellPreviewManipulator::LotSizeZoom(int lotWidth) {
  const float zoom = kLotWidthZoom * float(lotWidth);
  // A lot 20 tiles wide gives 18, raised to 25; 64 tiles give 57.6; 100 tiles give 90, cut to 80.
  return zoom < kLowestLotZoom ? kLowestLotZoom : zoom > kHighestLotZoom ? kHighestLotZoom : zoom;
}

void ShellPreviewManipulator::ZoomToLotSize() {
  ETuksCam* camera = CameraManager::GetSingleton()->GetCamera();
  const LogicalLot* lot = LotsLayout::GetInstance()->GetPlayerLogicalLot();
  // Without a camera, a player lot or its tile data the zoom stays as it is.
  if (camera == nullptr || lot == nullptr || lot->GetTileDataSet() == nullptr) return;
  camera->SetZoom(LotSizeZoom(lot->GetTileDataSet()->GetXSize()));
}

void ShellPreviewManipulator::PreDraw(InteractorVisualizer& visualizer) {
  visualizer.PreDraw(*this);
}

void ShellPreviewManipulator::Draw(InteractorVisualizer& visualizer) { visualizer.Draw(*this); }

}  // namespace InteractorModule
