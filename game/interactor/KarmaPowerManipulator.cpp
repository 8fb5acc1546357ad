/*
 * Lets the player aim a karma power and pick its targets while the simulation is paused. OnStart
 * creates the power, takes a pause reference and shows the cursor, and OnStop gives the last two
 * back. CastRay stores the ray that RayObjectsIntersectTest shoots at the objects' boxes; a select
 * command toggles the nearest hit and has the power count it. Update polls the power and, once it
 * has applied, notifies the client and returns to direct control.
 */
#include "game/interactor/KarmaPowerManipulator.h"

#include <cfloat>
#include <iterator>

#include "base/EBound3.h"
#include "engine/graphics/EWindow.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/RayPicker.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/level/ERLevel.h"
#include "game/world/EHouse.h"

namespace InteractorModule {

namespace {

constexpr uint16_t kKarmaSelectedHighlight = cXObject::kCurPointedAt;
constexpr uint16_t kKarmaCandidateHighlight = cXObject::kCurTargetHighlight;
constexpr int kKarmaCursorEntering = 0;
constexpr int kKarmaCursorLeaving = 12;

void KarmaSound(const char* name) {
  if (const auto play = GetCursorUi().playSound) play(EResourceManager::CalcId(name, true));
}

E3DWindow* KarmaWindow() { return _globals.GetWin(); }

}  // namespace

// Each call makes a new object, so the selection count starts at zero whenever the tool starts.
std::shared_ptr<KarmaPower> KarmaPowerManipulator::MakePower(int kind) {
  switch (kind) {
    case kInstantBuff: return std::make_shared<InstantBuff>();
    case kInstantDebuff: return std::make_shared<InstantDebuff>();
    case kEpicFail: return std::make_shared<EpicFail>();
    case kInstantWealth: return std::make_shared<InstantWealth>();
    case kFury: return std::make_shared<Fury>();
    case kMakeItRain: return std::make_shared<MakeItRain>();
    case kLovePotion: return std::make_shared<LovePotion>();
    default: return std::make_shared<NudistCamp>();
  }
}

EBound3 KarmaPowerManipulator::GetBound() const {
  const cFixedWorld* world = GetFixedWorld();
  // CastRay clamps its hit point to this box; without a fixed world the base bound takes over.
  return world != nullptr ? world->GetBounds() : RayManipulator::GetBound();
}

void KarmaPowerManipulator::CastRay() {
  if (GetActualStory() != 1) {
    RayManipulator::CastRay();
    return;
  }
  E3DWindow* window = KarmaWindow();
  if (window == nullptr) return;
  const EVec2 screen(m_cursorScreen.x / m_screenWidth, m_cursorScreen.y / m_screenHeight);
  EVec3 direction(0.0f, 0.0f, 0.0f);
  _globals.TransformToWorld(screen, direction);
  // The product with the down vector is the negated z: a direction with z = -0.02 gives 0.02 and
  // is dropped, while z = -0.5 gives 0.5 and passes. After any early return, picking goes on along
  // the last stored ray.
  if (direction * EVec3(0.0f, 0.0f, -1.0f) < kKarmaRayMinDown) return;
  EHouse* house = EHouse::GetCurrentHouse();
  ERLevel* level = house != nullptr ? house->GetCurrentERLevel() : nullptr;
  if (level == nullptr) return;
  EVec3 hit(0.0f, 0.0f, 0.0f);
  // Starts at the limit, and a hit at or beyond that limit is treated as a miss.
  float distance = kKarmaRayDistance;
  if (!level->FindOuterLotInteresection(window->GetLookPos(), direction, hit, distance, nullptr,
                                        false) ||
      distance >= kKarmaRayDistance)
    return;
  GetBound().Clamp2D(hit);
  m_rayDirection = direction;
  m_hitPoint = hit;
}

void KarmaPowerManipulator::SelectCursorState(bool leaving) {
  const CursorUi& ui = GetCursorUi();
  if (!leaving) {
    if (ui.addCursorVisibilityRef != nullptr)
      ui.addCursorVisibilityRef(m_cursorVisibilityRef, "KarmaPowerManipulator::SelectCursorState");
    SetBaseCursorState(kKarmaCursorEntering);
    m_cursorShown = true;
  } else if (m_cursorShown) {
    m_cursorShown = false;
    SetBaseCursorState(kKarmaCursorLeaving);
    if (ui.delCursorVisibilityRef != nullptr)
      ui.delCursorVisibilityRef(m_cursorVisibilityRef, "KarmaPowerManipulator::SelectCursorState");
  }
}

void KarmaPowerManipulator::OnStart(const InteractorParams* params) {
  // Plain parameters fill only the InteractorParams part, so the karma fields, including the kind,
  // keep their present values. Null parameters change nothing.
  if (const auto* karma = dynamic_cast<const KarmaPowerManipulatorParams*>(params))
    m_params = *karma;
  else if (params != nullptr)
    static_cast<InteractorParams&>(m_params) = *params;
  m_playerId = m_params.playerId >= 0 ? m_params.playerId : 0;
  // Apply takes every lit object as a target, so highlights left from earlier must go before
  // picking starts.
  if (ObjectModule* objects = GetObjectModule()) objects->TurnOffAllHighlights(0);
  if (const auto close = GetCursorUi().closePieMenu) close();
  m_power = MakePower(m_params.kind);
  m_toolName = kToolName;
  m_blueprintMode = false;
  EnterBlueprintMode(false);
  ObjectManipulator::OnStart(&m_params);
  if (cSimulator* simulator = GetSimulator()) {
    simulator->IncPause();
    // Remembers that this tool holds a pause reference, so OnStop releases exactly the one taken
    // here.
    m_paused = true;
  }
  if (m_params.usePosition) m_position = m_params.startPosition;
  if (cXPerson* person = _globals.GetSelectedPerson()) {
    // The story is set before the height is computed, because the height function receives this
    // tool. Only z is replaced; x and y keep the start position.
    m_actualStory = person->GetLevel();
    m_position.z = GetElevatedHeightOfStory(*this);
  }
  // Gives the pick test a valid ray, straight down, until the first successful cast replaces it.
  m_hitPoint = m_position;
  m_rayDirection = EVec3(0.0f, 0.0f, -1.0f);
  EnableShowGrid(false);
  SelectCursorState(false);
}

void KarmaPowerManipulator::OnStop() {
  ObjectManipulator::OnStop();
  SelectCursorState(true);
  if (m_paused) {
    if (cSimulator* simulator = GetSimulator()) simulator->ReleasePause();
    m_paused = false;
  }
}

void KarmaPowerManipulator::Update(float dt) {
  if (KarmaWindow() == nullptr || m_attachedCamera == nullptr) return;
  RayManipulator::Update(dt);
  // This call also applies the power. A pick therefore takes effect at the next update, and a
  // power that needs no targets fires on the first update that gets here.
  if (m_power != nullptr && m_power->CheckFinishPower()) {
    CallbackData data;
    data.kind = m_params.kind;
    cXPerson* selected = _globals.GetSelectedPerson();
    data.neighbor = selected != nullptr ? selected->GetNeighbor() : nullptr;
    if (m_params.notifyCallback != nullptr)
      NotifyClient(ClientNotificationState(0), data, m_params);
    // Comes last, so the client is notified before the active interactor changes.
    OnCommandPressed(kCommandDirectControl, 0.0f);
  }
}

void KarmaPowerManipulator::UpdateObjectHighlights(EIObjectMan* objectManager) {
  (void)objectManager;
  // Called mainly for its side effect: the test renews the candidate highlight on the objects. The
  // result only decides whether the cursor lights up.
  if (RayObjectsIntersectTest() != nullptr) {
    if (const auto setHighlight = GetGameUi().setCursorHighlight) setHighlight(true);
  }
}

cXObject* KarmaPowerManipulator::RayObjectsIntersectTest() {
  E3DWindow* window = KarmaWindow();
  ObjectModule* objects = GetObjectModule();
  if (window == nullptr || objects == nullptr) return nullptr;
  const EVec3 eye = window->GetLookPos();
  // PENDING(ObjectWorldHooks::worldSize): the candidates are the objects the world's influence
  // map lists at the hit point's tile, tested against their render instances' boxes. The map
  // walks the object module's tile hierarchy, which the game leaves empty until the world's size
  // reaches the object hooks before the module is made; and every power targets persons, which
  // must stand in that hierarchy too. Until then every object's box is tested against the ray.
  cXObject* best = nullptr;
  float bestDistance = FLT_MAX;
  for (cXObject* object : objects->GetObjects()) {
    // Cleared on each object before any filter, so one that has left the ray or may no longer be
    // targeted loses its mark.
    object->SetHighlight(kKarmaCandidateHighlight, false);
    if (object->GetData(34) != 0 || m_power == nullptr || !m_power->CanSelect(*object)) continue;
    float distance = FLT_MAX;
    EVec3 hit;
    if (!RayPicker::IntersectRayAABB(eye, m_rayDirection, object->GetObjectBoundingBox(), distance,
                                     hit))
      continue;
    // Every eligible object on the ray is marked, but only the nearest is returned: with hits at
    // 12 and 8 both light up and the one at 8 wins. On a tie the earlier one stays.
    object->SetHighlight(kKarmaCandidateHighlight, true);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = object;
    }
  }
  return best;
}

void KarmaPowerManipulator::SelectObject(cXObject& object) {
  const bool on = (object.GetCurFlags() & kKarmaSelectedHighlight) == 0;
  object.SetHighlight(kKarmaSelectedHighlight, on);
  // Must follow SetHighlight, because the power reads the new flag to count up or down. Picking
  // the same object twice takes the count from 0 to 1 and back to 0.
  if (m_power != nullptr) m_power->OnSelectionChanged(object);
  KarmaSound("UI_SELECT");
}

void KarmaPowerManipulator::TrySelectWorldObject() {
  if (cXObject* object = RayObjectsIntersectTest())
    SelectObject(*object);
  else
    KarmaSound("UI_OUT_OF_BOUNDS");
}

void KarmaPowerManipulator::OnCommandPressed(InteractorCommand command, float value) {
  (void)value;
  switch (command) {
    case kCommandSelect: {
      // Nothing while a 2D dialog is on screen.
      const auto dialog = GetCursorUi().dialogSpawned;
      if (dialog == nullptr || !dialog()) TrySelectWorldObject();
      break;
    }
    case kCommandBack:
      // The person menu reopens on the item the tool was started from (7, 0).
      if (const auto open = GetCursorUi().openPersonMenu) open(7, 0);
      // Leaves by the same path as a finished cast, but without notifying the client.
      OnCommandPressed(kCommandDirectControl, 0.0f);
      break;
    case 9:
    case 10:
    case 11:
    case 12:
      // The four step commands become a deflection of m_stick0 by one tile step, 9 and 10 along y,
      // 11 and 12 along x.
      if (AllowCursorNavigate()) {
        if (command == 9) m_stick0.y = kOneTileStepAxis;
        if (command == 10) m_stick0.y = -kOneTileStepAxis;
        if (command == 11) m_stick0.x = -kOneTileStepAxis;
        if (command == 12) m_stick0.x = kOneTileStepAxis;
      }
      break;
    case kCommandDirectControl: {
      InteractorParams direct;
      direct.type = kDirectInteractor;
      direct.playerId = m_playerId;
      InteractorManager::GetSingleton().ChangeActiveInteractor(direct);
      break;
    }
    default:
      break;
  }
}

}  // namespace InteractorModule
