/*
 * Turns stick and button commands into a cursor position, lit objects and a pie menu. Stick moves
 * and select presses are just recorded by the handlers; Update acts on them once a frame, and does
 * so only while a person is selected, a camera is attached and no camera director is in control.
 * UpdateObjectHighlights sets highlight bits on the objects, and ExecuteActionMenu reads those
 * bits back, so the menu offers what was last lit. m_menuState orders the steps: idle becomes
 * armed, a select makes it open, and releasing select or pushing the stick arms it again.
 */
#include "game/interactor/TukInteractor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/EBound3.h"
#include "base/EMat4.h"
#include "base/ENodeList.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/ERC.h"
#include "engine/resource/EResourceManager.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/ObjectActionMenu.h"
#include "game/interactor/InteractorCamera.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/CameraManager.h"
#include "game/world/EHouse.h"
#include "game/world/ETuksCam.h"
#include "game/world/PlumbBob.h"

namespace InteractorModule {

// Means "not placed yet": OnStart sets it and Update compares against it exactly, so it must lie
// where no real cursor can be.
const EVec3 TukInteractor::s_invalidPos(-1000.0f, -1000.0f, -1000.0f);

namespace {

// The session's input: select (controller command 5), command 76 -> 20, the pointer and the sticks.
constexpr InteractorInputManager::ButtonSemantic kTukButtons[] = {
    {5, TukInteractor::kCommandSelect},
    {76, TukInteractor::kCommandSwitch},
    {InteractorInputManager::kPointerXCommand, 29},
    {InteractorInputManager::kPointerYCommand, 30},
};
constexpr InteractorInputManager::StickSemantic kTukSticks[] = {
    {0, 0, TukInteractor::kCommandStick0X},
    {0, 1, TukInteractor::kCommandStick0Y},
    {1, 0, TukInteractor::kCommandStick1X},
    {1, 1, TukInteractor::kCommandStick1Y},
};
constexpr int kTukSessionPriority = 100;
// The start clock stops growing here; the beam has long been at full height by then.
constexpr float kTukTimeLimit = 1000.0f;
// Within this squared horizontal distance of the Tuk the cursor takes the Tuk's height.
constexpr float kTukHeightReach2 = 0.0625f;
// Highlights of player 0 and of the others.
constexpr uint16_t kTukPlayerZeroHighlight = 0x1;
constexpr uint16_t kTukOtherPlayerHighlight = 0x8;
constexpr float kTukHighlightTop = 10.0f;

// No director counts as not in control.
bool TukDirectorInControl() {
  const CameraDirector* director = _globals.GetCameraDirector();
  return director != nullptr && director->IsInControl();
}

// The centre of the position's tile at the squares' height.
EVec3 TukTileCentre(const EVec3& position) {
  // The int cast drops the fraction, so (5.7, 5.9) gives (5.5, 5.5). Positions within one tile
  // give identical centres, which the equality test in MarkTile relies on.
  return EVec3(float(int(position.x)) + 0.5f, float(int(position.y)) + 0.5f,
               TukInteractor::kSquareHeight);
}

}  // namespace

TukInteractor::~TukInteractor() {
  // The input manager was handed this object's address, so an open session must be closed before
  // the object goes. In a destructor the call reaches this class's OnStop, not an override further
  // down.
  if (m_sessionOpen) OnStop();
}

void TukInteractor::OnCreate() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer()) {
    if (InteractorResourceSet* set = visualizer->CreateResourceSet(*this))
      set->AddModel(EResourceManager::CalcId("CURSOR_BEAM", true));
  }
}

void TukInteractor::OnDestroy() {
  if (InteractorVisualizer* visualizer = InteractorManager::GetVisualizer())
    visualizer->DestroyResourceSet(*this);
}

void TukInteractor::SetupCamera() {
  if (ETuksCam* camera = CameraManager::GetSingleton()->GetCamera()) camera->SetMode(0);
}

void TukInteractor::OnStart(const InteractorParams* params) {
  m_playerId = params != nullptr && params->playerId >= 0 ? params->playerId : 0;
  if (InteractorInputManager* input = InteractorManager::GetInputManager()) {
    m_sessionOpen = input->OpenSession(m_playerId, this, int(std::size(kTukButtons)), kTukButtons,
                                       int(std::size(kTukSticks)), kTukSticks, "TukInteractor",
                                       kTukSessionPriority);
  }
  SetupCamera();
  // Together with clearing m_positionTaken below, this makes the next Update that finds a selected
  // person choose the starting place.
  m_position = s_invalidPos;
  ResetInputState();
  m_hasPlumbBob = PlumbBob::IsRunning();
  m_positionTaken = false;
  m_menuState = kMenuIdle;
  // Squares left from an earlier run would otherwise show up again.
  for (FadeSquare& square : m_squares) square.StopDraw();
  m_currentSquare = 0;
  m_timeSinceStart = 0.0f;
}

void TukInteractor::OnStop() {
  InteractorManager::SetPointerWasLast(m_playerId, 1);
  if (m_sessionOpen) {
    if (InteractorInputManager* input = InteractorManager::GetInputManager())
      input->CloseSession(m_playerId);
  }
  m_sessionOpen = false;
  m_hasPlumbBob = PlumbBob::IsRunning();
  if (PlumbBob* plumbBob = PlumbBob::GetPlumbob()) plumbBob->SetState(3);
}

float TukInteractor::GetBeamScale() const {
  // At 1.0 second this gives 0.5. At 0.2 seconds the raw value is -0.3, which would turn the beam
  // upside down without the lower limit.
  return std::max(0.01f, std::min(1.0f, m_timeSinceStart - 0.5f));
}

void TukInteractor::ResetSnapTimer() { m_snapTimer = CameraSnapDelay(); }

float TukInteractor::GetSelectionRadius() {
  return m_menuState == kMenuIdle ? 0.0f : Interactor::GetSelectionRadius();
}

bool TukInteractor::IsSimulatorPaused() {
  // Without a simulator the answer is false, not paused.
  const cSimulator* simulator = GetSimulator();
  return simulator != nullptr && simulator->GetSpeedMultiplier() == 0.0f;
}

void TukInteractor::MarkTile() {
  // The order matters: the new square starts last, or the loop that clears the tile would stop it
  // as well. The index wraps, so after slot 9 comes slot 0, which is restarted even if it is still
  // fading.
  m_squares[m_currentSquare].StartFade();
  const EVec3 centre = TukTileCentre(m_position);
  for (FadeSquare& square : m_squares)
    if (square.GetPos() == centre) square.StopDraw();
  m_currentSquare = (m_currentSquare + 1) % kFadeSquares;
  m_squares[m_currentSquare].StartDraw(centre, false);
}

void TukInteractor::Update(float dt) {
  Interactor::Update(dt);
  const float deadZone = CameraStickDeadZone();
  // Each axis is tested by itself, so a stick counts as centred only when both are inside the dead
  // zone.
  m_stick0Centered = std::fabs(m_stick0.x) < deadZone && std::fabs(m_stick0.y) < deadZone;
  m_stick1Centered = std::fabs(m_stick1.x) < deadZone && std::fabs(m_stick1.y) < deadZone;
  // The game's own frame time, not the update's (which is 0 while paused).
  if (m_timeSinceStart < kTukTimeLimit) m_timeSinceStart += _dt;
  cXPerson* person = _globals.GetSelectedPerson();
  // With nobody selected the clock above still runs, but the cursor stays put and a pending select
  // waits.
  if (person == nullptr) return;
  EVec3 p(0.0f);
  GetPersonPosition(&p, person, false, true);
  // Tile order is y first: a person at world (9, 6) stands on tile (6, 9).
  const CTilePt tile(int(p.y), int(p.x), person->GetLevel());
  const cFixedWorld* world = GetFixedWorld();
  // Passes at most once per start. If the cursor was already placed by the fallback below, a
  // person who enters the world later sets the flag but does not move it.
  if (!m_positionTaken && world != nullptr && !world->OutOfBounds(tile) && m_hasPlumbBob) {
    m_positionTaken = true;
    if (m_position == s_invalidPos) {
      m_position = EVec3(p.x, p.y, 0.0f);
      m_squares[m_currentSquare].StartDraw(TukTileCentre(m_position), true);
      // The fade is requested at once, so this first square pulses in and then fades without
      // waiting for the cursor to leave the tile.
      m_squares[m_currentSquare].StartFade();
    }
  }
  // Reached when the person is outside the world or there is no plumb bob.
  if (m_position == s_invalidPos) {
    m_position = EVec3(1.0f, 1.0f, 0.0f);
    m_squares[m_currentSquare].StartDraw(TukTileCentre(m_position), true);
    m_squares[m_currentSquare].StartFade();
  }
  PlumbBob* plumbBob = PlumbBob::GetPlumbob();
  if (plumbBob != nullptr) plumbBob->ClearFrameUpdateCount();
  for (FadeSquare& square : m_squares) square.Update(_dt);
  const bool directorInControl = TukDirectorInControl();
  if (m_attachedCamera != nullptr && !directorInControl) {
    // A snap replaces the whole stick and menu step for this frame.
    if (m_snapped) {
      m_snapped = false;
      m_position = m_snappedPosition;
    } else {
      // Kept from before the move, so that a tile crossing can be noticed below.
      const EVec3 previous = m_position;
      if (!m_stick0Centered) {
        // The move is tried on a copy, so a refused one leaves m_position untouched.
        EVec3 moved = m_position;
        MoveCursorAlongCameraTargetVector(moved, m_stick0, m_attachedCamera,
                                          CameraCursorSpeed(m_attachedCamera));
        // A move out of the world is refused; the player pushes the stick again.
        if (IsPosOutsideWorld(moved))
          m_stick0 = EVec2(0.0f, 0.0f);
        else
          m_position = moved;
      }
      // Arming takes a frame of its own, so a select made while idle opens the menu on the next
      // frame at the earliest.
      if (m_menuState == kMenuIdle) {
        m_menuState = kMenuArmed;
      } else if (m_menuState == kMenuOpen) {
        // While the menu is open no height change, tile mark or new select is handled.
        // m_stick0Centered was worked out before any refused move cleared the stick, so such a
        // push still counts.
        if (!m_stick0Centered) m_menuState = kMenuArmed;
      } else {
        const float dx = p.x - m_position.x, dy = p.y - m_position.y;
        // The reach is a quarter of a tile (0.25 squared is 0.0625). The target height is kept
        // after the cursor moves away, so it goes on easing towards the last height taken.
        if (dx * dx + dy * dy <= kTukHeightReach2) m_targetHeight = p.z;
        // Closes a fixed share of the gap each frame: with a blend of 0.3 and a target of 2.0, the
        // height goes from 0 to 0.6, then 1.02.
        m_position.z += (m_targetHeight - m_position.z) * CameraCursorHeightBlend();
        if (plumbBob != nullptr) plumbBob->SetState(3);
        if (int(m_position.x) != int(previous.x) || int(m_position.y) != int(previous.y))
          MarkTile();
        if (m_selectPending) {
          // Set before the call and kept even if no menu can open, so a button held down does not
          // try again every frame.
          m_menuState = kMenuOpen;
          ExecuteActionMenu();
          m_selectPending = false;
        }
      }
    }
  }
  // Holds the menu state at idle, and so the selection radius at 0, for as long as the director is
  // in control; afterwards the cursor has to arm again.
  if (directorInControl && m_hasPlumbBob) ReturnPlumbobToTuk();
  if (plumbBob != nullptr) {
    // Over the person where the interactors see it (its bones, placed in the world); the cursor's
    // extents become the plumb bob's.
    EVec3 target = p;
    plumbBob->SetTargetPos(&target);
    plumbBob->Update(m_playerId);
    plumbBob->GetExtents(m_extents);
  }
}

void TukInteractor::UpdateObjectHighlights(EIObjectMan* objectManager) {
  (void)objectManager;
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return;
  const uint16_t mask = m_playerId == 0 ? kTukPlayerZeroHighlight : kTukOtherPlayerHighlight;
  const CursorUi& ui = GetCursorUi();
  // An object chosen in the pie menu is lit alone, and the search around the cursor is skipped.
  if (ui.pieMenuSelectedObject != nullptr) {
    if (cXObject* selected = ui.pieMenuSelectedObject()) {
      objects->TurnOffAllHighlights(0);
      selected->SetHighlight(kTukPlayerZeroHighlight, true);
      return;
    }
  }
  const float r = GetSelectionRadius();
  // The box starts at the ground and ignores the cursor's own height. With a radius of 0 it
  // shrinks to an upright line through the cursor.
  const EBound3 around(EVec3(m_position.x - r, m_position.y - r, 0.0f),
                       EVec3(m_position.x + r, m_position.y + r, kTukHighlightTop));
  for (cXObject* object = objects->GetFirst(); object != nullptr; object = object->GetNext()) {
    const bool lit = object->GetObjectBoundingBox().Overlap(around) && object->HasInteractions();
    // Written for lit and unlit objects alike, which also clears the bit on those the cursor has
    // left.
    object->SetHighlight(mask, lit);
  }
}

void TukInteractor::ExecuteActionMenu() {
  const CursorUi& ui = GetCursorUi();
  // An uninstalled callback counts as no menu being available.
  if (ui.hudMenuAvailable == nullptr || !ui.hudMenuAvailable()) {
    if (ui.playSound != nullptr) ui.playSound(EResourceManager::CalcId("UI_ERROR", true));
    m_selectPending = false;
    return;
  }
  TNodeList<cXObject*> list;
  if (ObjectModule* objects = GetObjectModule()) {
    for (cXObject* object : objects->GetObjects())
      if ((object->GetCurFlags() & kTukPlayerZeroHighlight) != 0) list.AddTail(object);
  }
  cXPerson* person = _globals.GetSelectedPerson();
  cXObject* held = person != nullptr ? person->GetContainedObject(0) : nullptr;
  if (held != nullptr) {
    // The held object is moved to the front only if it is lit; otherwise it is not added.
    if (ENodeList::Position at = list.Search(held)) {
      list.Remove(at);
      list.AddHead(held);
    }
  }
  // An empty list is passed on too; the sound depends on the result alone.
  if (ExecuteObjectActionMenuForObjects(list)) {
    if (ui.playSound != nullptr) ui.playSound(EResourceManager::CalcId("UI_SELECT", true));
  }
  ResetInputState();
}

void TukInteractor::OnCommandPressed(InteractorCommand command, float value) {
  (void)value;
  cXPerson* person = _globals.GetSelectedPerson();
  // Without a selected person even a select press is dropped, not kept for later.
  if (person == nullptr) return;
  // A Tuk held in a conversation's social mode ignores the select and switch presses.
  if (person->IsInSocialMode() && (command == kCommandSelect || command == kCommandSwitch)) return;
  if (command == kCommandSelect) {
    // Update opens the menu; a release that comes before it cancels the press.
    m_selectPending = true;
  } else if (command == kCommandSwitch) {
    Interactor::InteractorParams params;
    params.type = kDirectInteractor;
    params.playerId = m_playerId;
    // The lines after this call use person and globals but none of the cursor's members, so they
    // do not depend on what the switch does to this cursor.
    InteractorManager::GetSingleton().ChangeActiveInteractor(params);
    if (const auto close = GetCursorUi().closePieMenu) close();
    const Neighbor* record = person->GetNeighbor();
    // A person without a neighbour record is treated as awake.
    if (record != nullptr && record->IsSleeping())
      person->CancelAllButLastActions();
    else
      person->CancelAllActions();
  }
}

void TukInteractor::OnCommandReleased(InteractorCommand command) {
  Interactor::OnCommandReleased(command);
  switch (command) {
    case kCommandSelect:
      m_selectPending = false;
      // Without this, a further press would have no effect until the stick moved, because the open
      // state does not look at m_selectPending.
      if (m_menuState == kMenuOpen) m_menuState = kMenuArmed;
      ResetSnapTimer();
      break;
    // A released axis must go back to zero, or the cursor would keep moving on the last value it
    // got.
    case kCommandStick0X: m_stick0.x = 0.0f; break;
    case kCommandStick0Y: m_stick0.y = 0.0f; break;
    case kCommandStick1X: m_stick1.x = 0.0f; break;
    case kCommandStick1Y: m_stick1.y = 0.0f; break;
    default: break;
  }
}

void TukInteractor::OnCommandUpdate(InteractorCommand command, float value) {
  Interactor::OnCommandUpdate(command, value);
  switch (command) {
    case kCommandStick0X: m_stick0.x = value; break;
    case kCommandStick0Y: m_stick0.y = value; break;
    case kCommandStick1X: m_stick1.x = value; break;
    case kCommandStick1Y: m_stick1.y = value; break;
    default: break;
  }
}

void TukInteractor::ResetInputState() {
  Interactor::ResetInputState();
  m_selectPending = false;
}

bool TukInteractor::ChooseAction(Interaction* interaction) {
  if (interaction == nullptr) return false;
  // The cast gives null for no person or for an object of another class, and the result is then
  // false. Otherwise the answer is whether AddAction took the interaction.
  auto* person = dynamic_cast<cXPerson*>(interaction->GetPerson());
  return person != nullptr && person->AddAction(interaction, false);
}

void TukInteractor::PreDraw(InteractorVisualizer& visualizer) {
  EOrderTableData* record = visualizer.GetPlayerRecord(m_playerId);
  EHouse* house = EHouse::GetCurrentHouse();
  if (record == nullptr || house == nullptr) return;
  record->userData = uintptr_t(m_playerId);
  // The record holds the address of m_position, not a copy, so the cursor must outlive the
  // record's use.
  record->position = &m_position;
  house->InsertHouseObject(record);
}

void TukInteractor::Draw(InteractorVisualizer& visualizer) {
  // The plumb bob over the selected Tuk, also during a social shot.
  InteractorVisualizer::DrawPlumbBob(false);
  ERC* rc = InteractorVisualizer::s_pERC;
  for (FadeSquare& square : m_squares)
    if (square.ShouldDraw()) square.Draw(rc, PlumbBob::s_plumbBobParms.colour);
  // Keeps the alpha of a fading square from carrying over to the beam.
  if (rc != nullptr) rc->SetAlpha(1.0f);
  EMat4 matrix;
  matrix.Id();
  // Uses height 0 instead of m_position.z, so the beam's base stays at ground level while the
  // cursor rises; the scale below changes its height alone.
  matrix.Translate(m_position.x, m_position.y, 0.0f);
  matrix.PreScale(1.0f, 1.0f, GetBeamScale());
  visualizer.DrawResource(*this, int(EResourceManager::CalcId("CURSOR_BEAM", true)),
                          PlumbBob::s_plumbBobParms.colour, matrix);
}

}  // namespace InteractorModule
