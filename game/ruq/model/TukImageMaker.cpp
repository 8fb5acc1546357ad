/*
 * Picks the skeleton, idle pose and camera for a person's picture by species, gathers the
 * character model's parts to draw and hands them, posed, to TukRenderer. SetImageModels fills
 * m_imageModels from the held model, PoseCharacter computes the node matrices in m_controller, and
 * RenderCharacter draws from both. So the parts must be chosen and the pose computed before
 * rendering. The model pointers are only borrowed: they are set to null here, not deleted.
 */
#include "game/ruq/model/TukImageMaker.h"

#include "base/EMat4.h"
#include "engine/graphics/ERC.h"
#include "engine/resource/EResourceManager.h"
#include "game/level/EIStaticModel.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "game/world/instances/TukRenderer.h"

namespace {

bool ImageMakerIsChild(Character::eSpecies species) {
  return species == Character::kChildMale || species == Character::kChildFemale;
}

}  // namespace

uint32_t TukImageMaker::DefaultAnimID(Character::eSpecies species) {
  // Both ids are worked out on the first call, whichever species is asked for, and kept for later
  // calls.
  static const uint32_t adult = EResourceManager::CalcId("A_IDLE_NEUTRAL_LOOP_1", true);
  static const uint32_t child = EResourceManager::CalcId("C_IDLE_NEUTRAL_LOOP_1", true);
  return ImageMakerIsChild(species) ? child : adult;
}

uint32_t TukImageMaker::SkeletonID(Character::eSpecies species) {
  static const uint32_t adult = EResourceManager::CalcId("AURIG_CONSOLE", true);
  static const uint32_t child = EResourceManager::CalcId("CURIG_CONSOLE", true);
  return ImageMakerIsChild(species) ? child : adult;
}

TukImageMaker::TukImageMaker(TukModelPVN6* model) {
  // Init must come first because it sets m_model to null; the other way round the given model
  // would be lost.
  Init();
  m_model = model;
}

TukImageMaker::~TukImageMaker() { Shutdown(); }

bool TukImageMaker::Init() {
  SetToDefaultValues();
  return true;
}

void TukImageMaker::SetToDefaultValues() {
  // An adult species sets only the species and the pose, so the camera is written in full below.
  // This also clears away a child's camera left by an earlier SetSpecies.
  SetSpecies(Character::kAdultFemale);
  m_skinShader = nullptr;
  m_width = 64;
  m_height = 64;
  m_depth = kDefaultImageDepth;
  m_sepia = false;
  m_model = nullptr;
  for (const EIStaticModel*& model : m_imageModels) model = nullptr;
  m_poseAnimation = DefaultAnimID(m_species);
  m_cameraPosition = kDefaultCameraPos;
  m_cameraTarget = kDefaultCameraTarget;
  m_cameraUp = kDefaultCameraUp;
  m_fieldOfView = kDefaultFieldOfView;
  m_lights = ELights();
  m_lights.ambient.colour = kDefaultLightAmbientColor;
  m_lights.numDirLights = 3;
  for (int i = 0; i < 3; ++i) {
    m_lights.dir[i].colour = kDefaultDirLightColor[i];
    // Normalize works in place, so it is given a copy and the default stays unchanged.
    EVec3 direction = kDefaultDirLightDir[i];
    direction.Normalize();
    m_lights.dir[i].direction = direction;
  }
}

void TukImageMaker::Shutdown() {
  DropBackground();
  for (const EIStaticModel*& model : m_imageModels) model = nullptr;
}

void TukImageMaker::Reset() {
  Shutdown();
  Init();
  SetToDefaultValues();
}

void TukImageMaker::SetSpecies(Character::eSpecies species) {
  m_species = species;
  m_poseAnimation = DefaultAnimID(species);
  // Only the children move the camera; the others leave it as it is.
  if (ImageMakerIsChild(species)) {
    m_cameraPosition = kChildCameraPos;
    m_cameraTarget = kChildCameraTarget;
    m_cameraUp = kChildCameraUp;
    m_fieldOfView = kChildFieldOfView;
  }
}

void TukImageMaker::SetModel(Character::eBodyPart bodyPart, const EIStaticModel* model) {
  // Valid slots are 0 to 24; other parts are ignored. A null model empties its slot.
  if (bodyPart < 0 || bodyPart >= kImageModels) return;
  m_imageModels[bodyPart] = model;
}

// Slots of parts outside the set keep what they held, so choosing a second set adds to the first.
void TukImageMaker::SetImageModels(int set) {
  if (m_model == nullptr) return;
  Character::eBodyPart parts[kImageModels];
  unsigned int count = 0;
  m_model->GetImageModels(set, parts, count);
  for (unsigned int i = 0; i < count && i < unsigned(kImageModels); ++i)
    SetModel(parts[i], m_model->GetModelPart(parts[i]));
}

void TukImageMaker::PoseCharacter(ERC* rc) {
  m_controller.Init(this, SkeletonID(m_species), kAnimatedPortrait, 0);
  m_controller.SetTrackAnim(kTrackFlagDefault, m_poseAnimation, -1, -1.0f, nullptr);
  m_controller.SetModelScaler(1.0f / 4096.0f);
  // The identity placement, evaluated now whatever frame the controller last computed.
  EMat4 placement;
  EAnimController::CalcOrientMatrix(EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 0.0f),
                                    EVec3(1.0f, 1.0f, 1.0f), placement);
  m_controller.ClearLastComputeFrame();
  m_controller.Compute(placement);
  m_controller.ClearLastComputeFrame();
  // Without a render context the pose is still computed; only the matrix upload is skipped.
  if (rc != nullptr && m_controller.GetNodeMatrices() != nullptr &&
      m_controller.GetNodeCount() > 0)
    rc->ModelMatrixList(m_controller.GetNodeMatrices(), m_controller.GetNodeCount());
}

void TukImageMaker::RenderCharacter(ERC* rc) {
  if (m_model == nullptr || rc == nullptr) return;
  EMat4* matrices = m_controller.GetNodeMatrices();
  const int count = m_controller.GetNodeCount();
  // The count is tested while signed, since a negative one would become huge in the unsigned cast
  // below.
  if (matrices == nullptr || count <= 0) return;
  TukRenderer::Render(rc, m_model, m_imageModels, m_controller, m_skinShader, matrices,
                      unsigned(count));
}
