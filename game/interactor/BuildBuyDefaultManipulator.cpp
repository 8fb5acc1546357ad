/*
 * Sets up a lot cursor on start: it opens an input session for the second stick, applies the
 * shared camera view, shows or hides the grid and changes to the requested story. Each Update
 * first applies a pending change of blueprint view, then hands over to RayManipulator. Stick
 * commands 17 and 18 only store the two axis values in m_stick1.
 */
#include "game/interactor/BuildBuyDefaultManipulator.h"

#include <iterator>

#include "game/interactor/InteractorCamera.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorVisualizer.h"

namespace InteractorModule {

namespace {

// Only the second stick: the first belongs to the build/buy screens.
constexpr InteractorInputManager::StickSemantic kDefaultCursorSticks[] = {
    {1, 0, 17},
    {1, 1, 18},
};
constexpr int kDefaultCursorPriority = 100;

}  // namespace

void BuildBuyDefaultManipulator::OnCreate() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->CreateResources(*this);
}

void BuildBuyDefaultManipulator::OnDestroy() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->DestroyResources(*this);
}

void BuildBuyDefaultManipulator::OnStart(const InteractorParams* params) {
  BuildBuyDefaultManipulatorParams own;
  // Parameters of this class are copied whole; another kind fills just the base part, leaving the
  // grid hidden and the story at 1; null leaves every default.
  if (const auto* given = dynamic_cast<const BuildBuyDefaultManipulatorParams*>(params))
    own = *given;
  else if (params != nullptr)
    static_cast<InteractorParams&>(own) = *params;
  m_playerId = own.playerId >= 0 ? own.playerId : 0;
  if (InteractorInputManager* input = InteractorManager::GetInputManager()) {
    m_sessionOpen = input->OpenSession(m_playerId, this, 0, nullptr,
                                       int(std::size(kDefaultCursorSticks)), kDefaultCursorSticks,
                                       kToolName, kDefaultCursorPriority);
  }
  SetCameraFilter(m_playerId);
  ClampActualStoryToLot();
  SetExtents(EVec2(1.0f, 1.0f));
  // Set before the grid is made, since EnableShowGrid sizes it through GetBound, which reads this
  // flag.
  m_inset = true;
  UpdateCameraMode(true);
  EnableShowGrid(own.showGrid);
  OnChangeStory(own.story);
}

void BuildBuyDefaultManipulator::OnStop() {
  ClearCameraFilter(m_playerId);
  // Closes the player's session only if OpenSession reported success in OnStart.
  if (m_sessionOpen) {
    if (InteractorInputManager* input = InteractorManager::GetInputManager())
      input->CloseSession(m_playerId);
  }
  m_sessionOpen = false;
}

void BuildBuyDefaultManipulator::Update(float dt) {
  UpdateCameraMode(false);
  RayManipulator::Update(dt);
}

void BuildBuyDefaultManipulator::OnCommandUpdate(InteractorCommand command, float value) {
  if (command == 17) m_stick1.x = value;
  if (command == 18) m_stick1.y = value;
}

void BuildBuyDefaultManipulator::OnCommandReleased(InteractorCommand command) {
  // Zeroed because m_stick1 would otherwise keep the last deflection after the stick is let go.
  if (command == 17) m_stick1.x = 0.0f;
  if (command == 18) m_stick1.y = 0.0f;
}

void BuildBuyDefaultManipulator::PreDraw(InteractorVisualizer& visualizer) {
  visualizer.PreDraw(*this);
}

void BuildBuyDefaultManipulator::Draw(InteractorVisualizer& visualizer) { visualizer.Draw(*this); }

}  // namespace InteractorModule
