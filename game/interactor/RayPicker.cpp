/*
 * Finds what lies under the cursor in two separate ways. For objects and Tuks, each candidate is
 * drawn into an offscreen surface in a green that encodes its index; the surface is copied to a
 * texture, one texel is read back and its green is turned into an index again. For walls, a ray
 * from the window's look position is tested against bounding boxes and the one with the smallest
 * exit distance wins. The offscreen surface and its texture are kept between calls and belong to
 * the graphics device they were made on, so a change of device discards both.
 */
#include "game/interactor/RayPicker.h"

#include <cmath>

#include "base/ByteOrder.h"
#include "base/EBound3.h"
#include "base/EVec2.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/ELights.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ERenderSurface.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/EWindow.h"
#include "engine/utility/TextureUtils.h"
#include "game/app/EGlobal.h"
#include "game/level/ERLevel.h"
#include "game/world/EHouse.h"
#include "game/world/EIWallPart.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/ETuksCam.h"
#include "game/world/instances/ETuk.h"
#include "game/world/instances/ITuksObjectModel.h"

namespace InteractorModule {

namespace {

// Direction components smaller than this count as parallel to the slab, which keeps the divisions
// in IntersectRayAABB away from zero.
constexpr float kRayParallelLimit = 0.0001f;
// Start value of the nearest-hit searches. A hit must be strictly nearer to replace it, so a
// direction with no usable axis, for which IntersectRayAABB hands back this very value, is never
// chosen as the closest.
constexpr float kRayFarthest = 3.40282e+38f;

// A wall this thick is a thin wall that widening makes easier to hit.
constexpr float kThinWallWidth = 1.0f;
constexpr float kThinWallGrowth = 1.0f;

// A hit counts when it lies beyond the camera's near plane.
bool IsCountingDistance(float t, const ETuksCam& cam) {
  // Here t is where the ray leaves a box, so a box around the camera still counts when its far
  // side is beyond the near plane. The test against zero matters only if the near plane is
  // negative.
  return t != 0.0f && t > cam.GetNearPlane();
}

// The pick image's background: green 0 never resolves to a candidate.
const EVec4 kPickBackground(0.0f, 0.0f, 0.75f, 1.0f);
// A building shell is drawn with this red, everything else with none.
constexpr float kShellRed = 0.75f;
// Fainter candidates are left out of the image.
constexpr float kPickMinAlpha = 0.3f;
// Raster bits switched off while the image is drawn and on again afterwards.
constexpr unsigned int kPickRasterMode = 0x800;
constexpr uint32_t kPickGeometryLighting = 0x8;
const char kPickImageName[] = "*Picker_Image*";

// A Tuk whose body the image shows: its model loaded and posed (its controller has node
// matrices), no change of clothes under way (the body is being rebuilt) and the body not hidden.
ETuk* PickableTuk(ITukInstance* candidate) {
  auto* tuk = dynamic_cast<ETuk*>(candidate);
  if (tuk == nullptr || !tuk->GetIsModelLoaded() || tuk->GetIsChangingOutfit() ||
      tuk->GetTukIsHidden() || tuk->GetTukModel() == nullptr || tuk->GetPerson() == nullptr)
    return nullptr;
  const EAnimController& controller = tuk->GetPerson()->GetAnimController();
  if (controller.GetNodeMatrices() == nullptr || controller.GetNodeCount() <= 0) return nullptr;
  return tuk;
}

}  // namespace

ScopedRenderStateGuard::ScopedRenderStateGuard(ERC* rc) : m_rc(rc) {
  if (m_rc != nullptr) m_rc->SaveState();
}

// Clearing m_rc after the restore makes a second call do nothing, so one SaveState is never
// answered by two restores.
void ScopedRenderStateGuard::Reset() {
  if (m_rc == nullptr) return;
  m_rc->RestoreState();
  m_rc = nullptr;
}

// Cuts the ray down to the stretch lying between the box's two planes on all three axes; an empty
// stretch is a miss. The results describe the exit, not the entry: from the origin along (1, 0,
// 0), a box with x from 2 to 4 around the axis gives tNear 2 and tFar 4, so t is 4 and the point
// is (4, 0, 0). On a miss t and point are left untouched.
bool RayPicker::IntersectRayAABB(EVec3 origin, const EVec3& direction, const EBound3& box, float& t,
                                 EVec3& point) {
  float tNear = -kRayFarthest;
  float tFar = kRayFarthest;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(direction[axis]) < kRayParallelLimit) {
      // A parallel ray never crosses these two planes, so it can hit only if it already starts
      // between them; starting exactly on a face counts as inside.
      if (origin[axis] < box.min[axis] || origin[axis] > box.max[axis]) return false;
      continue;
    }
    float t1 = (box.min[axis] - origin[axis]) / direction[axis];
    float t2 = (box.max[axis] - origin[axis]) / direction[axis];
    // A negative direction component meets the max plane first, so the two are put in order before
    // narrowing the stretch.
    if (t1 > t2) {
      const float swap = t1;
      t1 = t2;
      t2 = swap;
    }
    if (t1 > tNear) tNear = t1;
    if (t2 < tFar) tFar = t2;
    // A negative tFar means the box lies wholly behind the origin. An origin inside the box
    // passes, with a negative tNear.
    if (tFar < 0.0f || tNear > tFar) return false;
  }
  t = tFar;
  point = origin + direction * tFar;
  return true;
}

// Entries are multiples of 8 starting at 8 for index 0, so no candidate gets the 0 that stands for
// the background.
uint16_t RayPicker::GetIdentifierColorEntry(int k) { return uint16_t(((k + 1) * 8) & 0xFFF8); }

// The entry is divided by 255 so that an eight-bit channel stores it unchanged: candidate 4 gives
// 40 / 255. Indices beyond the last entry share its colour, and ResolveIdentifierGreen answers
// with the first index that has it.
float RayPicker::GetIdentifierGreen(int candidate) {
  const int k = candidate < kIdentifierColorCount - 1 ? candidate : kIdentifierColorCount - 1;
  return float(GetIdentifierColorEntry(k)) / 255.0f;
}

// Inverse of GetIdentifierGreen, and the two must change together. Each entry accepts a band of
// values because the image may lose precision: a five-bit green of 2 decodes to 2 * 255 >> 5 = 15,
// one short of candidate 1's entry of 16. Returns -1 when the green belongs to no candidate.
int RayPicker::ResolveIdentifierGreen(uint8_t green, int candidateCount) {
  if (green == 0) return -1;
  for (int k = 0; k <= candidateCount; ++k) {
    const int entry =
        GetIdentifierColorEntry(k < kIdentifierColorCount - 1 ? k : kIdentifierColorCount - 1);
    if (entry - kIdentifierTolerance <= green && green < entry + kIdentifierTolerance) {
      return k < candidateCount ? k : -1;
    }
  }
  return -1;
}

// Scales a screen pixel to the pick image's size: with an image half as wide as the screen, x =
// 300 becomes texel 150. Only the left and top are limited, to m_sampleRadius; a position past the
// right or bottom is caught by the range check in GetColorFromFrameBuffer.
void RayPicker::GetSampleTexel(int x, int y, int& texelX, int& texelY) const {
  const int px = int(float(m_imageWidth) * (float(x) / m_screenWidth));
  const int py = int(float(m_imageHeight) * (float(y) / m_screenHeight));
  texelX = px > m_sampleRadius ? px : m_sampleRadius;
  texelY = py > m_sampleRadius ? py : m_sampleRadius;
}

void RayPicker::GetColorFromFrameBuffer(ETexture* texture, int x, int y,
                                        unsigned char* rgba) const {
  // Zeroed before anything can fail, so every unreadable texel reports green 0, which resolves to
  // no candidate.
  rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
  if (x < 0 || x >= m_imageWidth || y < 0 || y >= m_imageHeight || texture == nullptr) return;
  const int bytesPerTexel = texture->GetBitsPerImagePixel() == 16 ? 2 : 4;
  int pitch = 0;
  int rows = 0;
  // Read access; the caller has made the image linear.
  texture->UpdateBegin(ETextureUpdateType(1));
  const auto* pixels = static_cast<const uint8_t*>(texture->UpdateMipLevel(0, pitch, rows));
  // A texture smaller than the image reads as zero where it has no texel.
  if (pixels != nullptr && y < rows && (x + 1) * bytesPerTexel <= pitch) {
    // The pitch is in bytes while x counts texels, hence the different factors. Texels are stored
    // big-endian, so they go through the LoadBE helpers.
    const uint8_t* texel = pixels + size_t(y) * size_t(pitch) + size_t(x) * bytesPerTexel;
    if (bytesPerTexel == 4) {
      TextureUtils::ColorToArray32(LoadBE32(texel), rgba);
    } else {
      // The top bit selects the layout of a 16-bit texel: set, it holds five bits per colour and
      // is opaque; clear, it holds three bits of alpha and four per colour. The shifts scale to
      // slightly less than full range, so a five-bit 31 becomes 247 and a four-bit 15 becomes 239.
      const unsigned v = LoadBE16(texel);
      if (v & 0x8000u) {
        rgba[0] = uint8_t(((v >> 10) & 31u) * 255u >> 5);
        rgba[1] = uint8_t(((v >> 5) & 31u) * 255u >> 5);
        rgba[2] = uint8_t((v & 31u) * 255u >> 5);
        rgba[3] = 255;
      } else {
        rgba[0] = uint8_t(((v >> 8) & 15u) * 255u >> 4);
        rgba[1] = uint8_t(((v >> 4) & 15u) * 255u >> 4);
        rgba[2] = uint8_t((v & 15u) * 255u >> 4);
        rgba[3] = uint8_t(((v >> 12) & 7u) * 255u >> 3);
      }
    }
  }
  // Closes the UpdateBegin above on every path, including the one where no pixels were returned.
  texture->UpdateEnd();
}

// Both pointers are forgotten even when nothing is destroyed, so the next pick creates them again
// on the current device.
void RayPicker::ReleasePickImage() {
  // A device that is no longer the game's took its objects with it.
  if (m_device != nullptr && m_device == _pGfx) {
    if (m_surface != nullptr) _pGfx->Destroy(m_surface);
    if (m_image != nullptr) _pGfx->Destroy(m_image);
  }
  m_surface = nullptr;
  m_image = nullptr;
  m_device = nullptr;
}

// Points the given window at the pick surface and selects it, creating the surface on first use.
// The window stays redirected, so the caller has to put its own surface back. Returns null without
// touching the window when there is no device or the surface cannot be made.
ERenderSurface* RayPicker::InitWindow(E3DWindow& window, ERC* rc) {
  if (_pGfx == nullptr) return nullptr;
  if (m_device != _pGfx) ReleasePickImage();
  if (m_surface == nullptr) {
    ERenderSurfaceDef def;
    def.m_width = m_imageWidth;
    def.m_height = m_imageHeight;
    def.m_backgroundColour = EVec3(kPickBackground.x, kPickBackground.y, kPickBackground.z);
    def.m_flags = m_imageDepth != 16 ? 1u : 0u;
    m_surface = _pGfx->CreateRenderSurface(def);
    if (m_surface == nullptr) return nullptr;
    // Recorded only once the surface exists. It also covers m_image, which is created later on the
    // same device, so ReleasePickImage knows whether both may still be destroyed.
    m_device = _pGfx;
  }
  window.SetRenderSurface(m_surface, EWindow::kDefaultSurfaceMode);
  window.Select(rc);
  return m_surface;
}

// Draws the candidates, reads the texel under the pixel (x, y) and appends the candidate found
// there to picked. The list is not cleared, so results of several calls add up, and any failure on
// the way leaves it as it was.
void RayPicker::CreateImageMultiSampled(const std::vector<ITukInstance*>& candidates, int x, int y,
                                        const std::vector<EInstance*>& architecture,
                                        std::vector<ITukInstance*>& picked) {
  (void)architecture;
  E3DWindow* window = _globals.GetWin();
  if (window == nullptr || _pGfx == nullptr) return;
  // The game's window draws into the pick image only while it is made: its own surface and the
  // frame's current windows come back afterwards.
  struct WindowKept {
    E3DWindow* window;
    ERenderSurface* surface;
    int mode;
    // Taken when the struct is created, before InitWindow selects the window and changes the
    // current ones.
    EWindow* current = EWindow::m_pCurrentWindow;
    E3DWindow* current3D = EWindow::m_pCurrent3DWindow;
    // Runs on every return below, so an early exit also gives the window its surface back.
    ~WindowKept() {
      window->SetRenderSurface(surface, mode);
      EWindow::m_pCurrentWindow = current;
      EWindow::m_pCurrent3DWindow = current3D;
    }
  } kept{window, window->GetRenderSurface(), window->GetSurfaceMode()};
  ERC* rc = _pGfx->Open(kRCImmediate);
  if (rc == nullptr) return;
  ERenderSurface* surface = nullptr;
  {
    ScopedRenderStateGuard guard(rc);
    surface = InitWindow(*window, rc);
    if (surface == nullptr) {
      // Restored by hand because the guard's scope ends only after the Close below, when the
      // context is no longer open.
      guard.Reset();
      _pGfx->Close(rc);
      return;
    }
    rc->DisableRasterModes(kPickRasterMode, 0);
    if (ERShader* shader = _globals.GetWhiteLineShader()) shader->Select(rc, 0);
    EMaterial material;
    rc->Material(&material);
    rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
             kPickBackground, 0.0f);
    rc->Rect(EVec2(1.01f, 1.01f), EVec2(-0.01f, -0.01f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
             kPickBackground, 0.0f);
    // Depth is cleared and tested so that the colour left in a pixel is that of the candidate
    // showing in front, not of the one drawn last.
    rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    rc->ZTest(true, 2, 0, 0);
    rc->EnableGeometryModes(kPickGeometryLighting);
    // The index k is the identity that the colour carries, so a skipped candidate keeps its number
    // and the others are not renumbered.
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      ITukInstance* candidate = candidates[k];
      auto* model = dynamic_cast<ITuksObjectModel*>(candidate);
      // A Tuk is drawn with its body in its pose, so that it is picked where it shows.
      ETuk* tuk = model == nullptr ? PickableTuk(candidate) : nullptr;
      if (model != nullptr ? !model->HasModel() : tuk == nullptr) continue;
      if ((candidate->GetVisFlags() & 1u) != 0 || candidate->IsHidden()) continue;
      if (candidate->GetInstAlpha() < kPickMinAlpha) continue;
      // A Tuk's body gives the context its pose's node matrices as it draws.
      if (model != nullptr) {
        EAnimController* controller = model->GetAnimController();
        EMat4* nodes = controller != nullptr ? controller->GetNodeMatrices() : nullptr;
        const int nodeCount = controller != nullptr ? controller->GetNodeCount() : 0;
        // A model whose display lists pick their own matrices takes the controller's nodes.
        if (nodes != nullptr && nodeCount > 0 && model->GetModel()->AreMatsInDLs()) {
          rc->ModelMatrixList(nodes, nodeCount);
        } else {
          rc->ModelMatrices(&model->GetDrawMatrix(), 1);
        }
      }
      // Only the ambient light, in the candidate's identifier colour, reaches the model.
      ELights lights;
      cXObject* object = candidate->GetXOb();
      // Only green is read back to find the candidate; the red of a shell plays no part in the
      // lookup. Candidate 1 is drawn with a green of 16 / 255.
      lights.ambient.colour = EVec3(object != nullptr && object->IsShell() ? kShellRed : 0.0f,
                                    GetIdentifierGreen(int(k)), 0.0f);
      rc->Lights(&lights);
      candidate->DrawGeometry(rc);
    }
    rc->DisableGeometryModes(kPickGeometryLighting);
    // The surface's picture goes to its texture when drawing leaves it.
    rc->RenderSurface(nullptr, 0);
    rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    rc->EnableRasterModes(kPickRasterMode, 0);
  }
  // The drawing is closed and flushed before the surface is copied, so that the copy contains it.
  _pGfx->Close(rc);
  _pGfx->Flush();

  // Made once and then reused like the surface. Its bit depth decides which decoding branch
  // GetColorFromFrameBuffer takes.
  if (m_image == nullptr) {
    ETextureDef def;
    def.m_width = m_imageWidth;
    def.m_height = m_imageHeight;
    def.m_name = kPickImageName;
    def.m_flags = ETextureDef::kSwizzled;
    def.m_bitsPerImagePixel = m_imageDepth == 16 ? 16 : 32;
    def.m_imageFormat = m_imageDepth == 16 ? 0x82 : 1;
    m_image = _pGfx->CreateTexture(def, false);
  }
  if (m_image == nullptr || !surface->CopyToTexture(m_image)) return;
  int texelX = 0;
  int texelY = 0;
  GetSampleTexel(x, y, texelX, texelY);
  unsigned char rgba[4];
  // The texture is created swizzled but read row by row, so it has to be prepared before the read
  // and handed to PostUpdateEnd with the same result afterwards.
  const bool prepared = TextureUtils::PrepareTextureForUpdateBegin(m_image);
  GetColorFromFrameBuffer(m_image, texelX, texelY, rgba);
  TextureUtils::PostUpdateEnd(m_image, prepared);
  const int k = ResolveIdentifierGreen(rgba[1], int(candidates.size()));
  if (k < 0) return;
  ITukInstance* chosen = candidates[std::size_t(k)];
  // Keeps picked free of repeats when several calls hit the same candidate.
  for (ITukInstance* already : picked)
    if (already == chosen) return;
  picked.push_back(chosen);
}

// Turns the pixel into fractions of the screen and then into a ray direction for the overload
// below. Without a ray, distance and hits stay unchanged.
EInstance* RayPicker::FindClosestArchitectureHit(ETuksCam* cam, unsigned x, unsigned y, int story,
                                                 float& distance, std::vector<EInstance*>& hits,
                                                 bool widen) const {
  const EVec2 screen(float(x) / m_screenWidth, float(y) / m_screenHeight);
  EVec3 direction(0.0f, 0.0f, 0.0f);
  // A pixel outside the window's viewport has no ray: nothing lies under it.
  if (!_globals.TransformToWorld(screen, direction)) return nullptr;
  return FindClosestArchitectureHit(cam, direction, story, distance, hits, widen);
}

// Goes through the current level's visible instances and returns the standing, unhidden wall of
// the given story whose box the ray leaves first. Null means no such wall, and distance then keeps
// the caller's value. Without widening, hits receives each wall that was nearest so far: exits at
// 9, 5 and 7 add the first two, and the second is returned.
EInstance* RayPicker::FindClosestArchitectureHit(ETuksCam* cam, const EVec3& direction, int story,
                                                 float& distance, std::vector<EInstance*>& hits,
                                                 bool widen) const {
  const E3DWindow* win = _globals.GetWin();
  const EHouse* house = _globals.GetCurHouse();
  const ERLevel* level = house != nullptr ? house->GetCurrentERLevel() : nullptr;
  if (win == nullptr || cam == nullptr || level == nullptr) return nullptr;
  const bool widening = m_multisampling && widen;
  float best = kRayFarthest;
  EInstance* result = nullptr;
  const unsigned count = level->GetNumVisibleInstances();
  for (unsigned i = 0; i < count; ++i) {
    EInstance* instance = level->GetVisInstance(i);
    if (instance == nullptr || !instance->IsWall() || instance->IsShadow()) continue;
    // The cast is unchecked and relies on the IsWall test just before it.
    const EIWallPart* wall = static_cast<const EIWallPart*>(instance);
    CTilePt tile;
    wall->GetPoint(tile, false);
    if (tile.GetLevel() != story || wall->IsCollisionWallOnly()) continue;
    EBound3 box = instance->GetBounds();
    if (widening) {
      // The box is a copy, so the instance keeps its real bounds. A wall with x from 4 to 5 is
      // tested as 3 to 6. The comparison is exact and x is tried first, so a box of width 1 both
      // ways grows only along x.
      if (box.max.x - box.min.x == kThinWallWidth) {
        box.min.x -= kThinWallGrowth;
        box.max.x += kThinWallGrowth;
      } else if (box.max.y - box.min.y == kThinWallWidth) {
        box.min.y -= kThinWallGrowth;
        box.max.y += kThinWallGrowth;
      }
    }
    float t = 0.0f;
    EVec3 point(0.0f, 0.0f, 0.0f);
    if (!IntersectRayAABB(win->GetLookPos(), direction, box, t, point)) continue;
    if (!IsCountingDistance(t, *cam) || instance->IsHidden() || wall->IsDown()) continue;
    // With widening every counting wall is listed, and one that is also the nearest so far is
    // added again below, so readers of hits must accept repeats.
    if (widening) hits.push_back(instance);
    if (t < best) {
      best = t;
      distance = t;
      result = instance;
      hits.push_back(instance);
    }
  }
  return result;
}

// Picks the closest from a given list by the instances' real, unwidened bounds, so it can narrow
// down a list gathered with widening. It does not check story, visibility or whether a wall is
// down; the list must already be filtered for that. The point is where the ray leaves the box.
// With no hit, distance and point keep their old values.
EInstance* RayPicker::FindClosestBasedOnBBox(const std::vector<EInstance*>& instances,
                                             ETuksCam* cam, const EVec3& direction, float& distance,
                                             EVec3& point) const {
  const E3DWindow* win = _globals.GetWin();
  if (win == nullptr || cam == nullptr) return nullptr;
  float best = kRayFarthest;
  EInstance* result = nullptr;
  for (EInstance* instance : instances) {
    if (instance == nullptr) continue;
    float t = 0.0f;
    EVec3 exit(0.0f, 0.0f, 0.0f);
    if (!IntersectRayAABB(win->GetLookPos(), direction, instance->GetBounds(), t, exit)) continue;
    // The strict comparison keeps the first of equally distant instances and makes repeated
    // entries harmless.
    if (!IsCountingDistance(t, *cam) || !(t < best)) continue;
    best = t;
    distance = t;
    point = exit;
    result = instance;
  }
  return result;
}

}  // namespace InteractorModule
