/*
 * Renders a view of one person's head into a rectangle of the screen, with a camera and a light
 * set of its own. The constructor ties the object to an ETuk and its person; each Draw then
 * computes the skeleton, places the camera from the head node's matrix, sets the lights and draws
 * the head parts and the glasses. Draw borrows the render context, so it notes the current window
 * first and selects it again once its own has been in use. The border shader is static and shared
 * by the instances.
 */
#include "game/world/instances/ETuks3DHead.h"

#include <cstring>

#include "base/memory/QvHeap.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/ELights.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/resource/EResourceManager.h"
#include "game/level/EIStaticModel.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/EHouse.h"
#include "game/world/instances/ETuk.h"

ERShader* ETuks3DHead::m_pHeadBorder = nullptr;

namespace {

// The skeleton node of the head.
constexpr int kHeadHeadNode = 27;
constexpr unsigned kHeadSkinnedGeometryMode = 0x20000;
// The frame of the head window while the model is rebuilt: yellow, widened on each side.
const EVec4 kHeadYellow(1.0f, 1.0f, 0.0f, 1.0f);
constexpr float kHeadFrameWiden = 0.005f;

void HeadPrepareDepth(ERC* rc) {
  rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
  rc->ZTest(true, 2, 0, 0);
  rc->AlphaTest(true, 5, 0.5f, 0);
}

}  // namespace

void* ETuks3DHead::operator new(std::size_t size) {
  void* memory = MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
  if (memory != nullptr) std::memset(memory, 0, size);
  return memory;
}

void ETuks3DHead::operator delete(void* p) { MainHeap()->Free(p); }

// A null tuk is accepted: the person is then null as well, and Draw returns before it touches
// either.
ETuks3DHead::ETuks3DHead(ETuk* tuk) : m_tuk(tuk) {
  InitHead(tuk != nullptr ? tuk->GetPerson() : nullptr);
  m_matrix.Id();
}

void ETuks3DHead::InitHead(cXPerson* person) {
  m_person = person;
  m_window.SetProjection(14.0f, 1.0f, 0.5f, 500.0f);
  m_headOffset = EVec3(0.0845f, 0.0f, 0.118f);
}

void ETuks3DHead::InitShaders() {
  // Repeated calls take a single reference. If the manager is disabled or the id is not valid the
  // pointer stays null, so a later call tries again.
  if (m_pHeadBorder != nullptr || !_shaderman.IsEnabled()) return;
  const uint32_t id = EResourceManager::CalcId("EMPTY", true);
  if (_shaderman.IsValid(id)) m_pHeadBorder = static_cast<ERShader*>(_shaderman.AddRef(id, nullptr, 0));
}

void ETuks3DHead::ResetShaders() {
  if (m_pHeadBorder == nullptr) return;
  // The reference is given back only while the manager is enabled, but the pointer is cleared
  // either way, which lets InitShaders load the shader afresh.
  if (_shaderman.IsEnabled()) _shaderman.DelRef(m_pHeadBorder, EResourceManager::kDelRefNormal);
  m_pHeadBorder = nullptr;
}

void ETuks3DHead::Draw(ERC* rc, const EVec2& corner0, const EVec2& corner1) {
  // Cleared first, so that each early return below reports that nothing was drawn.
  m_lastDrawKind = 0;
  if (rc == nullptr || m_tuk == nullptr || m_person == nullptr) return;
  const auto gameDirector = cXObject::sPresentationHooks.cameraDirector;
  if (const CameraDirector* director =
          gameDirector != nullptr ? gameDirector() : CameraDirector::GetInstance())
    if (director->IsInControl() && director->GetLetterBox()) return;
  EWindow* previousWindow = EWindow::GetCurrentWindow();
  E3DWindow* previous3D = EWindow::GetCurrent3DWindow();
  // The viewport, in fractions of the 640 x 480 screen.
  const bool wide = _pGfx != nullptr && _pGfx->GetWiiWideScreen();
  const float xOffset = wide ? EGraphics::kWideScreenXOffset : 0.0f;
  const float shift = wide ? -20.0f : 15.0f;
  const float xScale = wide && _pGfx != nullptr ? _pGfx->GetWiiWideScreenXScale() : 1.0f;
  // Without wide screen a left corner of 113 gives (113 + 15) / 640 = 0.2. The yellow frame
  // further down uses the corners without this shift.
  const float left = (corner0.x + xOffset + shift) / 640.0f;
  const float right = (corner1.x + xOffset + shift) / 640.0f * xScale;
  const float top = corner0.y / 480.0f;
  const float bottom = corner1.y / 480.0f + 0.006f;
  m_viewportCorner = EVec3(left, 0.0f, top);
  m_window.SetViewport(TRect<float>(left, top, right, bottom));
  // Prefers the earlier 3D window and falls back to the plain one. It has to run on each path that
  // has selected m_window, or later drawing would land in the portrait.
  auto restore = [&] {
    if (previous3D != nullptr)
      previous3D->Select(rc);
    else if (previousWindow != nullptr)
      previousWindow->Select(rc);
  };
  if (m_tuk->HasQueuedOperation()) {
    // The model is being rebuilt: only the frame.
    m_window.Select(rc);
    HeadPrepareDepth(rc);
    // The earlier window is back before the rectangle is drawn, so the frame's coordinates are
    // relative to that window and not to the portrait's viewport.
    restore();
    if (m_pHeadBorder != nullptr) m_pHeadBorder->Select(rc, 0);
    rc->Rect(EVec2(corner0.x / 640.0f - kHeadFrameWiden, corner0.y / 480.0f - kHeadFrameWiden),
             EVec2(corner1.x / 640.0f + kHeadFrameWiden, corner1.y / 480.0f + kHeadFrameWiden), &kHeadYellow,
             EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), 0.0f);
    m_lastDrawKind = 1;
    return;
  }
  EAnimController& controller = m_person->GetAnimController();
  EMat4 model;
  m_tuk->GetOrient(model);
  controller.Compute(model);
  const int nodes = controller.GetNodeCount();
  // The portrait's window has not been selected yet, so this return needs no restore.
  if (nodes <= 0 || controller.GetNodeMatrices() == nullptr) return;
  rc->ModelMatrices(controller.GetNodeMatrices(), nodes);
  // Framing on the head node (the last node of a smaller skeleton).
  EMat4 head;
  controller.CalcNodeOrient(kHeadHeadNode < nodes ? kHeadHeadNode : nodes - 1, head);
  const EVec3 headPos(head[3].x, head[3].y, head[3].z);
  EMat4 rotation = head;
  // With the translation cleared, the offsets below turn with the head but are not moved by its
  // position. The camera therefore keeps facing the head from the same side however the person
  // turns.
  rotation[3] = EVec4(0.0f, 0.0f, 0.0f, 1.0f);
  const EVec3 eyeOffset = rotation.VectorRotate(EVec3(-0.4f, 0.0f, 1.6f));
  const EVec3 up = rotation.VectorRotate(EVec3(0.0f, 1.0f, 0.0f));
  const float lift = m_person->GetTukType() > 5 ? 0.14f : 0.11f;
  const EVec3 target = headPos + up * lift;
  // The offset is about 1.65 long (the root of 0.4² + 1.6²), which keeps the head beyond the near
  // plane of 0.5.
  const EVec3 eye = target + eyeOffset;
  m_window.SetLookAt(eye, target, up);
  m_window.Select(rc);
  HeadPrepareDepth(rc);
  // Two directional lights, the sun's and the moon's colours, across the view; the sun's ambient
  // doubled.
  ELights& lights = m_lights;
  // The set is a member and keeps the last Draw's values, so it is reset before being filled.
  lights = ELights();
  lights.numDirLights = 2;
  EVec3 side = up / eyeOffset;
  side.Normalize();
  lights.dir[0].direction = side;
  lights.dir[1].direction = side * -1.0f;
  EHouse* house = EHouse::GetCurrentHouse();
  ERLevel* level = house != nullptr ? house->GetCurrentERLevel() : nullptr;
  if (WorldLighting* lighting = level != nullptr ? level->GetWorldLighting() : nullptr) {
    lights.dir[0].colour = lighting->GetSun()->GetColor();
    lights.dir[1].colour = lighting->GetMoon()->GetColor();
    EVec3 ambient;
    EDirLight sun;
    lighting->GetSunLight(ambient, sun);
    lights.ambient.colour = ambient * 2.0f;
  } else {
    lights.ambient.colour = EVec3(1.0f, 1.0f, 1.0f);
  }
  rc->EnableGeometryModes(kHeadSkinnedGeometryMode);
  rc->Lights(&lights);
  TukModelPVN6* character = m_tuk->GetTukModel();
  // For a hidden person the window has been selected and its depth cleared, yet no part is drawn
  // and the draw kind stays 0.
  if (character != nullptr && !m_tuk->GetTukIsHidden()) {
    Character::eBodyPart parts[TukModelPVN6::kNumParts];
    unsigned int count = 0;
    character->GetImageModels(Tuk::kImageHead, parts, count);
    for (unsigned int i = 0; i < count; ++i)
      if (EIStaticModel* part = character->GetModelPart(parts[i])) part->DrawImmediate(rc, &controller);
    // Loaded again so that the glasses use this person's nodes, whatever the parts' draws left in
    // the context.
    rc->ModelMatrices(controller.GetNodeMatrices(), nodes);
    if (EIStaticModel* glasses = character->GetModelPart(Character::kGlasses))
      glasses->DrawImmediate(rc, &controller);
    m_lastDrawKind = 2;
  }
  rc->ModelMatrices(controller.GetNodeMatrices(), nodes);
  rc->DisableGeometryModes(kHeadSkinnedGeometryMode);
  restore();
}
