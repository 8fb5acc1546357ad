// The level's frame: the update of its instances, the cull and fade of the run-time instances,
// the mid-lot scenery and the wall posts, and the draw in its fixed order.
#include <algorithm>

#include "engine/core/EEngine.h"
#include "engine/effects/EffectsManager.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "game/level/SequenceManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/utility/HeightFade.h"
#include "engine/utility/LineFade.h"
#include "engine/utility/PyramidFade.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/ELightGrid.h"
#include "game/level/EMidLotInstance.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/weather/WeatherManager.h"
#include "game/world/CameraWallFade.h"
#include "game/world/EHouse.h"
#include "game/world/EIFloor.h"

namespace {

// The rate of a fade that is not timed, and of an instant pyramid fade.
constexpr float kUntimedFadeRate = 10.0f;
constexpr float kInstantFadeRate = 1e8f;
// A box less than this high is never faded by the near plane or the pyramid.
constexpr float kLowestFadedHeight = 1.0f;
// A large mid-lot building is faded around the eye only when higher than this.
constexpr float kLargeMidLotHeight = 2.1f;
constexpr float kLargeMidLotShrink = 1.5f;
constexpr float kLargeMidLotShrinkFrom = 10.0f;

float BoxHeight(const EBound3& box) { return box.max.z - box.min.z; }

// The three-way alpha rule: crossing the near plane fades out fast, fading (near band or pyramid)
// fades out down to the minimum, anything else fades back in.
float FadedAlpha(float alpha, uint8_t flags, float rate, float minimum) {
  if ((flags & EBaseInstance::kVisCrossesNearPlane) != 0) return alpha - 4.0f * rate;
  if ((flags & EBaseInstance::kVisFaded) != 0) return std::max(alpha - 2.0f * rate, minimum);
  if (alpha < 1.0f) return alpha + 3.0f * rate;
  return alpha;
}

bool StrictlyInside(const EBound3& box, const EVec3& p) {
  return p.x > box.min.x && p.x < box.max.x && p.y > box.min.y && p.y < box.max.y &&
         p.z > box.min.z && p.z < box.max.z;
}

bool SelectedPersonInRabbitHole() {
  GameFlowService* flow = GetGameFlowService();
  cXObject* selected = flow != nullptr ? flow->GetSelectedPerson() : nullptr;
  return selected != nullptr && selected->IsPerson() &&
         static_cast<const cXPerson*>(selected)->IsInRabbitHole();
}

}  // namespace

ERLevel::DrawServices& ERLevel::GetDrawServices() {
  static DrawServices services;
  return services;
}

// ---- update --------------------------------------------------------------------------------------

void ERLevel::Update() {
  const DrawServices& services = GetDrawServices();
  for (int i = 0; i < m_instanceCount; ++i) {
    EInstance* instance = m_instances[size_t(i)];
    if (instance == nullptr || (instance->GetFlags() & EInstance::kNoUpdate) != 0 ||
        instance->HasDelayedUpdate())
      continue;
    const bool inView = (instance->GetVisFlags() & EBaseInstance::kVisOutside) == 0;
    // A person's render instance updates in view or not (it runs the person's animator).
    const bool person = services.isPerson != nullptr && services.isPerson(instance);
    if (inView || person) instance->Update();
  }
  for (EMidLotInstance* midLot : m_drawnMidLotInstances) midLot->Update();
  m_wallPosts.Update();
}

// ---- cull and fade -------------------------------------------------------------------------------

bool ERLevel::ObjectCullPasses(const ObjectCullFacts& object, const CursorFacts& cursor,
                               int roofDisplayMode, float& factor) {
  factor = 1.0f;
  if (cursor.active) {
    if (!cursor.buildBuy && cursor.cursorRoom == 0 && cursor.eyeRoom != 0 && object.room != 0)
      factor = 0.5f;
    if ((cursor.cursorRoom != 0 || cursor.buildBuy) && object.story > cursor.story) {
      if (cursor.cursorRoom != 0 || !object.special || cursor.type != 0) return false;
    }
  }
  if (object.roof && roofDisplayMode != 0) return false;
  if (object.structure && roofDisplayMode == 2) return false;
  return true;
}

bool ERLevel::CullAndFadeRunTimeInstance(EInstance* instance, const CursorFacts& cursor,
                                         float frameTime) {
  if (instance == nullptr) return false;
  const DrawServices& services = GetDrawServices();
  ObjectCullFacts object;
  const bool isObject = services.objectFacts != nullptr && services.objectFacts(instance, &object);
  float factor = 1.0f;
  if (isObject) {
    const int roofMode = services.roofDisplayMode != nullptr ? services.roofDisplayMode() : 0;
    if (!ObjectCullPasses(object, cursor, roofMode, factor)) return false;
  }
  E3DWindow* window = m_drawData.GetWindow();
  uint8_t flags = 0;
  if (instance->IsViewTestEnabled() && window != nullptr)
    flags = uint8_t(instance->VisibilityTest(*window));
  instance->SetVisFlags(flags);
  if (instance->IsViewTestEnabled() && (flags & EBaseInstance::kVisOutside) != 0) return false;
  m_visibleInstances.push_back(instance);
  const int8_t mode = instance->GetFrontPlaneFadeMode();
  if (mode == 0) return true;
  const EBound3& box = instance->GetBounds();
  if (BoxHeight(box) < kLowestFadedHeight) {
    flags = uint8_t(flags & ~(EBaseInstance::kVisFaded | EBaseInstance::kVisCrossesNearPlane));
    instance->SetVisFlags(flags);
  }
  float rate = mode == 1 ? frameTime : kUntimedFadeRate;
  float minimum = 0.0f;
  if (isObject && !object.special && flags == 0 && instance->GetInterestFade() &&
      !cursor.buildBuy && BoxHeight(box) > g_pyramidFade.GetExcludeFromFadeHeight() &&
      !g_pyramidFade.IsOutsideFadeVolume(instance, box, object.hasInteractions)) {
    flags = uint8_t(flags | EBaseInstance::kVisFaded);
    instance->SetVisFlags(flags);
    minimum = g_pyramidFade.GetAlphaMin();
    if (g_pyramidFade.GetInstantFade()) rate = kInstantFadeRate;
  }
  instance->SetInstAlpha(FadedAlpha(instance->GetInstAlpha(), flags, rate, minimum) * factor);
  return true;
}

bool ERLevel::CullAndFadeMidLotInstance(EMidLotInstance* instance, float frameTime) {
  if (instance == nullptr) return false;
  E3DWindow* window = m_drawData.GetWindow();
  uint8_t flags = window != nullptr ? uint8_t(instance->VisibilityTest(*window)) : 0;
  instance->SetVisFlags(flags);
  float rate = instance->GetFrontPlaneFadeMode() == 1 ? frameTime : kUntimedFadeRate;
  float minimum = 0.0f;
  if ((flags & EBaseInstance::kVisOutside) != 0) return false;
  const EBound3& box = instance->GetBounds();
  const EVec3 size = box.max - box.min;
  const bool large = size.x * size.y * size.z > kLargeMidLotVolume;
  bool faded = false;
  if (!large && instance->GetInterestFade() &&
      box.max.z > g_pyramidFade.GetExcludeFromFadeHeight() &&
      !g_pyramidFade.IsOutsideFadeVolume(nullptr, box, false)) {
    faded = true;
    flags = uint8_t(flags | EBaseInstance::kVisFaded);
    instance->SetVisFlags(flags);
    minimum = g_pyramidFade.GetAlphaMin();
    if (g_pyramidFade.GetInstantFade()) rate = kInstantFadeRate;
  }
  if (large && BoxHeight(box) > kLargeMidLotHeight) {
    // The wall fade's eye and interest point; a selected person inside a rabbit hole fades the
    // building too.
    const EVec3& eye = g_wallFade.GetEye();
    if (StrictlyInside(box, eye)) {
      EBound3 shrunk = box;
      if (size.x > kLargeMidLotShrinkFrom) {
        shrunk.min.x += kLargeMidLotShrink;
        shrunk.max.x -= kLargeMidLotShrink;
      }
      if (size.y > kLargeMidLotShrinkFrom) {
        shrunk.min.y += kLargeMidLotShrink;
        shrunk.max.y -= kLargeMidLotShrink;
      }
      if (!StrictlyInside(shrunk, g_wallFade.GetInterest()) || SelectedPersonInRabbitHole())
        faded = true;
    } else if (instance->GetInstAlpha() < 1.0f) {
      instance->SetInstAlpha(std::min(instance->GetInstAlpha() + 3.0f * rate, 1.0f));
    }
  }
  if (!large && instance->GetFrontPlaneFadeMode() != 0) {
    instance->SetInstAlpha(FadedAlpha(instance->GetInstAlpha(), flags, rate, minimum));
  } else if (faded) {
    instance->SetInstAlpha(std::max(instance->GetInstAlpha() - 2.0f * rate, minimum));
  }
  return true;
}

// ---- draw ----------------------------------------------------------------------------------------

void ERLevel::DrawFloorTiles(ERC* rc) {
  for (int room = 0; room <= m_roomCount && size_t(room) < m_roomFloors.size(); ++room) {
    EInstance* floor = m_roomFloors[size_t(room)];
    if (floor == nullptr) continue;
    auto* roomFloor = dynamic_cast<EIFloor*>(floor);
    if (roomFloor != nullptr) {
      if (roomFloor->IsSkipped()) continue;
      roomFloor->SetCeilingAlpha(g_heightFade.GetCeilingAlpha());
      roomFloor->SetCeilingMode(false);
    }
    if (rc != nullptr) rc->Stencil(0, 0, 1);
    floor->Draw(m_drawData);
    if (rc != nullptr) rc->Stencil(0, 0, 0);
    DrawOrderTableSlot(m_roomFloorLists[size_t(room)]);
  }
}

void ERLevel::Draw(ERC* rc) {
  // 1. The frame's window and main light: the strongest directional light outdoors.
  E3DWindow* window = E3DWindow::GetCurrent3DWindow();
  EVec3 lightDirection(0.0f, 0.0f, 1.0f);
  if (m_worldLighting != nullptr) {
    EDirLight strongest;
    m_worldLighting->GetLightGrid().GetDirectional(strongest, 0);
    lightDirection = strongest.direction;
  }
  m_drawData.Setup(rc, window, lightDirection);
  const float frameTime = _dt;
  // 2. The weather (its rain and fog) when this is the current house's level.
  if (EHouse* house = EHouse::GetCurrentHouse(); house != nullptr && house->GetCurrentERLevel() == this)
    if (WeatherManager* weather = GetWeatherManager()) weather->Draw(rc);
  // 3. Every room's floor is drawn unless skipped this frame, from the lowest reference height.
  for (EInstance* floor : m_roomFloors)
    if (auto* roomFloor = dynamic_cast<EIFloor*>(floor)) roomFloor->ResetForFrame();
  // 4. The floors of the rooms.
  DrawFloorTiles(rc);
  // 5. The run-time instances culled and faded.
  CursorFacts cursor;
  if (GetDrawServices().cursorFacts != nullptr) GetDrawServices().cursorFacts(&cursor);
  m_visibleInstances.clear();
  for (int i = std::max(m_levelInstanceCount, 0); i < m_instanceCount; ++i)
    CullAndFadeRunTimeInstance(m_instances[size_t(i)], cursor, frameTime);
  // 6. Lighting of the sky domes and the visible instances.
  const int domes = std::min(m_skydomeCount, m_instanceCount);
  for (int i = 0; i < domes; ++i)
    if (EInstance* dome = m_instances[size_t(i)]) dome->DoLightingCalculation();
  for (EInstance* instance : m_visibleInstances) instance->DoLightingCalculation();
  if (rc != nullptr) rc->Stencil(0, 0, 0);
  // 7. The sky domes, without a view test; the building shells among them wait for step 9.
  const auto isShell = GetDrawServices().isShell;
  auto shell = [isShell](EInstance* instance) { return isShell != nullptr && isShell(instance); };
  for (int i = 0; i < domes; ++i) {
    EInstance* dome = m_instances[size_t(i)];
    if (dome != nullptr && !shell(dome)) dome->Draw(m_drawData);
  }
  // 8. The level geometry, culled against the view.
  const int firstGeometry = std::max(m_skydomeCount + m_unlitCount, 0);
  const int endGeometry = std::min(m_levelInstanceCount, m_instanceCount);
  for (int i = firstGeometry; i < endGeometry; ++i) {
    EInstance* instance = m_instances[size_t(i)];
    if (instance == nullptr) continue;
    instance->SetVisFlags(window != nullptr ? uint8_t(instance->VisibilityTest(*window)) : 0);
  }
  for (int i = firstGeometry; i < endGeometry; ++i) {
    EInstance* instance = m_instances[size_t(i)];
    if (instance != nullptr && (instance->GetVisFlags() & EBaseInstance::kVisOutside) == 0)
      instance->Draw(m_drawData);
  }
  // 9. The building shells among the sky domes, when in view.
  for (int i = 0; i < domes; ++i) {
    EInstance* dome = m_instances[size_t(i)];
    if (dome == nullptr || !shell(dome)) continue;
    const uint8_t flags = window != nullptr ? uint8_t(dome->VisibilityTest(*window)) : 0;
    dome->SetVisFlags(flags);
    if ((flags & EBaseInstance::kVisOutside) == 0) dome->Draw(m_drawData);
  }
  // 10. The fading sub-models.
  for (EIStaticSubModel* sub : m_fadingSubModels) {
    if (sub == nullptr) continue;
    const EBound3& box = sub->GetBounds();
    const uint8_t test = window != nullptr ? uint8_t(window->Test(box)) : 0;
    if ((test & EBaseInstance::kVisOutside) != 0) continue;
    float alpha = sub->GetInstAlpha();
    if ((test & EBaseInstance::kVisCrossesNearPlane) != 0) {
      alpha -= 4.0f * frameTime;
    } else if ((test & EBaseInstance::kVisFaded) != 0 || g_lineFade.IsLineIntersected(box) ||
               g_lineFade.IsInterestPointInside2D(box)) {
      alpha -= 2.0f * frameTime;
    } else if (alpha < 1.0f) {
      alpha += 3.0f * frameTime;
    }
    sub->SetInstAlpha(alpha);
    // The sphere's centre moves, in plan, to the point of the box nearest the eye.
    EBoundSphere sphere(0.0f);
    sub->GetBoundSphere(sphere);
    const EVec3& eye = m_drawData.GetEye();
    auto nearest = [](float lo, float hi, float e) { return e < lo ? lo : (e > hi ? hi : e); };
    sphere.centre.x = nearest(box.min.x, box.max.x, eye.x);
    sphere.centre.y = nearest(box.min.y, box.max.y, eye.y);
    sub->SetBoundSphere(sphere);
    sub->Draw(m_drawData);
  }
  // 11. The visible run-time instances.
  for (EInstance* instance : m_visibleInstances)
    if (instance->GetInstAlpha() != 0.0f) instance->Draw(m_drawData);
  // 12. The mid-lot scenery.
  m_drawnMidLotInstances.clear();
  for (EMidLotInstance* midLot : m_midLotInstances) {
    if (!CullAndFadeMidLotInstance(midLot, frameTime) || midLot->GetInstAlpha() == 0.0f) continue;
    m_drawnMidLotInstances.push_back(midLot);
    midLot->Draw(rc);
  }
  // 13. The wall posts. PENDING(wall-post cells): nothing makes the cells yet, nor ties one to a
  // simulation object; a cell tied to an object with a render instance takes the z of its matrix
  // from that instance's adjusted draw matrix.
  for (int i = 0; i < m_wallPosts.GetCellCount(); ++i) {
    EMidLotInstance* cell = m_wallPosts.GetCell(i);
    if (cell == nullptr) continue;
    uint8_t flags = window != nullptr ? uint8_t(cell->VisibilityTest(*window)) : 0;
    if ((flags & EBaseInstance::kVisOutside) != 0) continue;
    float rate = frameTime;
    float minimum = 0.0f;
    const EBound3& box = cell->GetBounds();
    if (flags == 0 && box.max.z > g_pyramidFade.GetExcludeFromFadeHeight() &&
        !g_pyramidFade.IsOutsideFadeVolume(nullptr, box, false)) {
      flags = EBaseInstance::kVisFaded;
      minimum = g_pyramidFade.GetAlphaMin();
      if (g_pyramidFade.GetInstantFade()) rate = kInstantFadeRate;
    }
    cell->SetInstAlpha(FadedAlpha(cell->GetInstAlpha(), flags, rate, minimum));
    if (cell->GetInstAlpha() != 0.0f) cell->Draw(rc);
  }
  // 14. With the shadow map drawn this frame, the shadow goes on the level geometry and the
  // receivers, with fog off and the renderer in its shadow-texture mode (the map's texels are
  // subtracted from what is drawn).
  // A device without a shadow texture has nothing to lay on: the map's stage would read whatever
  // texture was bound last and darken the ground with it.
  const bool shadowTexture = _pGfx != nullptr && _pGfx->GetShadowMapTexture() != nullptr;
  if (m_shadowMapDrawn && shadowTexture) {
    {
      const ScopedFogOff fogOff;
      _ngcRenderer.SetShadowTextureInUse(true);
      DrawOuterLotInstancesWithShadow(m_skydomeCount + m_unlitCount, false);
      DrawInstancesWithShadow(m_shadowReceivers);
      _ngcRenderer.SetShadowTextureInUse(false);
    }
    m_drawData.ForgetModelMatrix();
    m_drawData.ForgetLights();
    m_drawData.DirtyShader();
  }
  m_shadowMapDrawn = false;
  // 15. The house's records join the order table in list order.
  while (m_houseObjects != nullptr) {
    EOrderTableData* record = m_houseObjects;
    m_houseObjects = record->next;
    record->next = nullptr;
    InsertInOrderTable(*record);
  }
  // 16. In the rain, the outside floor's stencil (reference 1) over the current house's lot.
  if (EHouse::GetCurrentHouse() != nullptr && GetWeatherManager() != nullptr &&
      GetWeatherManager()->IsRaining() && !m_roomFloors.empty()) {
    if (auto* outside = dynamic_cast<EIFloor*>(m_roomFloors[0]); outside != nullptr && !outside->IsSkipped()) {
      outside->SetCeilingMode(false);
      outside->DrawStencil(m_drawData, 1);
    }
    if (rc != nullptr) rc->Stencil(0, 0, 0);
  }
  // 17. Particles take the outdoor ambient colour scaled to its largest component.
  if (Effects::EffectsManager* effects = Effects::EffectsManager::GetSingleton()) {
    EVec3 ambient(1.0f, 1.0f, 1.0f);
    if (m_worldLighting != nullptr) {
      m_worldLighting->GetLightGrid().GetAmbient(ambient, 0);
      const float largest = std::max(ambient.x, std::max(ambient.y, ambient.z));
      ambient = largest > 0.0f ? ambient * (1.0f / largest) : EVec3(1.0f, 1.0f, 1.0f);
    }
    effects->SetAmbientColor(ambient);
    effects->Update(frameTime);
    // The game's emitters join the order table, to be drawn among the level's objects.
    if (GetHouseServices().prepareGameEffects != nullptr) GetHouseServices().prepareGameEffects();
  }
  // The end-of-game slide show's models and its fade.
  SequenceManager::GetSingleton()->RenderSequence(rc);
  // What drew in between may have sent its own matrices and lights.
  m_drawData.ForgetModelMatrix();
  m_drawData.ForgetLights();
  // 18. The outside floor list, then the sorted order table.
  if (size_t(m_roomCount) < m_roomFloorLists.size())
    DrawOrderTableSlot(m_roomFloorLists[size_t(m_roomCount)]);
  DrawOrderTable();
}
