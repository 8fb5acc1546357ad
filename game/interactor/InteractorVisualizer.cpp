/*
 * Draws what the interactors show on screen: the plumb bob, the blueprint grid and the cursor
 * shadow. Each frame's work has two halves: a PreDraw overload puts an order table record into the
 * current house, and the record's callback later finds the player's interactor again, stores the
 * render context in s_pERC and lets the interactor draw. The pointer and the direct interactor use
 * the per-player records made by Initialize, while the build/buy tools keep theirs in a resource
 * set, so CreateResources has to run before their PreDraw. The sets also hold the references to
 * models and shaders until DestroyResources.
 */
#include "game/interactor/InteractorVisualizer.h"

#include <algorithm>
#include <cmath>

#include "base/EMat4.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/BluePrintGrid.h"
#include "game/interactor/CursorGeometry.h"
#include "game/interactor/DirectInteractor.h"
#include "game/interactor/Interactor.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/BuildBuyDefaultManipulator.h"
#include "game/interactor/ObjectManipulator.h"
#include "game/interactor/RayInteractor.h"
#include "game/interactor/ShellPreviewManipulator.h"
#include "game/level/ELevelDrawData.h"
#include "game/world/EHouse.h"
#include "game/world/ETuksCam.h"
#include "game/world/PlumbBob.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/simulator/persons/cXPerson.h"

namespace InteractorModule {

const unsigned int kBlueprintModeGridShaderId = EResourceManager::CalcId("TUKS_FLOOR_GRID", true);
const unsigned int kBlueprintModeWallShaderId =
    EResourceManager::CalcId("BLUEPRINTMODE_WALL", true);
const unsigned int kBlueprintModeDoorShaderId =
    EResourceManager::CalcId("BLUEPRINTMODE_DOOR", true);
const unsigned int kBlueprintModeWindowShaderId =
    EResourceManager::CalcId("BLUEPRINTMODE_WINDOW", true);
const unsigned int kBlueprintModeDoorSweepShaderId =
    EResourceManager::CalcId("BLUEPRINTMODE_DOOR_SWEEP", true);
const EVec3 white(1.0f, 1.0f, 1.0f);

// Set by every order table callback and null until the first one. The draw code below reads the
// context from here, so it belongs inside a callback.
ERC* InteractorVisualizer::s_pERC = nullptr;

namespace {

constexpr int kVisualizerRecordSortValue = 16384;
constexpr int kVisualizerRecordOrder = -3;
// The object data field of the selected Tuk that hides the plumb bob when non-zero.
constexpr int kPlumbBobHideData = 34;
// Geometry mode of the blueprint grid quad.
constexpr unsigned int kVisualizerGridGeometryMode = 8;

// A vertex of the flat quads the blueprint view records: lit from above, white, half opaque.
EGEVert MakeFlatVertex(float x, float y, float z, float u, float v) {
  EGEVert vertex;
  vertex.m_position = EVec4(x, y, z, 1.0f);
  vertex.m_normal[0] = 0;
  vertex.m_normal[1] = 0;
  vertex.m_normal[2] = 127;
  vertex.m_normal[3] = 255;
  vertex.m_texcoord = EVec4(u, v, 0.0f, 0.0f);
  vertex.m_colour[0] = 255;
  vertex.m_colour[1] = 255;
  vertex.m_colour[2] = 255;
  vertex.m_colour[3] = 128;
  return vertex;
}

// Returns true only if the resource was available at once and went into the table. False means
// either that it was already there or that the manager returned nothing yet. A second call for an
// id still missing from the table takes and records another reference, and ReleaseAll gives back
// both. Resource must be the type the manager deals in, as the cast is unchecked.
template <class Resource, class Map>
bool AddResourceTo(EResourceManager& manager, unsigned int id, Map& table,
                   std::vector<unsigned int>& ids) {
  if (table.find(id) != table.end()) return false;
  EResource* resource = manager.AddRefAsync(id);
  // The reference is recorded whatever the manager answered: a queued load still holds one.
  ids.push_back(id);
  if (resource == nullptr) return false;
  table.insert({id, static_cast<Resource*>(resource)});
  return true;
}

// Resources that AddResourceTo could not get at once are picked up here on a later call. A null
// answer is not stored, so the manager is asked again each time until it has the resource.
template <class Resource, class Map>
Resource* GetResourceFrom(EResourceManager& manager, unsigned int id, Map& table) {
  auto it = table.find(id);
  if (it != table.end()) return it->second;
  EResource* resource = manager.GetRef(id);
  if (resource == nullptr) return nullptr;
  table.insert({id, static_cast<Resource*>(resource)});
  return static_cast<Resource*>(resource);
}

// Drops one reference per list entry, so an id recorded twice is released twice. The list ends
// empty, which makes a second call harmless.
void ReleaseAll(EResourceManager& manager, std::vector<unsigned int>& ids) {
  for (unsigned int id : ids) manager.DelRefAsync(id, EResourceManager::kDelRefNormal);
  ids.clear();
}

}  // namespace

// ---- InteractorResourceSet ----

bool InteractorResourceSet::AddModel(unsigned int id) {
  return AddResourceTo<ERModel>(_modelman, id, m_models, m_modelIds);
}

bool InteractorResourceSet::AddShader(unsigned int id) {
  return AddResourceTo<ERShader>(_shaderman, id, m_shaders, m_shaderIds);
}

ERModel* InteractorResourceSet::GetModel(unsigned int id) {
  return GetResourceFrom<ERModel>(_modelman, id, m_models);
}

ERShader* InteractorResourceSet::GetShader(unsigned int id) {
  return GetResourceFrom<ERShader>(_shaderman, id, m_shaders);
}

// Goes by the reference list and not the table, so a shader that never reached the table can be
// removed too; erasing its missing table entry does nothing. One call gives back one reference.
bool InteractorResourceSet::RemoveShader(unsigned int id) {
  auto it = std::find(m_shaderIds.begin(), m_shaderIds.end(), id);
  if (it == m_shaderIds.end()) return false;
  _shaderman.DelRefAsync(id, EResourceManager::kDelRefNormal);
  m_shaders.erase(id);
  m_shaderIds.erase(it);
  return true;
}

// The tables hold plain pointers, so they are emptied together with the references that back them.
// Pointers obtained from GetModel, GetShader or GetOrderTableData must not be used afterwards.
void InteractorResourceSet::ClearSet() {
  ReleaseAll(_modelman, m_modelIds);
  m_models.clear();
  ReleaseAll(_shaderman, m_shaderIds);
  m_shaders.clear();
  ReleaseAll(_textureman, m_textureIds);
  m_textures.clear();
  m_orderTableData.clear();
}

// Keeps a copy with its link cleared, so that the stored record does not carry along a list the
// source was part of.
void InteractorResourceSet::AddOrderTableData(const EOrderTableData& record) {
  m_orderTableData.push_back(record);
  m_orderTableData.back().next = nullptr;
}

// Returns the stored record itself, not a copy: PreDrawTool changes it in place. An index past the
// end gives null.
EOrderTableData* InteractorResourceSet::GetOrderTableData(unsigned int index) {
  return index < m_orderTableData.size() ? &m_orderTableData[index] : nullptr;
}

// ---- InteractorVisualizer ----

void InteractorVisualizer::Initialize() {
  for (EOrderTableData*& record : m_playerRecords) {
    if (record == nullptr) record = new EOrderTableData();
    record->sortGroup = kVisualizerRecordSortValue;
    record->order = kVisualizerRecordOrder;
    record->position = nullptr;
    record->modelMatrix = nullptr;
    record->lights = nullptr;
    record->instance = nullptr;
    record->userData = 0;
    record->animController = 0;
    record->callback = &InteractorOrderTableCallback;
  }
}

// Nulling each pointer lets Initialize allocate anew and makes a repeated call harmless.
void InteractorVisualizer::Shutdown() {
  for (EOrderTableData*& record : m_playerRecords) {
    delete record;
    record = nullptr;
  }
}

// Sets are keyed by the interactor's address, so a set has to be destroyed before its interactor
// is; otherwise a new interactor at the same address would be refused a set and find the old one.
InteractorResourceSet* InteractorVisualizer::CreateResourceSet(Interactor& interactor) {
  // The map's insert would overwrite an existing set: a second set is refused first.
  if (m_resourceSets.find(&interactor) != m_resourceSets.end()) return nullptr;
  return &m_resourceSets.insert({&interactor, InteractorResourceSet()}).first->second;
}

bool InteractorVisualizer::DestroyResourceSet(Interactor& interactor) {
  auto it = m_resourceSets.find(&interactor);
  if (it == m_resourceSets.end()) return false;
  it->second.ClearSet();
  m_resourceSets.erase(&interactor);
  return true;
}

InteractorResourceSet* InteractorVisualizer::GetInteractorResourceSet(Interactor* interactor) {
  if (interactor == nullptr) return nullptr;
  auto it = m_resourceSets.find(interactor);
  return it != m_resourceSets.end() ? &it->second : nullptr;
}

void InteractorVisualizer::SetupDrawCallback(EHouse* house, int playerId) {
  // Every overload inserts into the current house.
  (void)house;
  // kInteractorNone asks for whichever interactor is active for the player, not for one of a given
  // type.
  Interactor* interactor =
      InteractorManager::GetSingleton().GetPlayerInteractor(playerId, kInteractorNone);
  if (interactor != nullptr) interactor->PreDraw(*this);
}

// The record carries the player in userData and the draw state in animController: 0 for the player
// records, 1 for the tool records. The interactor is looked up by player at this moment, so if it
// changed since PreDraw, the new one draws. The context is stored before the null check, so even a
// call without a record updates it.
void InteractorVisualizer::InteractorOrderTableCallback(ELevelDrawData& drawData,
                                                        EOrderTableData* record) {
  s_pERC = drawData.GetRenderContext();
  if (record == nullptr) return;
  InteractorManager& manager = InteractorManager::GetSingleton();
  Interactor* interactor = manager.GetPlayerInteractor(int(record->userData), kInteractorNone);
  InteractorVisualizer* visualizer = InteractorManager::GetVisualizer();
  if (interactor == nullptr || visualizer == nullptr) return;
  interactor->SetDrawState(int(record->animController));
  interactor->Draw(*visualizer);
  // Drawing sets matrices, lights and shaders directly on the context, behind the back of
  // drawData. Without these calls it could take its remembered state as still current for the
  // records that follow.
  drawData.ForgetModelMatrix();
  drawData.DirtyShader();
  drawData.ForgetViewMatrix();
  drawData.ForgetLights();
}

// False means that nothing was selected, because the interactor has no set or the shader is not
// available yet; the caller then has to skip its drawing.
bool InteractorVisualizer::SelectShader(Interactor& interactor, int shaderId) {
  InteractorResourceSet* set = GetInteractorResourceSet(&interactor);
  if (set == nullptr) return false;
  ERShader* shader = set->GetShader(unsigned(shaderId));
  if (shader == nullptr) return false;
  shader->Select(s_pERC, 0);
  return true;
}

// Draws nothing while the model is not yet available. Since GetModel asks again on each call, the
// model appears by itself in a later frame.
void InteractorVisualizer::DrawResource(Interactor& interactor, int modelId, const EVec3& colour,
                                        const EMat4& matrix) {
  InteractorResourceSet* set = GetInteractorResourceSet(&interactor);
  ERModel* model = set != nullptr ? set->GetModel(unsigned(modelId)) : nullptr;
  if (model == nullptr || s_pERC == nullptr) return;
  m_lights.numDirLights = 1;
  m_lights.numPointLights = 0;
  // Without a camera the view points straight down. The quarter turn below leaves that vector as
  // it is, so the light then falls from above. With a level view along (0, 1, 0) the light
  // direction becomes (-1, 0, 0).
  EVec3 view(0.0f, 0.0f, -1.0f);
  if (const ETuksCam* camera = _globals.GetCam()) view = camera->GetTarget() - camera->GetEye();
  // A quarter turn about the vertical axis: the light comes from beside the view.
  EVec3 direction(-view.y, view.x, view.z);
  direction.Normalize();
  m_lights.dir[0].direction = direction;
  m_lights.dir[0].colour = colour;
  // The ambient share comes from the plumb bob's parameters, so tuning those also changes the
  // models drawn here.
  m_lights.ambient.colour = colour * PlumbBob::s_plumbBobParms.ambientFactor;
  // The model's own scale goes into a copy, as the caller's matrix is const and only places the
  // model.
  EMat4 model_matrix = matrix;
  model_matrix.PreScale(model->GetScale());
  s_pERC->Lights(&m_lights);
  s_pERC->ModelMatrix(&model_matrix);
  model->Draw(s_pERC);
}

// Full white ambient with no directional light shows surfaces evenly, without shading from their
// normals.
void InteractorVisualizer::SetDefaultLights() {
  m_lights.numDirLights = 0;
  m_lights.numPointLights = 0;
  m_lights.ambient.colour = white;
  if (s_pERC != nullptr) s_pERC->Lights(&m_lights);
}

void InteractorVisualizer::DrawBPVisuals(ERC* rc, Interactor& interactor) {
  DrawBPGrid(rc, interactor);
}

void InteractorVisualizer::DrawBPGrid(ERC* rc, Interactor& interactor) {
  BluePrintGrid* grid = Interactor::GetBluePrintGrid();
  if (grid == nullptr || rc == nullptr) return;
  // The quad's corners are computed in final coordinates, so a model matrix left over from earlier
  // drawing would displace them.
  rc->ModelMatrixId();
  m_lights.numDirLights = 0;
  m_lights.numPointLights = 0;
  m_lights.ambient.colour = EVec3(1.0f, 1.0f, 1.0f);
  if (s_pERC != nullptr) {
    s_pERC->EnableGeometryModes(kVisualizerGridGeometryMode);
    s_pERC->Lights(&m_lights);
  }
  if (!SelectShader(interactor, int(kBlueprintModeGridShaderId))) return;
  // The grid's two corners can come in either order. With X0 = 9 and X1 = 4, xmin is 4, xmax is 9
  // and u becomes 5, so the texture coordinate advances by one per grid unit.
  const float xmin = float(std::min(grid->GetX0(), grid->GetX1()));
  const float xmax = float(std::max(grid->GetX0(), grid->GetX1()));
  const float ymin = float(std::min(grid->GetY0(), grid->GetY1()));
  const float ymax = float(std::max(grid->GetY0(), grid->GetY1()));
  const float z = GetInsideElevatedHeightOfStory(interactor) + GetGridDrawOffset();
  float u = xmax - xmin;
  float v = ymax - ymin;
  // Only the texture coordinates are raised to at least 1; the quad keeps its real size. Equal Y0
  // and Y1 give v = 1 on a quad with no extent in y.
  if (u <= 1.0f) u = 1.0f;
  if (v <= 1.0f) v = 1.0f;
  // Strip order: the two triangles share the diagonal from (xmin, ymin) to (xmax, ymax). Swapping
  // corners would fold the quad.
  const EGEVert quad[4] = {
      MakeFlatVertex(xmax, ymin, z, u, 0.0f),
      MakeFlatVertex(xmin, ymin, z, 0.0f, 0.0f),
      MakeFlatVertex(xmax, ymax, z, u, v),
      MakeFlatVertex(xmin, ymax, z, 0.0f, v),
  };
  rc->TriStrip(quad, 4);
  grid->Draw(rc);
}

// ---- the live-mode pointer ----

bool InteractorVisualizer::CreateResources(RayInteractor& pointer) {
  InteractorResourceSet* set = CreateResourceSet(pointer);
  if (set == nullptr) return false;
  // The result is ignored because false can just mean that the model is not loaded yet.
  set->AddModel(EResourceManager::CalcId("CURSOR_BEAM", true));
  return true;
}

bool InteractorVisualizer::DestroyResources(RayInteractor& pointer) {
  return DestroyResourceSet(pointer);
}

namespace {

// The player's draw record with the interactor's cursor, in the current house's order table.
void InsertPlayerRecord(EOrderTableData* record, Interactor& interactor) {
  // The record points at the interactor's own position instead of holding a copy, so it follows
  // the cursor, and the interactor must stay alive while the record is in use.
  EHouse* house = EHouse::GetCurrentHouse();
  if (record == nullptr || house == nullptr) return;
  record->userData = uintptr_t(interactor.GetPlayerId());
  record->position = &interactor.GetPos();
  house->InsertHouseObject(record);
}

}  // namespace

// The colour is set before the checks, so it is up to date even when the bob is not drawn. Drawing
// needs a selected Tuk that is in the world and whose hide field is zero. With notInSocialShot
// true, the bob also disappears while the camera director is in its player-controlled social mode;
// with false that mode is not looked at.
void InteractorVisualizer::DrawPlumbBob(bool notInSocialShot) {
  PlumbBob* plumbBob = PlumbBob::GetPlumbob();
  if (plumbBob == nullptr) return;
  plumbBob->SetPlayerColor();
  const cXPerson* tuk = _globals.GetSelectedPerson();
  ERC* rc = s_pERC;
  if (tuk == nullptr || rc == nullptr || !tuk->IsInWorld() || tuk->GetData(kPlumbBobHideData) != 0)
    return;
  const CameraDirector* director = _globals.GetCameraDirector();
  if (notInSocialShot && director != nullptr && director->IsInSocialModePlayerControlledCameraMode())
    return;
  plumbBob->Draw(rc);
}

void InteractorVisualizer::PreDraw(RayInteractor& pointer) {
  InsertPlayerRecord(GetPlayerRecord(pointer.GetPlayerId()), pointer);
}

void InteractorVisualizer::Draw(RayInteractor& pointer) {
  (void)pointer;
  DrawPlumbBob(true);
}

void InteractorVisualizer::PreDraw(DirectInteractor& direct) {
  InsertPlayerRecord(GetPlayerRecord(direct.GetPlayerId()), direct);
}

void InteractorVisualizer::Draw(DirectInteractor& direct) {
  (void)direct;
  DrawPlumbBob(true);
}

// ---- The build/buy tools ----

namespace {

constexpr int kToolRecordSortValue = 4096;
// Reaches the tool through the callback's SetDrawState. The object manipulator draws nothing in
// state 0, so its record must carry a non-zero value.
constexpr int kToolDrawState = 1;
const char* const kCursorShadowModel = "CURSOR_DIAMOND_SHADOW";
// Where the records of the tools without a cursor model point until their first PreDraw.
const EVec3 kNowhere(-1000.0f, -1000.0f, -1000.0f);

}  // namespace

// Needs the tool's resource set to exist already. The record is the first one added to a new set,
// which is why PreDrawTool finds it at index 0. Only the address of the position is kept, so it
// must outlive the record.
bool InteractorVisualizer::CreateToolRecord(Interactor& tool, const EVec3* position) {
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  if (set == nullptr) return false;
  EOrderTableData record;
  record.SetDefaults();
  record.sortGroup = kToolRecordSortValue;
  record.callback = &InteractorOrderTableCallback;
  record.userData = uintptr_t(tool.GetPlayerId());
  record.position = position;
  record.animController = kToolDrawState;
  set->AddOrderTableData(record);
  return true;
}

// With pointAtTool the record is moved from its placeholder position to the tool's own. The object
// manipulator passes false because its record has pointed at the tool since creation. The player
// is written each time, in case the tool's player id changed after the record was made.
void InteractorVisualizer::PreDrawTool(Interactor& tool, bool pointAtTool) {
  InteractorResourceSet* set = GetInteractorResourceSet(&tool);
  EOrderTableData* record = set != nullptr ? set->GetOrderTableData(0) : nullptr;
  EHouse* house = EHouse::GetCurrentHouse();
  if (record == nullptr || house == nullptr) return;
  record->userData = uintptr_t(tool.GetPlayerId());
  if (pointAtTool) record->position = &tool.GetPos();
  house->InsertHouseObject(record);
}

// A tool that is not a BlueprintInteractor fails the cast and draws nothing.
void InteractorVisualizer::DrawGridOnly(Interactor& tool) {
  BlueprintInteractor* builder = dynamic_cast<BlueprintInteractor*>(&tool);
  if (builder != nullptr && builder->IsGridShowing()) DrawBPVisuals(s_pERC, tool);
}

bool InteractorVisualizer::CreateResources(ObjectManipulator& tool) {
  InteractorResourceSet* set = CreateResourceSet(tool);
  if (set == nullptr) return false;
  set->AddModel(EResourceManager::CalcId(kCursorShadowModel, true));
  // Requested up front so that loading can start before the first draw. As above, the results are
  // ignored, since false does not mean failure.
  for (const unsigned int shader : {kBlueprintModeGridShaderId, kBlueprintModeWallShaderId,
                                    kBlueprintModeDoorShaderId, kBlueprintModeWindowShaderId,
                                    kBlueprintModeDoorSweepShaderId}) {
    set->AddShader(shader);
  }
  return CreateToolRecord(tool, &tool.GetPos());
}

bool InteractorVisualizer::DestroyResources(ObjectManipulator& tool) {
  return DestroyResourceSet(tool);
}

void InteractorVisualizer::PreDraw(ObjectManipulator& tool) { PreDrawTool(tool, false); }

// The grid and the shadow are decided separately: the grid follows the tool's grid flag, while the
// shadow needs both blueprint mode and the enabled cursor model.
void InteractorVisualizer::Draw(ObjectManipulator& tool) {
  if (tool.GetDrawState() == 0) return;
  DrawGridOnly(tool);
  if (!BlueprintInteractor::GetIsBlueprintModeEnabled() || !tool.GetIsCursorModelEnabled()) return;
  EMat4 matrix;
  matrix.Id();
  const EVec3& snapped = tool.GetSnappedPos();
  // Only x and y come from the snapped position. The height is computed just as for the grid quad,
  // so the shadow lies in the grid's plane even if the cursor is held higher.
  matrix.Translate(snapped.x, snapped.y, GetInsideElevatedHeightOfStory(tool) + GetGridDrawOffset());
  DrawResource(tool, int(EResourceManager::CalcId(kCursorShadowModel, true)),
               _gd.GetPlayer().GetInteractorColor(), matrix);
}

bool InteractorVisualizer::CreateResources(ShellPreviewManipulator& tool) {
  // If a set already exists, the right-hand side is not evaluated, so the old set does not gain a
  // second record. No shader is requested here; the grid shader enters the set through GetShader
  // when the grid is first drawn.
  return CreateResourceSet(tool) != nullptr && CreateToolRecord(tool, &kNowhere);
}

bool InteractorVisualizer::DestroyResources(ShellPreviewManipulator& tool) {
  return DestroyResourceSet(tool);
}

void InteractorVisualizer::PreDraw(ShellPreviewManipulator& tool) { PreDrawTool(tool, true); }

void InteractorVisualizer::Draw(ShellPreviewManipulator& tool) { DrawGridOnly(tool); }

bool InteractorVisualizer::CreateResources(BuildBuyDefaultManipulator& tool) {
  // Same arrangement as for the shell preview: the record waits at kNowhere until PreDraw points
  // it at the tool.
  return CreateResourceSet(tool) != nullptr && CreateToolRecord(tool, &kNowhere);
}

bool InteractorVisualizer::DestroyResources(BuildBuyDefaultManipulator& tool) {
  return DestroyResourceSet(tool);
}

void InteractorVisualizer::PreDraw(BuildBuyDefaultManipulator& tool) { PreDrawTool(tool, true); }

void InteractorVisualizer::Draw(BuildBuyDefaultManipulator& tool) { DrawGridOnly(tool); }

}  // namespace InteractorModule
