// The person cursor (interactor type 2): a stick-driven ground cursor of live mode. Stick 0 moves
// the cursor over the lot relative to the camera (never out of the world); the objects with
// interactions within a small radius of it are lit, and select opens their pie menu. A beam marks
// the cursor, and every tile it passes is marked by a square that shrinks and fades out (ten
// squares, reused in turn, one per tile). Command 20 hands the player over to direct control.
// The cursor places the plumb bob over the selected Tuk and draws it in the player colour.
#pragma once

#include "game/interactor/FadeSquare.h"
#include "game/interactor/Interactor.h"

namespace InteractorModule {

class TukInteractor : public Interactor {
 public:
  static constexpr int kFadeSquares = 10;
  static constexpr int kCommandSelect = 0;
  static constexpr int kCommandSwitch = 20;
  static constexpr int kCommandStick0X = 7;
  static constexpr int kCommandStick0Y = 8;
  static constexpr int kCommandStick1X = 17;
  static constexpr int kCommandStick1Y = 18;
  // The height of the squares over the ground.
  static constexpr float kSquareHeight = 0.05f;
  // The action-menu states.
  enum MenuState : int { kMenuIdle = 0, kMenuArmed = 1, kMenuOpen = 2 };

  TukInteractor() = default;
  ~TukInteractor() override;

  void OnCreate() override;
  void OnDestroy() override;
  void OnStart(const InteractorParams* params) override;
  void OnStop() override;
  void Update(float dt) override;
  void UpdateObjectHighlights(EIObjectMan* objectManager) override;
  void OnCommandPressed(InteractorCommand command, float value) override;
  void OnCommandReleased(InteractorCommand command) override;
  void OnCommandUpdate(InteractorCommand command, float value) override;
  void ResetInputState() override;
  // 0 while the action-menu state is idle, else the base radius.
  float GetSelectionRadius() override;
  // Queues the interaction on its Tuk.
  bool ChooseAction(Interaction* interaction) override;
  void PreDraw(InteractorVisualizer& visualizer) override;
  void Draw(InteractorVisualizer& visualizer) override;

  // The beam's height scale: 0.01 for the first half second, growing to 1 at 1.5 seconds.
  virtual float GetBeamScale() const;
  virtual void ResetSnapTimer();

  FadeSquare& GetFadeSquare(int i) { return m_squares[i]; }
  int GetCurrentSquare() const { return m_currentSquare; }
  int GetMenuState() const { return m_menuState; }
  float GetSnapTimer() const { return m_snapTimer; }
  bool IsSelectPending() const { return m_selectPending; }
  // Without the HUD, or when it lets no menu open: "UI_ERROR". Otherwise the lit objects (the held
  // one first) make the pie menu, with "UI_SELECT" when one was built.
  void ExecuteActionMenu();
  static bool IsSimulatorPaused();
  // Sets the time since the start (tests and the frame's own clock).
  void SetTimeSinceStart(float seconds) { m_timeSinceStart = seconds; }

  static const EVec3 s_invalidPos;

 protected:
  // Marks the cursor's new tile: the current square fades, any square on that tile stops, and the
  // next square in turn starts there.
  void MarkTile();

 private:
  void SetupCamera();
  void ReturnPlumbobToTuk() { m_menuState = kMenuIdle; }

  FadeSquare m_squares[kFadeSquares];
  int m_currentSquare = 0;
  float m_timeSinceStart = 0.0f;
  float m_snapTimer = 0.0f;
  bool m_positionTaken = false;
  bool m_hasPlumbBob = false;
  float m_targetHeight = 0.0f;
  int m_menuState = kMenuIdle;
  bool m_sessionOpen = false;
};

}  // namespace InteractorModule
