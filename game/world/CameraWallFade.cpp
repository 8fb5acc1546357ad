/*
 * Gathers what the camera looks at and decides from it which wall faces go down. SetupInterestFade
 * reads the camera, the window, the interactor and the person services and writes the results into
 * the global pyramid, line, height and wall fades. The list functions then put the parts of a run
 * to CalcAlpha and turn the answers into one decision for the run. Setup has to come first, or the
 * lists work with the previous interest, rooms and story. World x and y are tile y and x, so the
 * two are swapped when a tile is built from a point.
 */
#include "game/world/CameraWallFade.h"

#include <cmath>

#include "engine/graphics/EWindow.h"
#include "engine/utility/HeightFade.h"
#include "engine/utility/LineFade.h"
#include "engine/utility/PyramidFade.h"
#include "game/level/lots/LogicalLot.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/CameraManager.h"
#include "game/world/ERoom.h"
#include "game/world/ETuksCam.h"
#include "game/world/EIWallPart.h"
#include "game/world/camera/CameraServices.h"
#include "game/world/instances/IShellModel.h"
#include "game/world/instances/ITukInstance.h"

// Starts disabled, so CalcAlpha answers 1 for every part until something enables it.
CameraWallFade g_wallFade;

WallFadeServices& GetWallFadeServices() {
  // Built on the first call and shared from then on; callers install hooks by assigning through
  // the returned reference.
  static WallFadeServices services;
  return services;
}

// ---- tuning --------------------------------------------------------------------------------------

WallFadeParms::WallFadeParms(const char*, float nearDist, float farDist, bool flag)
    : m_dist0(farDist), m_dist1(nearDist), m_flag(flag) {
  m_range = farDist - nearDist;
  // Equal distances would divide by zero, so the inverse is then 0. Distances 2 and 10 give a
  // range of 8 and an inverse of 0.125.
  m_invRange = m_range != 0.0f ? 1.0f / m_range : 0.0f;
}

void WallFadeParms::Validate() {
  if (m_fixed[3] < m_dist1) m_fixed[4] = m_dist1;
  // Lifts the far distance to the near one so that the range cannot be negative: far 4 with near 6
  // becomes 6, range 0, inverse 0. The range and its inverse have to be worked out again after
  // this.
  if (m_dist0 < m_dist1) m_dist0 = m_dist1;
  m_range = m_dist0 - m_dist1;
  m_invRange = m_range != 0.0f ? 1.0f / m_range : 0.0f;
}

// ---- the camera ----------------------------------------------------------------------------------

bool GetWallFadeCameraEye(EVec3* eye) {
  CameraManager* manager = CameraManager::GetSingleton();
  ETuksCam* camera = manager != nullptr ? manager->GetCamera() : nullptr;
  // On failure *eye keeps what the caller put there.
  if (camera == nullptr) return false;
  *eye = camera->GetEye();
  return true;
}

namespace {

// The active lot's tile data, or empty.
std::shared_ptr<TileDataSet> ActiveTiles() {
  TileWorldServices* services = cFixedWorld::GetServices();
  LogicalLot* lot = services != nullptr ? services->GetActiveLogicalLot() : nullptr;
  return lot != nullptr ? services->GetTileDataSet(lot) : nullptr;
}

uint8_t RoomOfPoint(const EVec3& point, int story) { return WallFadeRoomOfPoint(point, story); }

}  // namespace

uint8_t WallFadeRoomOfPoint(const EVec3& point, int story) {
  const CTilePt t(point);
  // The level of the converted point is dropped in favour of the story passed in, and the axes are
  // exchanged: a point in world column 3, row 2 reads tile (2, 3).
  const CTilePt tile(t.GetY(), t.GetX(), story);
  std::shared_ptr<TileDataSet> tiles = ActiveTiles();
  // The bounds test has to precede the layer read. The 0 returned here is what the run test takes
  // as being in no room.
  if (!tiles || tiles->WorldPosOutOfBounds(tile)) return 0;
  return tiles->GetRoomLayer().GetValueWorld(tile);
}

void SetupInterestFade() {
  const WallFadeServices& services = GetWallFadeServices();
  // A hook that is not installed counts as no letter box, so the fades stay on.
  const bool enable = services.letterBoxOrIntro == nullptr || !services.letterBoxOrIntro();
  g_pyramidFade.SetEnabled(enable);
  g_lineFade.SetEnabled(enable);
  g_wallFade.Enable(enable);
  g_pyramidFade.SetInstantFade(false);
  const auto& hooks = cXObject::sPresentationHooks;
  const bool fade3d = hooks.debugOption == nullptr || hooks.debugOption("enable_3d_wall_fade");
  EVec3 eye(0.0f, 0.0f, 0.0f);
  if (!fade3d || !GetWallFadeCameraEye(&eye)) {
    // Only the wall fade is turned off here; the pyramid and line fades keep the enabled state set
    // above and the volume they were last given.
    g_wallFade.Enable(false);
    return;
  }
  WallFadeServices::Interactor interactor;
  const bool hasInteractor =
      services.activeInteractor != nullptr && services.activeInteractor(&interactor);
  // Without an interactor the classic set is chosen, as it is for any type other than 0. The
  // pointer must be set before Validate, which works on the chosen set.
  ERoom::s_wallFadeParms = hasInteractor && interactor.type == 0 ? &ERoom::s_wallFadeParmsDC
                                                                 : &ERoom::s_wallFadeParmsClassic;
  ERoom::s_wallFadeParms->Validate();
  E3DWindow* window = E3DWindow::GetCurrent3DWindow();
  const float half = 0.5f * interactor.extent[0];
  EVec3 perp(0.0f, 0.0f, 0.0f);
  // The look direction turned a quarter in the ground plane: looking along (0, 1) gives (1, 0).
  // The fade volume is spread along this line, across the view.
  if (window != nullptr) perp = EVec3(window->GetLookDir().y, -window->GetLookDir().x, 0.0f);
  perp.Normalize();
  EVec3 pos(interactor.position.x, interactor.position.y, interactor.extent[1]);
  // With position (3.5, 3.5), width 1 and perp (1, 0) the volume runs from (3, 3.5) to (4, 3.5).
  EVec3 a = EVec3(pos.x, pos.y, 0.0f) - perp * half;
  EVec3 b = EVec3(pos.x, pos.y, 0.0f) + perp * half;
  // The interest objects: the object of the selected Tuk's current action and its container are
  // never faded. While the camera director frames a shot, the fade volume spans the interest
  // object and the director's point instead of the cursor.
  ITukInstance* interestInstance = nullptr;
  ITukInstance* interestContainer = nullptr;
  bool pointTest = true;
  float excludeHeight = 1.75f;
  cXObject* interestObject = nullptr;
  // The hook can succeed with a null object, when the selected person has no action. The director
  // is still asked in that case.
  if (services.selectedPersonInterest != nullptr && services.selectedPersonInterest(&interestObject)) {
    if (interestObject != nullptr) {
      interestInstance = ITukInstance::FromObject(interestObject);
      if (cXObject* container = interestObject->GetContainer())
        interestContainer = ITukInstance::FromObject(container);
    }
    const CameraServices& camera = GetCameraServices();
    const CameraDirector* director =
        camera.activeDirector != nullptr ? camera.activeDirector() : nullptr;
    if (director != nullptr && director->IsInControl()) {
      excludeHeight = 0.25f;
      if (const EMat4* offset = director->GetOffsetMatrix()) {
        // Row 3 of the matrix holds the translation; its height is dropped because the volume
        // stands on the ground.
        const EVec3 t((*offset)[3].x, (*offset)[3].y, 0.0f);
        if (interestInstance != nullptr) {
          const EBound3& bounds = interestInstance->GetBounds();
          const EVec3 c = (bounds.min + bounds.max) * 0.5f;
          const EVec3 ground(c.x, c.y, 0.0f);
          // Farther apart than 2 on either axis, the volume stays at the cursor, although the
          // exclusion height is already lowered.
          if (std::fabs(ground.x - t.x) <= 2.0f && std::fabs(ground.y - t.y) <= 2.0f) {
            pointTest = false;
            // Orders the two ends along perp, so that a to b runs the same way as in the cursor's
            // volume. With perp (1, 0), ground x 5 and director x 4, a is the director's point.
            const bool groundFirst = ground * perp <= t * perp;
            a = groundFirst ? ground : t;
            b = groundFirst ? t : ground;
            pos.x = (ground.x + t.x) * 0.5f;
            pos.y = (ground.y + t.y) * 0.5f;
          }
        } else {
          pos.x = t.x;
          pos.y = t.y;
          a = t - perp * half;
          b = t + perp * half;
        }
      }
    }
  }
  g_pyramidFade.SetExcludedInstances(interestInstance, interestContainer);
  g_pyramidFade.SetPointTest(pointTest);
  g_pyramidFade.SetExcludeFromFadeHeight(excludeHeight);
  g_pyramidFade.SetAlphaMin(0.5f);
  g_pyramidFade.SetTukPos(pos);
  // The corners go round the upright rectangle: along the bottom from a to b, then back along the
  // top at height pos.z.
  const EVec3 corners[4] = {EVec3(a.x, a.y, 0.0f), EVec3(b.x, b.y, 0.0f), EVec3(b.x, b.y, pos.z),
                            EVec3(a.x, a.y, pos.z)};
  g_pyramidFade.Setup(eye, corners);
  g_lineFade.Setup(eye, EVec3(pos.x, pos.y, 0.5f));
  g_wallFade.SetEye(eye);
  if (window != nullptr) {
    const EMat4& look = window->GetLookAt();
    g_wallFade.SetUp(EVec3(look[1].x, look[1].y, look[1].z));
  }
  g_wallFade.SetLookWindow(window);
  if (hasInteractor) {
    const int story = interactor.insideStory;
    // Keeps the letter box decision made above: a direct interactor cannot switch the fade back
    // on, while another type switches it off. Interest and rooms are updated either way.
    g_wallFade.Enable(interactor.type == 0 && g_wallFade.IsEnabled());
    g_wallFade.SetInterest(interactor.position);
    g_wallFade.SetInterestRoomID(RoomOfPoint(interactor.position, story));
    // The eye's room is looked up on the interactor's story, not on one derived from the eye's own
    // height.
    g_wallFade.SetEyeRoomID(RoomOfPoint(eye, story));
    // The height fade gets the eye measured from the story's elevation: eye height 10 over an
    // elevation of 3 is passed as 7.
    g_heightFade.Setup(EVec3(eye.x, eye.y, eye.z - interactor.insideElevatedHeight),
                       interactor.actualStory);
    g_wallFade.SetStoryToDisplay(short(story));
    return;
  }
  EVec3 selected;
  if (services.selectedPersonPosition != nullptr && services.selectedPersonPosition(&selected))
    g_wallFade.SetInterest(selected);
  // If no selected person supplied a position, this is the interest left from an earlier call.
  const EVec3 interest = g_wallFade.GetInterest();
  const CTilePt t(interest);
  cFixedWorld* world = GetFixedWorld();
  g_wallFade.SetInterestRoomID(world != nullptr ? world->GetRoom(CTilePt(t.GetY(), t.GetX(), 1))
                                                : 0);
  g_heightFade.Setup(eye, 1);
  g_wallFade.SetStoryToDisplay(1);
}

// ---- the decision --------------------------------------------------------------------------------

float CameraWallFade::CalcAlpha(const EIWallPart& part) {
  if (!m_bEnabled) return 1.0f;
  if (m_bDirty) Setup();
  // Parts with a model, and culled ones, go down wherever the interest is; the position test below
  // is for the remaining faces.
  if (part.GetWallModelId() != 0 || part.IsFaceCulled()) return 0.0f;
  CTilePt p;
  part.GetPoint(p, false);
  const EVec3& n = part.GetNormal();
  // The normal is in world order, so its y steps the tile's x. The 0.5 threshold lets a diagonal
  // unit normal of about (0.71, 0.71) step both axes.
  CTilePt front = p;
  if (n.y > 0.5f) front.SetX(p.GetX() + 1);
  if (n.y < -0.5f) front.SetX(p.GetX() - 1);
  if (n.x > 0.5f) front.SetY(p.GetY() + 1);
  if (n.x < -0.5f) front.SetY(p.GetY() - 1);
  // Stays 0, meaning no floor, when the tile in front lies off the lot.
  int frontFloor = 0;
  std::shared_ptr<TileDataSet> tiles = ActiveTiles();
  if (tiles && !tiles->OutOfBounds(front))
    frontFloor = tiles->GetFloorLayer().GetLocal(front.GetX(), front.GetY(), front.GetLevel());
  const EVec3 c = const_cast<EIWallPart&>(part).GetBounds().Center();
  const EVec3 v(m_interest.x - c.x, m_interest.y - c.y, 0.0f);
  // A positive or zero product puts the interest in front of the face or in its plane, and the
  // face stays up.
  if (n * v >= 0.0f) return 1.0f;
  return frontFloor != 0 ? 1.0f : 0.0f;
}

void EIWallPart::DoFadeCollisonForList(CameraWallFade& fade, const std::vector<ERoomWall*>& runs) {
  EVec3 unused(0.0f, 0.0f, 0.0f);
  for (ERoomWall* run : runs) DoFadeCollisonWallList(fade, unused, run->GetParts());
}

void EIWallPart::DoFadeCollisonWallList(CameraWallFade& fade, EVec3&,
                                        const std::vector<EIWallPart*>& parts) {
  // The first part's level stands for the whole run. For an empty run the value does not matter,
  // since both loops do nothing.
  bool onStory = true;
  if (!parts.empty()) {
    CTilePt p;
    parts.front()->GetPoint(p, true);
    if (p.GetLevel() != fade.GetStoryToDisplay()) onStory = false;
  }
  // Faces with and without a model are decided apart: one faded part of a kind takes down all
  // parts of that kind in the run.
  bool modelFaded = false, noModelFaded = false;
  if (fade.IsEnabled() && (fade.GetInterestRoomID() != 0 || fade.GetEyeRoomID() != 0) && onStory) {
    for (EIWallPart* part : parts) {
      // Further parts cannot change the outcome once both kinds are faded.
      if (modelFaded && noModelFaded) break;
      if (part->IsForceFadeOff()) {
        modelFaded = noModelFaded = true;
      } else if (fade.CalcAlpha(*part) <= 0.0f) {
        (part->GetWallModelId() != 0 ? modelFaded : noModelFaded) = true;
      }
    }
  }
  // The active lot's shell shows its own face at each part's first point exactly when the faces
  // without a model stay up.
  TileWorldServices* services = cFixedWorld::GetServices();
  LogicalLot* active = services != nullptr ? services->GetActiveLogicalLot() : nullptr;
  IShellModel* shell = IShellModel::OfLot(active);
  // The lot is dereferenced on the strength of the shell alone, so OfLot must give no shell for a
  // null lot.
  std::shared_ptr<TileDataSet> tiles = shell != nullptr ? active->GetTileDataSet() : nullptr;
  for (EIWallPart* part : parts) {
    const bool hasModel = part->GetWallModelId() != 0;
    // State 2 is down, 0 up. It is written on every call, even with the fade disabled, which is
    // how walls come back up.
    part->SetWallState((modelFaded && hasModel) || (noModelFaded && !hasModel) ? 2 : 0);
    if (tiles) {
      CTilePt p;
      part->GetPoint(p, true);
      shell->SetWallVisible(LocalToWorldFromTileData(*tiles, p), part->GetSegments(), !noModelFaded);
    }
  }
}
