// The level's shadow map: a projected texture shadow of the selected person only. Once a frame,
// before the scene, the shadow casters are drawn from a light 1000 units up the shadow light's
// direction from the person and the frame buffer is copied into the shadow texture; the main draw
// then lays that texture over the level geometry and the shadow receivers through a projective
// texture matrix.
#include <algorithm>
#include <cmath>

#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/EResourceManager.h"
#include "game/level/EIStaticModel.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/ERLevel.h"
#include "game/level/WorldLighting.h"

namespace {

// Subtracted from the light direction's z before it is normalised again, which makes the light
// steeper and the shadows shorter.
constexpr float kShadowLightLift = 0.4f;
constexpr float kShadowLightDistance = 1000.0f;
// A squared distance: 1e6 is 1000 times 1000, the square of kShadowLightDistance. Change the two
// together, or receivers will be cut off at a distance other than that of the focus.
constexpr float kShadowReceiverDistance = 1e6f;
// Over the 2 in ShadowFindProjPlane's divisor this gives 0.95, so the focus sphere fills 95
// percent of the shadow window and leaves a margin at the edge.
constexpr float kShadowProjectionFactor = 1.9f;
constexpr float kShadowPlaneOffset = -2.0f;
constexpr uint32_t kShadowGeometryModes = 0x4004;
constexpr uint32_t kShadowLightingGeometryMode = 0x8;
constexpr uint32_t kShadowRasterModes = 0x50;

// The shadow light's direction of the level's world lighting (straight down without one).
EVec3 ShadowLightDirection(const WorldLighting* lighting) {
  if (lighting == nullptr) return EVec3(0.0f, 0.0f, -1.0f);
  // The cast is needed because GetShadowLight is not a const method.
  return const_cast<WorldLighting*>(lighting)->GetShadowLight()->GetDir();
}

}  // namespace

// Returns the projection scale that fits the sphere into the window. r / d is the sine of the half
// angle the sphere fills from the light, and the root is its cosine. With d 1000, r 100 and factor
// 1.9 it is 1.9 * 1000 * 0.995 / 200, about 9.45. The radius must be above zero and below the
// distance.
float ShadowFindProjPlane(const EBoundSphere& sphere, const EVec3& lightPosition, float factor) {
  const float d = (sphere.centre - lightPosition).Mag();
  const float r = sphere.radius;
  const float ratio = r / d;
  return factor * d * std::sqrt(1.0f - ratio * ratio) / (2.0f * r);
}

// Builds the matrix that takes a world position to shadow texture coordinates: project from the
// eye onto a plane, move to the plane's origin, turn into its axes, scale, and shift to the middle
// of the texture. The direction must have unit length and up must be perpendicular to it. Vector *
// vector is the dot product here, and vector / vector the cross product.
void ShadowCalculatePlane(ShadowPlane* plane, float sx, float sy, EVec3& eye, EVec3& direction,
                          EVec3& up, float distance) {
  plane->point = eye + direction * distance;
  plane->normal = direction * -1.0f;
  // Scaled so that a point on the plane has a dot product of 1 with it, which the projection below
  // relies on.
  plane->scaledNormal = plane->normal / (plane->point * plane->normal);
  // From here on point holds the negated position, ready to be used as the translation to the
  // plane's origin.
  plane->point = plane->point * -1.0f;
  plane->up = up;
  const EVec3& n = plane->scaledNormal;
  const EVec3& e = eye;
  const float c = 1.0f - n * e;
  EMat4 m;
  // Positions are row vectors. The resulting w is the dot product of the normal with the position
  // less the eye, so it is zero at the eye. A point on the plane comes out as c times itself with
  // w equal to c, and so stays where it is.
  m[0] = EVec4(c + n.x * e.x, n.x * e.y, n.x * e.z, n.x);
  m[1] = EVec4(n.y * e.x, c + n.y * e.y, n.y * e.z, n.y);
  m[2] = EVec4(n.z * e.x, n.z * e.y, c + n.z * e.z, n.z);
  m[3] = EVec4(-e.x, -e.y, -e.z, c - 1.0f);
  EMat4 t;
  t.Translate(plane->point);
  EVec3 side = plane->normal / up;
  side.Normalize();
  EMat4 r;
  r.Id();
  r[0] = EVec4(side.x, side.y, side.z, 0.0f);
  r[1] = EVec4(up.x, up.y, up.z, 0.0f);
  r[2] = EVec4(plane->normal.x, plane->normal.y, plane->normal.z, 0.0f);
  r[3] = EVec4(0.0f, 0.0f, 0.0f, 1.0f);
  // The rows hold the side, up and normal axes; transposed, the matrix gives a position's
  // coordinates along those axes.
  r.Transpose();
  EMat4 s;
  s.Id();
  s[0][0] = 1.0f / sx;
  s[1][1] = 1.0f / sy;
  EMat4 t2;
  // With sx and sy at -2, a plane coordinate of 1 becomes -0.5 + 0.5 = 0 and -1 becomes 1, so the
  // range from -1 to 1 covers the texture, mirrored on both axes.
  t2.Translate(0.5f, 0.5f, 1.0f);
  plane->matrix = EMat4(EMat4(EMat4(EMat4(m, t), r), s), t2);
}

// ---- the shadow pass ----------------------------------------------------------------------------

bool ERLevel::DrawToShadowMap(ERC* rc) {
  // Cleared first, so that each early return leaves the flag saying that this frame has no shadow
  // map.
  m_shadowMapDrawn = false;
  ShadowFocus focus;
  if (GetDrawServices().shadowFocus == nullptr || !GetDrawServices().shadowFocus(&focus)) return false;
  if (focus.camera == nullptr || focus.person == nullptr || focus.caster == nullptr) return false;
  EBoundSphere sphere(0.0f);
  bool found = false;
  for (EBaseInstance* caster : m_shadowCasters) {
    // The focus counts only if its caster is registered in this level; otherwise nothing is drawn.
    if (caster != focus.caster) continue;
    focus.person->GetBoundSphere(sphere);
    static_cast<EInstance*>(caster)->GetShadowCenter(sphere.centre);
    // The covered area grows with the zoom ratio: 6 times the person's radius at 0, 15 times at
    // 0.5 and 24 times at 1.
    sphere.radius *= 6.0f + 18.0f * focus.zoomRatio;
    found = true;
    break;
  }
  if (!found) return false;
  m_shadowMapDrawn = true;
  m_shadowFocus = sphere;
  // Must come before PreDrawShadows and PostDrawShadows, which take the render context from
  // m_drawData.
  m_drawData.Setup(rc, focus.camera, ShadowLightDirection(m_worldLighting));
  const ScopedFogOff fogOff;
  PreDrawShadows(sphere);
  // All listed casters are offered, not just the focus; those outside the shadow window are
  // dropped by the test in DrawInstanceToShadowTexture.
  for (EBaseInstance* caster : m_shadowCasters)
    DrawInstanceToShadowTexture(caster, (caster->GetInstanceFlags() & EInstance::kShadowSphereAtCentre) != 0,
                                focus.camera);
  PostDrawShadows();
  return true;
}

void ERLevel::PreDrawShadows(const EBoundSphere& sphere) {
  EVec3 d = ShadowLightDirection(m_worldLighting);
  d.z -= kShadowLightLift;
  d.Normalize();
  // For a direction of (0.6, 0, -0.8) the lowered vector is (0.6, 0, -1.2), normalised about
  // (0.447, 0, -0.894), so the light stands 447 units to the side of the focus and 894 above it.
  m_lightPosition = sphere.centre - d * kShadowLightDistance;
  m_receiverDistance = kShadowReceiverDistance;
  ERC* rc = m_drawData.GetRenderContext();
  // Runs before the null check, so the window and the shadow matrix are set even without a render
  // context.
  ShadowSetup(m_lightPosition, sphere, rc);
  if (rc == nullptr) return;
  m_shadowWindow.Select(rc);
  rc->ZTest(false, 2, 0, 0);
  rc->SetBlendMode(0, 1, 0, 1, 0.0f, 0);
  if (_pGfx != nullptr) _pGfx->PrepareFrameBufferToRenderShadow(rc);
  rc->DisableGeometryModes(kShadowLightingGeometryMode);
  rc->EnableGeometryModes(kShadowGeometryModes);
}

void ERLevel::PostDrawShadows() {
  ERC* rc = m_drawData.GetRenderContext();
  if (rc == nullptr) return;
  // The copy has to come after the last caster, while the frame buffer still holds the shadow
  // image. The geometry modes changed in PreDrawShadows are then switched back.
  if (_pGfx != nullptr) _pGfx->CopyFrameBufferToShadowTexture(rc);
  rc->DisableGeometryModes(kShadowGeometryModes);
  rc->EnableGeometryModes(kShadowLightingGeometryMode);
}

void ERLevel::ShadowSetup(EVec3 light, EBoundSphere sphere, ERC* rc) {
  const float s = ShadowFindProjPlane(sphere, light, kShadowProjectionFactor);
  EMat4 p;
  p.Id();
  // The same scale on both axes gives a square view, and the -1 makes w the distance in front of
  // the light. The two depth entries give a depth of -1 at 1 unit and about 0 at 16777216,
  // matching the near and far planes set below.
  p[0][0] = s;
  p[1][1] = s;
  p[2][3] = -1.0f;
  p[3][3] = 0.0f;
  p[2][2] = -5.96046519e-08f;
  p[3][2] = -1.00000012f;
  m_shadowWindow.SetNearPlaneDistance(1.0f);
  m_shadowWindow.SetFadePlane(1.0f);
  m_shadowWindow.SetFarPlane(16777216.0f);
  m_shadowWindow.SetProjection(p);
  m_shadowWindow.ProjectionMatrixChanged();
  EVec3 f = sphere.centre - light;
  f.Normalize();
  // The x axis serves as the helper for building a perpendicular frame, so the view direction must
  // not be parallel to it.
  EVec3 right = f / EVec3(1.0f, 0.0f, 0.0f);
  right.Normalize();
  EVec3 up = f / right;
  up.Normalize();
  EMat4 view;
  view.LookAt(light, sphere.centre, up);
  m_shadowWindow.SetLookAt(view);
  (void)rc;
  // A caster outdoors asks for the outside shadow view: marked as sent, it keeps the light's.
  m_drawData.SetCurrentViewMatrix(&m_drawData.GetOutsideShadowViewMatrix());
  ShadowPlane plane;
  // The plane is placed at distance s from the light because a ray with slope t meets it at s * t,
  // the same value the window's projection gives. Texture coordinates thus match the pixels drawn
  // in the shadow pass.
  ShadowCalculatePlane(&plane, kShadowPlaneOffset, kShadowPlaneOffset, light, f, up, s);
  m_shadowMatrix = plane.matrix;
}

// Draws the caster if its sphere touches both the shadow window and the camera's view; without a
// camera only the window is tested. The flag picks a sphere centred on the shadow centre instead
// of one computed from the bounds.
bool ERLevel::DrawInstanceToShadowTexture(EBaseInstance* caster, bool shadowSphere, E3DWindow* camera) {
  if (caster == nullptr || (caster->GetInstanceFlags() & EInstance::kNoShadow) != 0) return false;
  EBoundSphere sphere(0.0f);
  if (shadowSphere) {
    caster->GetBoundSphere(sphere);
    static_cast<EInstance*>(caster)->GetShadowCenter(sphere.centre);
  } else {
    caster->GetBounds().CalcBoundSphere(sphere);
  }
  if ((m_shadowWindow.Test(sphere) & EBaseInstance::kVisOutside) != 0) return false;
  if (camera != nullptr && (camera->Test(sphere) & EBaseInstance::kVisOutside) != 0) return false;
  caster->DrawShadow(m_drawData);
  return true;
}

// ---- the shadow in the main draw ----------------------------------------------------------------

namespace {

void ShadowStates(ERC* rc) {
  rc->AlphaTest(false, 5, 0.5f, 0);
  rc->ZTest(true, 2, 1, 0);
  rc->EnableRasterModes(kShadowRasterModes, 0);
}

}  // namespace

// Returns the number of display lists drawn, not of instances. Entries without a static sub model
// are passed over, and all skips the stored visibility flags.
int ERLevel::DrawOuterLotInstancesWithShadow(int first, bool all) {
  ERC* rc = m_drawData.GetRenderContext();
  if (rc == nullptr) return 0;
  ShadowStates(rc);
  const float intensity = m_worldLighting != nullptr ? m_worldLighting->GetShadowAlpha() : 1.0f;
  int drawn = 0;
  for (int i = std::max(first, 0); i < m_instanceCount; ++i) {
    EInstance* instance = m_instances[size_t(i)];
    if (instance == nullptr) continue;
    if (!all && (instance->GetVisFlags() & EBaseInstance::kVisOutside) != 0) continue;
    if (EIStaticSubModel* sub = instance->GetStaticSubModel()) {
      drawn += sub->DrawWithShadow(m_drawData, m_shadowMatrix, &m_shadowWindow, intensity);
    }
  }
  // Sets the depth test's third argument, which ShadowStates raised to 1, back to 0 for later
  // draws.
  rc->ZTest(true, 2, 0, 0);
  return drawn;
}

int ERLevel::DrawInstancesWithShadow(const std::vector<EBaseInstance*>& receivers) {
  ERC* rc = m_drawData.GetRenderContext();
  if (rc != nullptr) ShadowStates(rc);
  const float intensity = m_worldLighting != nullptr ? m_worldLighting->GetShadowAlpha() : 1.0f;
  int drawn = 0;
  for (EBaseInstance* receiver : receivers) {
    if (receiver == nullptr) continue;
    EBoundSphere sphere(0.0f);
    // The centre decides: a receiver 900 units from the light gives 810000 and is skipped, one at
    // 1100 gives 1210000 and is drawn. Exactly 1000 is skipped too.
    receiver->GetBoundSphere(sphere);
    // Receivers nearer the light than the focus are not shadowed.
    if (!((sphere.centre - m_lightPosition).MagSq() > m_receiverDistance)) continue;
    if ((receiver->VisibilityTest(m_shadowWindow) & EBaseInstance::kVisOutside) != 0) continue;
    if ((receiver->GetVisFlags() & EBaseInstance::kVisOutside) != 0) continue;
    receiver->DrawWithShadow(m_drawData, m_shadowMatrix, intensity);
    ++drawn;
  }
  if (rc != nullptr) rc->ZTest(true, 2, 0, 0);
  return drawn;
}

int EIStaticSubModel::DrawWithShadow(ELevelDrawData& dd, EMat4& shadowMatrix, E3DWindow* shadowWindow,
                                     float intensity) {
  if (m_data.model == nullptr || m_data.digestCount == 0) return 0;
  ERC* rc = dd.GetRenderContext();
  if (rc == nullptr) return 0;
  dd.SetLights(dd.GetOuterLotLights());
  dd.SetModelMatrix(m_data.model->GetScaleMatrix());
  EShader::SetShadowAlpha(intensity);
  // Without a shadow texture the stage would read whatever texture was bound last.
  ETexture* shadowMap = _pGfx != nullptr ? _pGfx->GetShadowMapTexture() : nullptr;
  if (shadowMap == nullptr) return 0;
  rc->Texture(shadowMap, 0);
  rc->Texture(nullptr, 1);
  rc->TextureMatrix(&shadowMatrix, ETCTransformSource(0), false, false, 0);
  static const uint32_t fullAlpha = EResourceManager::CalcId("GL_FULLALPHA", true);
  TArray<unsigned int> pieces;
  const bool level = IsLevel();
  // For a level model the list holds the pieces that the shadow window reaches. Without a window
  // it stays empty and nothing is drawn; other models go through all their digests.
  if (level && shadowWindow != nullptr) GetSubModelShaderIndexList(pieces, shadowWindow, nullptr);
  int drawn = 0;
  const int count = level ? pieces.GetSize() : m_data.digestCount;
  for (int i = 0; i < count; ++i) {
    const int index = level ? int(pieces[i]) : i;
    if (index < 0 || index >= m_data.digestCount) continue;
    if (level) {
      bool visible = false;
      // A piece must also be in the model's own visible list, so the shadow is laid only on pieces
      // within both sets.
      for (int k = 0; k < m_visible.GetSize() && !visible; ++k) visible = int(m_visible[k]) == index;
      if (!visible) continue;
    }
    const DigestGeomShaderPtr& d = m_data.digests[index];
    if (d.displayList == nullptr) continue;
    if ((d.flags & LevelShaderFlags::kSkydome) != 0) continue;
    if (d.shader != nullptr && d.shader->GetResId() == fullAlpha) continue;
    rc->DisplayList(d.displayList);
    ++drawn;
  }
  return drawn;
}
