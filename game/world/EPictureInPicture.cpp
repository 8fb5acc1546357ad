/*
 * Runs the inset through its life: a request stores the subject, size and duration, Update counts
 * the time and ends the inset, and Draw renders the house from a camera aimed at the subject. The
 * game is reached through s_links, and each link is tested for null before it is called. Draw
 * finds the subject again by its id and clears m_subject when it is gone, which makes the next
 * Update reset the inset. The inset owns its 3D window and holds references to a font and the
 * frame shaders until it is destroyed.
 */
#include "game/world/EPictureInPicture.h"

#include <algorithm>
#include <cmath>

#include "base/EBoundSphere.h"
#include "base/EVec2.h"
#include "base/EVec4.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EFontManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/resource/EResourceManager.h"
#include "engine/utility/HeightFade.h"
#include "game/simulator/objects/cXObject.h"
#include "game/world/EHouse.h"
#include "game/world/instances/ITukInstance.h"

PictureInPictureLinks EPictureInPicture::s_links;

namespace {

// The order must match the enum below, since Draw picks a frame shader by that enum's values.
const char* const kPipFrameNames[EPictureInPicture::kFramePieces] = {
    "PIP_TL", "PIP_TR", "PIP_BL", "PIP_BR", "PIP_TOP", "PIP_BTM", "PIP_LFT", "PIP_RGT"};
enum { kPipTL, kPipTR, kPipBL, kPipBR, kPipTop, kPipBtm, kPipLft, kPipRgt };

// Falls back to a square screen when there is no graphics object, so that requests work without
// one.
float PipAspect() { return _pGfx != nullptr ? _pGfx->GetScreenAspect() : 1.0f; }

}  // namespace

EPictureInPicture::EPictureInPicture() {
  m_pipWin = new E3DWindow();
  resetPiP();
  // The game font at size 36, held while the inset exists; the inset draws no text.
  const uint32_t fontId = s_links.gameFontId != nullptr ? s_links.gameFontId() : 0;
  // An id of 0 or one the font manager does not know leaves m_font null, which the destructor
  // allows for.
  if (fontId != 0 && _fontman.IsValid(fontId))
    m_font = static_cast<ERFont*>(_fontman.AddRef(fontId, nullptr, 0));
  if (m_font != nullptr) m_font->SetSize(36.0f, 1.0f, true);
  m_subjectId = -1;
  for (int i = 0; i < kFramePieces; ++i)
    m_frame[i] = static_cast<ERShader*>(
        _shaderman.AddRef(EResourceManager::CalcId(kPipFrameNames[i], true), nullptr, 0));
}

EPictureInPicture::~EPictureInPicture() {
  for (ERShader*& shader : m_frame) {
    if (shader != nullptr) _shaderman.DelRef(shader, EResourceManager::kDelRefNormal);
    shader = nullptr;
  }
  if (m_font != nullptr) _fontman.DelRef(m_font, EResourceManager::kDelRefNormal);
  m_font = nullptr;
  delete m_pipWin;
  m_pipWin = nullptr;
}

// Leaves m_subjectId, the window and the held resources alone; m_active being false is what keeps
// Draw from using the old id.
void EPictureInPicture::resetPiP() {
  m_active = false;
  m_subject = nullptr;
  m_size = 0;
  m_elapsed = 0.0f;
  m_duration = 0.0f;
}

void EPictureInPicture::DoPictureInPicture(bool on, cXObject* object, bool, int durationMs, int,
                                           int size, bool, bool ignore, const uint16_t*, bool) {
  // A repeated request for the shown object clears m_active here, which lets it pass the test
  // below and start afresh with its own size and duration.
  if (on && object == m_subject) resetPiP();
  if (!on) {
    resetPiP();
    return;
  }
  if (ignore || m_active) return;
  m_active = true;
  m_subject = object;
  m_subjectId = object != nullptr ? object->GetObjectID() : int16_t(-1);
  m_size = size;
  // 30000 becomes 30 seconds. 0 or a negative time becomes -1, which fails the "> 0.001" test in
  // Update, so no time limit applies.
  m_duration = durationMs > 0 ? float(durationMs) / 1000.0f : -1.0f;
  setupPortal();
}

void EPictureInPicture::GetPIPRect(float rect[4]) const {
  // Size 2 gives a width of 0.3; the height is that width times the screen aspect.
  const float w = 0.1f * float(m_size + 1);
  rect[0] = 1.015625f;
  rect[1] = 0.0892857f;
  rect[2] = rect[0] + w;
  rect[3] = rect[1] + w * PipAspect();
}

void EPictureInPicture::setupPortal() {
  float r[4];
  GetPIPRect(r);
  m_pipWin->SetViewport(TRect<float>(r[0], r[1], r[2], r[3]));
  // The view angle grows with the inset: size 2 at aspect 1 gives 45 * 0.3 = 13.5 degrees.
  m_pipWin->SetProjection(45.0f / PipAspect() * 0.1f * float(m_size + 1), 1.0f, 1.0f, 200.0f);
}

// An x of at least -0.00078125 gains twice that constant, while one further below is mirrored to a
// positive value: -0.5 gives 0.5. The result is therefore not below the constant. The y version
// works alike.
float EPictureInPicture::ClampToPixelX(float x) { return std::fabs(x + 0.00078125f) + 0.00078125f; }
float EPictureInPicture::ClampToPixelY(float y) { return std::fabs(y + 0.00111607f) + 0.00111607f; }

void EPictureInPicture::GetFocus(cXObject* subject, EVec3& target, float& radius) {
  // These defaults stand for a null subject; the radius also stands for one without a render
  // instance.
  target = EVec3(0.0f);
  radius = 2.0f;
  if (subject == nullptr) return;
  if (auto* instance = static_cast<ITukInstance*>(subject->GetBaseITukInstance())) {
    instance->GetObCenter(target);
    EBoundSphere sphere(0.0f);
    instance->GetBoundSphere(sphere);
    radius = sphere.radius;
    return;
  }
  target = subject->GetCTilePt().GetEVec3M();
}

void EPictureInPicture::Update() {
  cXObject* selected = s_links.selectedPerson != nullptr ? s_links.selectedPerson() : nullptr;
  // The !m_active test matters: a request for the same person in every update would restart the
  // inset and put its time back to 0.
  if (selected != nullptr && !m_active && s_links.debugOption != nullptr && s_links.debugOption())
    DoPictureInPicture(true, selected, true, 100000, 3, 2, false, false, nullptr, false);
  if (!m_active) return;
  const bool hud = s_links.hudVisible != nullptr && s_links.hudVisible();
  // m_subject is also null after Draw failed to find the object, so this is where such an inset
  // ends.
  if (!hud || m_subject == nullptr) {
    resetPiP();
    return;
  }
  if (m_duration > 0.001f) {
    m_elapsed += _dt;
    // A 30 second inset ends on reaching 30; one asked for 200 seconds ends once the elapsed time
    // passes kMaxSeconds.
    if (m_elapsed >= m_duration || m_elapsed > kMaxSeconds) resetPiP();
  }
}

void EPictureInPicture::Draw(ERC* rc) {
  if (!m_active || rc == nullptr) return;
  // Looked up by id in each call, so a stored pointer to an object that has since been removed is
  // not followed.
  cXObject* subject = s_links.objectFromId != nullptr ? s_links.objectFromId(m_subjectId) : nullptr;
  if (subject == nullptr || !subject->IsInWorld()) {
    m_subject = nullptr;
    return;
  }
  EVec3 target;
  float radius = 2.0f;
  GetFocus(subject, target, radius);
  // k is at least 1. At radius 2 the eye is offset by (-7.5, -15, 15), 22.5 units from the target;
  // at radius 4 it is 45 units away.
  const float k = std::max(radius, 2.0f) * 0.5f;
  m_pipWin->SetLookAt(target + EVec3(-7.5f * k, -15.0f * k, 15.0f * k), target,
                      EVec3(0.0f, 0.0f, 1.0f));
  float r[4];
  GetPIPRect(r);
  const float left = ClampToPixelX(r[0]), right0 = ClampToPixelX(r[2]);
  const float top = ClampToPixelY(r[1]), bottom0 = ClampToPixelY(r[3]);
  m_pipWin->SetViewport(TRect<float>(left, top, right0, bottom0));
  if (m_elapsed < kDrawDelay) return;
  const float right = right0 - 0.0015625f, bottom = bottom0 - 0.00223214f;
  // Both current windows are noted before the inset's own is selected, so that the right one can
  // be selected again afterwards.
  EWindow* window = EWindow::GetCurrentWindow();
  E3DWindow* window3d = EWindow::GetCurrent3DWindow();
  m_pipWin->Select(rc);
  // Depth left by the main view would otherwise hide parts of the house drawn into the inset.
  rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
  // The inset looks down from above: the ceiling is hidden while it draws, then follows the
  // house's wall state again (hidden exactly with the walls down).
  EHouse* house = EHouse::GetCurrentHouse();
  g_heightFade.SetCeilingForceInvisible(true);
  if (house != nullptr) house->Draw(rc);
  g_heightFade.SetCeilingForceInvisible(house != nullptr &&
                                        house->GetWallUpDownState() == EHouse::kWallsDown);
  rc->ModelMatrixId();
  if (window3d != nullptr) {
    window3d->Select(rc);
  } else if (window != nullptr) {
    window->Select(rc);
  }
  // One missing shader leaves out the whole frame. The earlier window is already selected again,
  // so returning here leaves nothing to undo.
  for (ERShader* shader : m_frame)
    if (shader == nullptr) return;
  // The strips and corners share their edges: the top strip starts at left + a, exactly where the
  // top-left corner ends, so a change to one offset must reach its neighbours too.
  const float a = 0.0171875f, b = 0.0078125f, c = 0.0111607f, d = 0.0245536f, e = 0.0133929f,
              f = 0.0223214f;
  const struct {
    int piece;
    float x0, y0, x1, y1;
  } pieces[] = {{kPipTop, left + a, top - c, right - b, top + d},
                {kPipBtm, left + a, bottom - e, right - b, bottom + f},
                {kPipLft, left - b, top + d, left + a, bottom - e},
                {kPipRgt, right - b, top + d, right + a, bottom - e},
                {kPipTL, left - b, top - c, left + a, top + d},
                {kPipTR, right - b, top - c, right + a, top + d},
                {kPipBL, left - b, bottom - e, left + a, bottom + f},
                {kPipBR, right - b, bottom - e, right + a, bottom + f}};
  for (const auto& p : pieces) {
    m_frame[p.piece]->Select(rc, 0);
    rc->Rect(EVec2(p.x0, p.y0), EVec2(p.x1, p.y1), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
             EVec4(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
  }
}
