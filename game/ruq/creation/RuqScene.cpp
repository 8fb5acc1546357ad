/*
 * Runs the creation screens' room: its level, lighting, mirror, ambient sound and a camera that
 * moves between fixed views. Init comes first; it loads the room through Reload, places the camera
 * and starts the sound. Update then advances camera, sound and lighting, and Draw aims the window
 * with the resulting pose before DrawRoom renders. Focus events choose a view from the screen
 * mode, the focus number and the person's age, and RepositionCamera turns it into a timed move.
 * RuqScene keeps the shared state, while RuqSceneDefault supplies the room and its mirror.
 */
#include "game/ruq/creation/RuqScene.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/BlendFunctions.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/effects/EMirrorPortal.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EDatasetManager.h"
#include "game/app/EGlobal.h"
#include "game/app/ZEMCheats.h"
#include "game/audio/AmbientScorePlayer.h"
#include "game/audio/cSoundPlayer.h"
#include "game/level/ELevelManager.h"
#include "game/level/ERLevel.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqMediator.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/creation/RuqTukRenderer.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/weather/WeatherManager.h"

RuqTweakTool _gRuqTweakTool;

// Each row is the camera position x, y, z and then the point it looks at, with z up. Views that
// depend on age are stored adult, teen, child: views 2, 3 and 4 stand at heights 1.35, 1.22 and
// 0.95.
const float RuqScene::m_cameraAngles[kNumViews][6] = {
    {0.30f, -3.96f, 1.83f, -0.91f, 1.22f, 0.61f},  {0.30f, -3.05f, 1.52f, -1.52f, 2.74f, 0.61f},
    {-0.70f, -1.90f, 1.35f, 0.00f, 1.20f, 1.25f},  {-0.70f, -1.90f, 1.22f, 0.00f, 1.20f, 1.13f},
    {-0.70f, -1.90f, 0.95f, 0.00f, 1.20f, 0.90f},  {0.61f, -2.44f, 0.61f, -1.83f, 3.35f, 0.61f},
    {0.30f, -0.98f, 1.83f, -1.83f, 3.11f, 0.91f},  {0.29f, -0.95f, 1.66f, -1.83f, 3.11f, 0.81f},
    {0.27f, -0.88f, 1.32f, -1.83f, 3.11f, 0.60f},  {0.91f, -1.83f, 0.61f, 0.30f, -0.91f, 0.30f},
    {0.61f, -1.83f, 1.22f, -1.83f, 3.05f, 0.61f},  {0.61f, -1.83f, 1.65f, -2.13f, 3.11f, 0.60f},
    {0.61f, -1.83f, 1.45f, -2.13f, 3.11f, 0.68f},  {0.61f, -1.83f, 1.32f, -2.13f, 3.11f, 0.60f},
    {4.00f, -3.00f, 1.52f, -2.00f, -3.00f, 0.76f}, {1.61f, -2.44f, 1.61f, -0.83f, 3.35f, 1.61f},
    {1.50f, -0.75f, 1.50f, -5.00f, 1.10f, 0.10f},  {1.50f, -0.75f, 1.30f, -5.00f, 1.10f, 0.10f},
    {-1.50f, -0.83f, 1.375f, 5.00f, 5.50f, 0.10f}, {-1.50f, -0.83f, 1.25f, 5.00f, 5.50f, 0.10f},
    {-2.00f, 0.00f, 0.60f, 0.91f, 0.42f, 0.40f},   {-2.00f, 0.00f, 0.50f, 0.91f, 0.42f, 0.40f},
    {1.90f, -0.75f, 0.67f, -4.50f, 0.50f, 0.10f},  {1.90f, -0.75f, 0.55f, -4.50f, 0.50f, 0.10f},
    {0.30f, -1.28f, 2.00f, -1.83f, 3.11f, 1.10f},  {0.27f, -1.08f, 1.73f, -1.83f, 3.11f, 1.10f},
    {0.27f, -0.98f, 1.40f, -1.83f, 3.11f, 0.85f},
};

#define RUQ_VIEW0 {0.30f, -3.96f, 1.83f, -0.91f, 1.22f, 0.61f}
#define RUQ_ALT68 {0.61f, -1.83f, 1.83f, -2.13f, 3.11f, 0.91f}
#define RUQ_ALT2526 {0.27f, -0.88f, 1.32f, -1.83f, 3.11f, 0.60f}
// The same view number indexes this table and m_cameraAngles, so the two must keep the same order.
// Rows 0 and 14 to 23 equal the main pose, so blending to the alternative moves nothing there.
const float RuqScene::m_altCameraAngles[kNumViews][6] = {
    RUQ_VIEW0, RUQ_VIEW0, RUQ_VIEW0, RUQ_VIEW0, RUQ_VIEW0, RUQ_VIEW0,  // 0 to 5
    RUQ_ALT68, RUQ_ALT68, RUQ_ALT68,                                   // 6 to 8
    RUQ_VIEW0, RUQ_VIEW0, RUQ_VIEW0, RUQ_VIEW0, RUQ_VIEW0,             // 9 to 13
    {4.00f, -3.00f, 1.52f, -2.00f, -3.00f, 0.76f},  {1.61f, -2.44f, 1.61f, -0.83f, 3.35f, 1.61f},
    {1.50f, -0.75f, 1.50f, -5.00f, 1.10f, 0.10f},   {1.50f, -0.75f, 1.30f, -5.00f, 1.10f, 0.10f},
    {-1.50f, -0.83f, 1.375f, 5.00f, 5.50f, 0.10f},  {-1.50f, -0.83f, 1.25f, 5.00f, 5.50f, 0.10f},
    {-2.00f, 0.00f, 0.60f, 0.91f, 0.42f, 0.40f},    {-2.00f, 0.00f, 0.50f, 0.91f, 0.42f, 0.40f},
    {1.90f, -0.75f, 0.67f, -4.50f, 0.50f, 0.10f},   {1.90f, -0.75f, 0.55f, -4.50f, 0.50f, 0.10f},
    {0.30f, -0.98f, 1.83f, -1.83f, 3.11f, 0.91f},   // 24
    RUQ_ALT2526, RUQ_ALT2526,                        // 25, 26
};
#undef RUQ_VIEW0
#undef RUQ_ALT68
#undef RUQ_ALT2526

const EVec3 RuqScene::kTukPosDefault(0.0f, 0.0f, 0.0f);
// Entry 0 belongs to object slot 1. The places stand 0.75 apart along y.
const EVec3 RuqScene::kPosTukCAR[kNumFamilyPositions] = {
    EVec3(-3.0f, -4.85f, 0.0f), EVec3(-3.0f, -4.10f, 0.0f), EVec3(-3.0f, -3.35f, 0.0f),
    EVec3(-3.0f, -2.60f, 0.0f), EVec3(-3.0f, -1.85f, 0.0f), EVec3(-3.0f, -1.10f, 0.0f)};
// Radians, with the same index as kPosTukCAR. They run from about -63 to -117 degrees, evenly
// spread on both sides of -90.
const float RuqScene::kRotationTukCAR[kNumFamilyPositions] = {
    -1.0995574f, -1.2566371f, -1.4137167f, -1.7278761f, -1.8849558f, -2.0420351f};
const EVec3 RuqScene::kListenerDir(0.0f, 1.0f, 0.0f);

namespace {

// The studio lights: ambient, then front, back, rim and high light (colour, direction).
const EVec3 kAmbColor(0.2f, 0.2f, 0.2f);
// Entry i goes with entry i of kStudioDir; ApplyLighting reads both with one index.
const EVec3 kStudioColour[4] = {EVec3(0.45f, 0.45f, 0.45f), EVec3(0.2f, 0.2f, 0.2f),
                                EVec3(0.4f, 0.3f, 0.3f), EVec3(0.35f, 0.3f, 0.3f)};
// How far from the lit position the room's point lights still count.
constexpr float kRoomLightReach = 20.0f;
const EVec3 kStudioDir[4] = {EVec3(0.0f, 1.0f, 0.0f), EVec3(0.0f, 0.447214f, 0.894427f),
                             EVec3(0.894427f, -0.447214f, 0.0f), EVec3(-0.894427f, 0.447214f, 0.0f)};

EVec3 ViewPosition(const float (&view)[6]) { return EVec3(view[0], view[1], view[2]); }
EVec3 ViewTarget(const float (&view)[6]) { return EVec3(view[3], view[4], view[5]); }
EVec3 Lerp(const EVec3& a, const EVec3& b, float w) { return a + (b - a) * w; }

// A zero vector comes back unchanged, which avoids a division by zero.
EVec3 Normalised(const EVec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0f ? v * (1.0f / length) : v;
}

// Player 0's controller, or else the active one when it is not player 0's.
EController* ScenePlayerController() {
  if (_pCtrlMan == nullptr) return nullptr;
  if (_pCtrlMan->GetPlayerMapped(0)) return _pCtrlMan->GetPlayerController(0);
  const int active = _pCtrlMan->FindActiveController();
  if (active < 0 || active == _pCtrlMan->GetPlayerControllerIndex(0)) return nullptr;
  return _pCtrlMan->GetController(uint32_t(active));
}

// Without the service the answer is 0, which HandleEventChangeFocus handles like the other modes
// that edit a single person.
int UidbInt(const char* name) {
  const RuqServices& services = GetRuqServices();
  return services.uidbGetInt != nullptr ? services.uidbGetInt(name) : 0;
}

}  // namespace

// ---- RuqScene ---------------------------------------------------------------------------------

RuqScene::RuqScene() : m_worldLighting(std::make_unique<WorldLighting>()), m_window(std::make_unique<E3DWindow>()) {
  m_worldLighting->EnableSunMoonLightingData(false);
}

RuqScene::~RuqScene() {
  m_worldLighting.reset();
  if (m_roomLevel != nullptr) {
    // The engine gives up the level before the reference is dropped, so it does not keep pointing
    // at a level that may be freed.
    if (_pEngine != nullptr) _pEngine->ClearCurrentLevel(m_roomLevel);
    _levelman.DelRef(m_roomLevel, EResourceManager::kDelRefNormal);
    m_roomLevel = nullptr;
  }
  m_window.reset();
  if (m_ambientScore != nullptr) {
    m_ambientScore->Stop(false);
    m_ambientScore->Shutdown();
    m_ambientScore.reset();
  }
  // Counterpart of the Resume in DoFirstUpdate: the weather stops running when the scene goes
  // away.
  if (WeatherManager* weather = GetWeatherManager()) weather->Suspend();
}

// Must be called on the finished object, not from the base constructor, because the room loading
// comes from the derived class. The stored projection values are only a starting point:
// RuqSceneDefault's Reload replaces them.
void RuqScene::Init() {
  SetProjectionParams(m_fieldOfView, m_nearPlane, m_farPlane);
  Reload();
  InitCamera(0);
  m_ambientScore = std::make_unique<AmbientScorePlayer>();
  m_ambientScore->SetListenerCount(1);
  m_ambientScore->Load(GetAmbientScoreName());
  m_ambientScore->SetListenerCount(1);
  m_ambientScore->Start();
  // Makes the next Update that finds a room run DoFirstUpdate again.
  m_firstUpdateDone = false;
}

void RuqScene::SetProjectionParams(float fieldOfView, float nearPlane, float farPlane) {
  m_fieldOfView = fieldOfView;
  m_nearPlane = nearPlane;
  m_farPlane = farPlane;
}

// Cuts straight to a view: current and end pose are the same, and a move parameter of 1 means the
// camera is at rest. A view number out of range leaves the camera as it is.
void RuqScene::InitCamera(unsigned int view) {
  if (view >= unsigned(kNumViews)) return;
  m_cameraView = view;
  m_cameraPos = m_moveEndPos = ViewPosition(m_cameraAngles[view]);
  m_cameraTarget = m_moveEndTarget = ViewTarget(m_cameraAngles[view]);
  _gRuqTweakTool.SetCamera(m_cameraPos, m_cameraTarget);
  m_moveParam = 1.0f;
}

// Starts a timed move from wherever the camera is now. The parameter runs from 0 to 1, and
// anything below 1 counts as a move under way. An unknown view is ignored and does not disturb a
// running move.
void RuqScene::RepositionCamera(unsigned int view, float duration, float delay) {
  if (view >= unsigned(kNumViews)) return;
  // A move still waiting out its delay counts as under way: a second change keeps the delay that
  // runs and does not start it again.
  const bool moving = m_moveParam < 1.0f;
  if (!moving) m_moveDelay = delay;
  m_prevCameraView = m_cameraView;
  m_cameraView = view;
  const EVec3 endPos = ViewPosition(m_cameraAngles[view]);
  const EVec3 endTarget = ViewTarget(m_cameraAngles[view]);
  _gRuqTweakTool.SetCamera(endPos, endTarget);
  if (moving) {
    // A move interrupted at 0.8 goes on from 0.2, while one at 0.3 keeps 0.3. The parameter is
    // thus at most 0.5 here, so at least half of the new duration remains.
    if (m_moveParam > 0.5f) m_moveParam = 1.0f - m_moveParam;
  } else {
    m_moveParam = 0.0f;
  }
  // The current pose is the start, not the previous view's table row, since an interrupted camera
  // stands somewhere between two rows.
  m_moveStartPos = m_cameraPos;
  m_moveStartTarget = m_cameraTarget;
  m_moveEndPos = endPos;
  m_moveEndTarget = endTarget;
  m_altPos = ViewPosition(m_altCameraAngles[view]);
  m_altTarget = ViewTarget(m_altCameraAngles[view]);
  m_moveDuration = duration;
  // A new view always begins at its main pose, so an earlier blend towards the alternative is
  // dropped.
  m_altBlend = 0.0f;
}

// Has three phases: wait out the delay, travel, then rest. Only at rest do the alternative-view
// commands and the tweak tool have an effect. In the frame where the delay runs out, the move
// already advances by the whole dt.
void RuqScene::UpdateCamera(float dt) {
  if (m_moveDelay > 0.0f) {
    m_moveDelay -= dt;
    if (m_moveDelay > 0.0f) return;
    m_moveDelay = 0.0f;
  }
  if (m_moveParam >= 1.0f) {
    m_prevCameraView = m_cameraView;
    float direction = 0.0f;
    if (EController* controller = ScenePlayerController()) {
      RuqMediator* mediator = GetMediator();
      const uint32_t filter =
          mediator != nullptr ? mediator->GetControllerFilterId(unsigned(mediator->GetPlayerNumber())) : 0u;
      if (controller->GetCmdDown(kCmdAltViewIn, filter))
        direction = 1.0f;
      else if (controller->GetCmdDown(kCmdAltViewOut, filter))
        direction = -1.0f;
    }
    if (direction != 0.0f) {
      // Command 71 blends towards the alternative view, fully within half a second; 72 back.
      m_altBlend = std::clamp(m_altBlend + 2.0f * direction * _dt, 0.0f, 1.0f);
      const float w = HermiteBlend(m_altBlend, 0.0f, 0.0f);
      // At rest after a move the start fields hold the reached pose, so a blend of 0 gives the
      // main view and 1 the alternative.
      m_cameraPos = Lerp(m_moveStartPos, m_altPos, w);
      m_cameraTarget = Lerp(m_moveStartTarget, m_altTarget, w);
      _gRuqTweakTool.SetCamera(m_cameraPos, m_cameraTarget);
    } else if (ZEMCheats* cheats = GetZEMCheats(); cheats != nullptr && cheats->enable_ruq_tweak_ui) {
      // The tool is handed the pose at each view change and blend step, so reading it back here
      // continues from the current camera without a jump.
      _gRuqTweakTool.GetCamera(m_cameraPos, m_cameraTarget);
    }
    return;
  }
  // A duration of 0 or less finishes the move in this step. With a duration of 1, a dt of 0.25
  // adds a quarter.
  m_moveParam = std::min(1.0f, m_moveParam + (m_moveDuration > 0.0f ? dt / m_moveDuration : 1.0f));
  const float w = HermiteBlend(m_moveParam, 0.0f, 0.0f);
  m_cameraPos = Lerp(m_moveStartPos, m_moveEndPos, w);
  m_cameraTarget = Lerp(m_moveStartTarget, m_moveEndTarget, w);
  // The alternative-view blend starts from these fields, so they must hold the resting pose once
  // the move is over.
  if (m_moveParam >= 1.0f) {
    m_moveStartPos = m_cameraPos;
    m_moveStartTarget = m_cameraTarget;
  }
}

// Camera and sound run even when no room could be loaded; the first update and the lighting wait
// until there is one.
void RuqScene::Update(float dt) {
  UpdateCamera(dt);
  if (m_ambientScore != nullptr) m_ambientScore->Update();
  if (m_roomLevel == nullptr) return;
  if (!m_firstUpdateDone) {
    DoFirstUpdate();
    m_firstUpdateDone = true;
  }
  Level::CreatedLightingEntry entry;
  m_worldLighting->OutsideLightsUpdate(m_sceneTime.GetCurrentTimeInHours(), entry, true);
  m_roomLevel->Update();
}

void RuqScene::SetUpWindow(ERC* rc) {
  float aspect = 4.0f / 3.0f;
  float heightOverWidth = 0.75f;
  if (_pGfx != nullptr) {
    aspect = _pGfx->GetScreenAspect();
    if (_pGfx->GetScreenXSize() > 0)
      heightOverWidth = float(_pGfx->GetScreenYSize()) / float(_pGfx->GetScreenXSize());
  }
  // The field of view shrinks linearly with the screen's height over width: 45 on a 640 by 480
  // screen gives 45 * 0.75 = 33.75. Without graphics the 4:3 values above stand in.
  m_window->SetProjection(m_fieldOfView * heightOverWidth, aspect, m_nearPlane, m_farPlane);
  m_window->SetLookAt(m_cameraPos, m_cameraTarget, EVec3(0.0f, 0.0f, 1.0f));
  m_window->SetViewport(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
  if (rc != nullptr) m_window->Select(rc);
}

void RuqScene::Draw(ERC* rc) {
  // The window comes first because DrawRoom hands it to the mirror portal, which needs this
  // frame's camera.
  SetUpWindow(rc);
  if (ERShader* line = _globals.GetWhiteLineShader(); line != nullptr && rc != nullptr) line->Select(rc, 0);
  EMat4 identity;
  identity.Id();
  DrawRoom(rc, identity);
}

// Sets the lights for what is drawn next at the position. With fixed set, the four studio lights
// are used whatever the room's lighting is, but a current level is still required. Without a level
// or a render context the lights already set stay in force.
void RuqScene::ApplyLighting(ERC* rc, const EVec3& position, bool fixed) {
  if (_pEngine == nullptr || _pEngine->GetCurrentLevel() == nullptr || rc == nullptr) return;
  ELights lights;
  if (fixed) {
    lights.ambient.colour = kAmbColor;
    for (int i = 0; i < 4; ++i) {
      lights.dir[i].colour = kStudioColour[i];
      lights.dir[i].direction = Normalised(kStudioDir[i]);
    }
    lights.numDirLights = 4;
  } else if (WorldLighting* world = _pEngine->GetCurrentLevel()->GetWorldLighting()) {
    // Room 0 of the level's light grid (its ambient, black when the room has none, and its
    // directional lights), then the point lights that reach within 20 of the position.
    world->GetLightGrid().GetRoomData(0).CopyAmbientAndDirectionalLights(lights);
    world->GetLightsAtLocation(position, kRoomLightReach, 0, lights);
  }
  rc->Lights(&lights);
}

// Slot 0 is the single person at the origin, and slot n from 1 up reads family entry n - 1. For a
// slot past the last place the result is false and both outputs keep their old values.
bool RuqScene::GetObjectPosition(unsigned int slot, EVec3& position, float& rotation) {
  if (slot == 0) {
    position = kTukPosDefault;
    rotation = 0.0f;
    return true;
  }
  if (slot <= unsigned(kNumFamilyPositions)) {
    position = kPosTukCAR[slot - 1];
    rotation = kRotationTukCAR[slot - 1];
    return true;
  }
  return false;
}

void RuqScene::GetTukOrient(unsigned int, EMat4& orient) { orient.Id(); }

// Picks the view for a focus number by age, as in focus 4: view 6 for an adult, 7 for a teen, 8
// for a child. With no description the flags are 0 and the adult view is taken. Focus 8 to 11 have
// no child row, so a child gets the adult view there.
unsigned int RuqScene::GetCameraAngleIndex(int f) const {
  uint32_t flags = 0;
  const RuqCreationViews& views = GetRuqCreationViews();
  RuqMediator* mediator = GetMediator();
  if (mediator != nullptr && mediator->GetNavigateTarget() != nullptr && views.navigateAgeGenderFlags != nullptr &&
      !views.navigateAgeGenderFlags(mediator->GetNavigateTarget(), &flags))
    flags = 0;
  const uint32_t age = flags & Character::kAgeMask;
  const bool child = age == 0x02;
  const bool teen = age == 0x04;
  switch (f) {
    case 2: return child ? 4 : teen ? 3 : 2;
    case 4: return child ? 8 : teen ? 7 : 6;
    case 6: return child ? 13 : teen ? 12 : 11;
    case 8: return teen ? 17 : 16;
    case 9: return teen ? 19 : 18;
    case 10: return teen ? 21 : 20;
    case 11: return teen ? 23 : 22;
    default: return 0;
  }
}

// Moves the camera and the sound listener to suit the new focus. Mode 5 shows either view 14 or
// view 0, mode 8 follows the family's current person, and the remaining modes follow the edited
// person. Only this last group waits 0.4 before the camera moves.
void RuqScene::HandleEventChangeFocus(const RuqEventChangeFocus& event) {
  const int mode = UidbInt("RUQ_mode");
  const int f = event.GetCurUIFocus();
  const RuqCreationViews& views = GetRuqCreationViews();
  RuqMediator* mediator = GetMediator();
  EVec3 listener = kTukPosDefault;
  if (mode == 5) {
    if (f == 0) {
      RepositionCamera(14, 1.0f, 0.0f);
      // The listener goes to the second family place; in the other cases it stays at the origin.
      listener = kPosTukCAR[1];
    } else {
      RepositionCamera(0, 1.0f, 0.0f);
    }
  } else if (mode == 8) {
    unsigned int view = 0;
    if (f == 4) {
      uint32_t flags = 0;
      if (mediator != nullptr && mediator->GetFamilyViewTarget() != nullptr &&
          views.familyCurrentAgeGenderFlags != nullptr &&
          !views.familyCurrentAgeGenderFlags(mediator->GetFamilyViewTarget(), &flags))
        flags = 0;
      const uint32_t age = flags & Character::kAgeMask;
      // For focus 4 the view is 24 for an adult, 25 for a teen and 26 for a child. With no current
      // person the flags are 0, which gives 24.
      view = age == 0x02 ? 26 : age == 0x04 ? 25 : 24;
    }
    RepositionCamera(view, 1.0f, 0.0f);
  } else {
    uint32_t flags = 0;
    const bool hasDescription = mediator != nullptr && mediator->GetNavigateTarget() != nullptr &&
                                views.navigateAgeGenderFlags != nullptr &&
                                views.navigateAgeGenderFlags(mediator->GetNavigateTarget(), &flags);
    // Without a description nothing happens at all, so the listener is not updated either. An
    // unlisted focus number below keeps the camera but still updates the listener.
    if (!hasDescription) return;
    switch (f) {
      case 1: RepositionCamera(0, 1.0f, 0.4f); break;
      case 3: RepositionCamera(5, 1.0f, 0.4f); break;
      case 5: RepositionCamera(9, 1.0f, 0.4f); break;
      case 7: RepositionCamera(15, 1.0f, 0.4f); break;
      case 2: case 4: case 6: case 8: case 9: case 10: case 11:
        RepositionCamera(GetCameraAngleIndex(f), 1.0f, 0.4f);
        break;
      default: break;
    }
  }
  if (m_ambientScore != nullptr) m_ambientScore->UpdateListener(0, listener, kListenerDir);
}

// ---- RuqSceneDefault ----------------------------------------------------------------------------

const EVec3 RuqSceneDefault::kMirrorClothingCorners[4] = {
    EVec3(0.404f, 0.359f, 0.4f), EVec3(0.829f, -0.053f, 0.4f), EVec3(0.829f, -0.053f, 2.105f),
    EVec3(0.404f, 0.359f, 2.105f)};

RuqSceneDefault::RuqSceneDefault() = default;

// Runs before the base destructor, so the portal is gone before the room level and the window are
// released.
RuqSceneDefault::~RuqSceneDefault() { m_mirrorPortal.reset(); }

// One ID, worked out from the name, serves both the dataset and the level lookup in Reload.
unsigned int RuqSceneDefault::GetRoomModelId() { return EResourceManager::CalcId("RUQ_BACKGROUND", true); }

bool RuqSceneDefault::GetMirrorCorners(EVec3* corners) {
  if (corners == nullptr) return false;
  for (int i = 0; i < 4; ++i) corners[i] = kMirrorClothingCorners[i];
  return true;
}

void RuqSceneDefault::GetTukOrient(unsigned int, EMat4& orient) { orient.Id(); }

// Does nothing until the portal exists, so Reload creates the portal before calling it.
void RuqSceneDefault::SetMirrorProjectionParams(float fieldOfView, float nearPlane, float farPlane) {
  if (m_mirrorPortal != nullptr) m_mirrorPortal->SetProjectionParams(fieldOfView, nearPlane, farPlane);
}

// Can be called with nothing loaded. Reload uses it to drop the old room, so a repeated load does
// not leak a level reference.
void RuqSceneDefault::ReleaseRoom() {
  if (m_roomLevel != nullptr) {
    if (_pEngine != nullptr) _pEngine->ClearCurrentLevel(m_roomLevel);
    _levelman.DelRef(m_roomLevel, EResourceManager::kDelRefNormal);
    m_roomLevel = nullptr;
  }
  m_mirrorPortal.reset();
}

// Replaces the room and everything that hangs on it. If the level is not available, m_roomLevel
// stays null and the mirror is still built; Update and DrawRoom test for the missing level.
void RuqSceneDefault::Reload() {
  SetProjectionParams(45.0f, 0.7f, 10000.0f);
  m_sceneTime = GameTime::GetGameStartTime();
  ReleaseRoom();
  // The room's dataset, when there is one, stays referenced while the room loads, so that the
  // resources the room shares with it are not loaded twice.
  const unsigned int roomId = GetRoomModelId();
  EResource* roomDataset = nullptr;
  if (_datasetman.IsEnabled() && _datasetman.IsValid(roomId))
    roomDataset = _datasetman.AddRef(roomId, nullptr, 0);
  if (_levelman.IsEnabled() && _levelman.IsValid(roomId))
    m_roomLevel = static_cast<ERLevel*>(_levelman.AddRef(roomId, nullptr, 0));
  if (m_roomLevel != nullptr) {
    // The level gets a plain pointer while the scene keeps ownership, and the same lighting object
    // serves each room loaded here.
    m_roomLevel->SetWorldLighting(m_worldLighting.get());
    if (_pEngine != nullptr) _pEngine->SetCurrentLevel(m_roomLevel);
    m_worldLighting->SetDayNightLightTable(_globals.GetDefaultLightingSequence());
    m_worldLighting->SetSunYawOffset(0.0f);
    // With a single room, its index is 0, the one ApplyLighting reads from the light grid.
    m_roomLevel->SetRoomCount(1);
    Level::CreatedLightingEntry entry;
    m_worldLighting->OutsideLightsInit(9.0f, entry);
    m_worldLighting->ResetLightLocations();
    m_worldLighting->InitializeLightingGrid();
    m_roomLevel->CreateLowLODMidLotInstances();
  }
  EVec3 corners[4];
  if (GetMirrorCorners(corners)) {
    m_mirrorPortal = std::make_unique<EMirrorPortal>();
    m_mirrorPortal->SetNumCorners(4);
    m_mirrorPortal->SetMirrorShader(EResourceManager::CalcId("MIRROR", true));
    SetMirrorProjectionParams(45.0f, 0.001f, 5.0f);
    for (int i = 0; i < 4; ++i) m_mirrorPortal->SetCorner(i, corners[i]);
  }
  _datasetman.DelRef(roomDataset, EResourceManager::kDelRefNormal);
  if (cSoundPlayer* sound = GetSoundPlayer()) sound->SetGameMode(snd::kModePersonCreation);
}

// Draws the room twice when there is a mirror: first the reflection between StartRendering and
// StopRendering, then the room itself. The edited person is drawn here only for the reflection.
// The lighting update comes before the test of rc, so it also runs without a render context.
void RuqSceneDefault::DrawRoom(ERC* rc, const EMat4& matrix) {
  m_worldLighting->UpdateLightingEtc(1);
  if (rc == nullptr) return;
  RuqMediator* mediator = GetMediator();
  const RuqCreationViews& views = GetRuqCreationViews();
  if (m_mirrorPortal != nullptr && m_roomLevel != nullptr) {
    m_mirrorPortal->StartRendering(*m_window, rc);
    EMat4 mirrored;
    mirrored.Id();
    // Flips x, so a point at (1, 2, 3) is drawn at (-1, 2, 3) in the reflection.
    mirrored.PreScale(-1.0f, 1.0f, 1.0f);
    rc->ModelMatrix(&mirrored);
    m_roomLevel->Draw(rc);
    if (mediator != nullptr && mediator->GetNavigateTarget() != nullptr && views.navigateRenderer != nullptr)
      if (RuqTukRenderer* renderer = views.navigateRenderer(mediator->GetNavigateTarget())) renderer->Draw(rc);
    m_mirrorPortal->StopRendering(*m_window, rc);
  }
  EMat4 identity;
  identity.Id();
  // Replaces the flipped matrix, which would otherwise mirror the real room too.
  rc->ModelMatrix(&identity);
  if (m_roomLevel != nullptr) m_roomLevel->Draw(rc);
  if (m_mirrorPortal != nullptr) {
    // Leaves the caller's matrix and the level's lights at its translation in force for whatever
    // is drawn after the room.
    rc->ModelMatrix(&matrix);
    ApplyLighting(rc, EVec3(matrix[3].x, matrix[3].y, matrix[3].z), false);
  }
}

// Called from Update once after each Init, and only when a room is loaded; a later Reload alone
// does not trigger it again.
void RuqSceneDefault::DoFirstUpdate() {
  if (WeatherManager* weather = GetWeatherManager()) {
    weather->Resume();
    weather->SetForceRain(true);
    // PENDING(creation default weather road): resumed at the scene's time with the default weather
    // set; that changes the weather's course for the whole game, so the whole road's later frames
    // are to be retaken with it.
  }
}
