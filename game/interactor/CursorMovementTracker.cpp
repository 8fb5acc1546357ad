/*
 * Each Update picks one source for the frame: the pointer, the stick, or neither while select is
 * held. The step is first weighed against the edge band around the old position, then the cursor
 * moves, then the UI hook, the alpha and the clamped report follow. The tracked position, speed
 * ramp and edge influence carry over between frames, and the influence also scales the camera pan.
 * UI hooks are optional, so each is tested before it is called.
 */
#include "game/interactor/CursorMovementTracker.h"

#include <algorithm>

#include "engine/core/EEngine.h"
#include "engine/graphics/EGraphics.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/simulator/objects/CameraDirector.h"

namespace InteractorModule {

namespace {

// These bound only the position reported to the caller; the edge band works from the cutoffs
// instead.
constexpr float kTrackerScreenLeft = 0.0f;
constexpr float kTrackerScreenRight = 640.0f;
constexpr float kTrackerWideLeft = -120.0f;
constexpr float kTrackerWideRight = 760.0f;
constexpr float kTrackerScreenBottom = 435.0f;

}  // namespace

// The centres are computed from the cutoffs, so the cutoffs must stay declared before them in the
// class. Widening both sides equally keeps the centre: 0 and 640 give 320 with any offset.
CursorMovementTracker::CursorMovementTracker(int left, int right, int top, int bottom)
    : m_leftCutoff(left - GetWidescreenOffset()),
      m_rightCutoff(right + GetWidescreenOffset()),
      m_topCutoff(top),
      m_bottomCutoff(bottom),
      m_centerX(int(float(m_leftCutoff) + 0.5f * float(m_rightCutoff - m_leftCutoff))),
      m_centerY(int(float(m_topCutoff) + 0.5f * float(m_bottomCutoff - m_topCutoff))) {
  SetCursor(0, 0);
}

void CursorMovementTracker::SetCursor(int x, int y) {
  m_cursorX = x;
  m_cursorY = y;
  if (const auto setPosition = GetGameUi().setCursorPosition) setPosition(x, y);
}

// The position is kept and sent to the UI again; the next stick movement accelerates from rest.
void CursorMovementTracker::Reset() {
  m_speedRamp = 0.0f;
  if (const auto setPosition = GetGameUi().setCursorPosition) setPosition(m_cursorX, m_cursorY);
}

void CursorMovementTracker::GetCutoffs(int& left, int& right, int& top, int& bottom) const {
  left = m_leftCutoff;
  right = m_rightCutoff;
  top = m_topCutoff;
  bottom = m_bottomCutoff;
}

// No widescreen offset is added here, unlike in the constructor.
void CursorMovementTracker::SetCutoffs(int left, int right, int top, int bottom) {
  m_leftCutoff = left;
  m_rightCutoff = right;
  m_topCutoff = top;
  m_bottomCutoff = bottom;
}

// The edge may lie on either side of start, since the signs cancel: start 20, edge 0, value 5
// gives -15 / -20 = 0.75. The two must differ.
float CursorMovementTracker::GetEdgeInfluence(float start, float edge, float value) {
  const float influence = (value - start) / (edge - start);
  return std::clamp(influence, 0.0f, 1.0f);
}

float CursorMovementTracker::GetTotalBorderInfluence(int x, int y, EVec2* direction) const {
  const float fuzz = float(m_edgeFuzziness);
  const float left = GetEdgeInfluence(float(m_leftCutoff) + fuzz, float(m_leftCutoff), float(x));
  const float right = GetEdgeInfluence(float(m_rightCutoff) - fuzz, float(m_rightCutoff), float(x));
  const float top = GetEdgeInfluence(float(m_topCutoff) + fuzz, float(m_topCutoff), float(y));
  const float bottom =
      GetEdgeInfluence(float(m_bottomCutoff) - fuzz, float(m_bottomCutoff), float(y));
  if (direction != nullptr) {
    direction->Set(right - left, bottom - top);
    direction->Normalize();
  }
  return std::max(std::max(left, right), std::max(top, bottom));
}

// Must run before the cursor moves, as it reads the old position. dy is positive upwards and is
// negated to match the screen. At x 630 with the band from 620 to 640, a move right gives 0.5 and
// a move left gives 0.
void CursorMovementTracker::UpdateCurrentFuzzyEdgeInfluence(int dx, int dy) {
  EVec2 direction(0.0f, 0.0f);
  const float total = GetTotalBorderInfluence(m_cursorX, m_cursorY, &direction);
  EVec2 move(float(dx), float(-dy));
  move.Normalize();
  m_edgeInfluence = total * std::max(0.0f, direction * move);
}

void CursorMovementTracker::UpdateCursorAlpha() {
  const GameUi& ui = GetGameUi();
  const CameraDirector* director = _globals.GetCameraDirector();
  // Letterbox bars take precedence over both other alpha states.
  if (director != nullptr && director->GetLetterBox()) {
    if (ui.setCursorAlpha != nullptr) ui.setCursorAlpha(0);
    return;
  }
  // Low while the HUD leaves the cursor free and the pie menu could open; full otherwise.
  const bool low = ui.hudCursorFree != nullptr && ui.hudCursorFree() &&
                   ui.pieMenuAvailable != nullptr && ui.pieMenuAvailable();
  if (low) {
    if (ui.setCursorAlphaLow != nullptr) ui.setCursorAlphaLow();
  } else if (ui.setCursorAlphaMax != nullptr) {
    ui.setCursorAlphaMax();
  }
}

void CursorMovementTracker::Update(const EVec2& stick, EVec2& cursorOut, EVec2& panOut, bool held,
                                   const EVec2& pointer) {
  m_stick = stick;
  m_held = held;
  m_pointer = pointer;
  const ZEMCheats& cheats = _globals.GetCheatRecord();
  bool usePointer = !cheats.stop_reading_DPD;
  if (pointer == m_lastPointer) {
    ++m_unchangedPointerCount;
    if (m_unchangedPointerCount > kUnchangedPointerFrames) usePointer = false;
  } else {
    m_unchangedPointerCount = 0;
    m_lastPointer = pointer;
  }
  usePointer = usePointer && pointer.x != 0.0f;

  if (usePointer) {
    const float targetX = float(m_centerX) + float(m_centerX) * pointer.x;
    const float targetY = float(m_centerY) + float(m_centerY) * pointer.y;
    // The steps only give the edge test its direction; the cursor itself jumps to the target
    // unslowed.
    const int dx = std::min(int(targetX - float(m_cursorX)), kMaxStep);
    const int dy = std::min(int(float(m_cursorY) - targetY), kMaxStep);
    UpdateCurrentFuzzyEdgeInfluence(dx, dy);
    m_cursorX = int(targetX);
    m_cursorY = int(targetY);
  } else if (!held) {
    const float dt = std::max(_dt, 0.0f);
    const float limit = m_maxSpeed * std::min(stick.Mag(), 1.0f);
    // Half a frame's acceleration gives the mean speed over the frame: from rest at 0.1 s it is
    // 40, so 4 pixels, then 12. Releasing the stick makes the limit 0, which clears the ramp.
    const float speed = std::min(m_speedRamp + 0.5f * kAcceleration * dt, limit);
    m_speedRamp = std::min(m_speedRamp + kAcceleration * dt, limit);
    const int dx = std::min(int(stick.x * speed * dt), kMaxStep);
    const int dy = std::min(int(stick.y * speed * dt), kMaxStep);
    UpdateCurrentFuzzyEdgeInfluence(dx, dy);
    m_cursorX += int(float(dx) * (1.0f - m_edgeInfluence));
    m_cursorY -= int(float(dy) * (1.0f - m_edgeInfluence));
  }

  SetCursor(m_cursorX, m_cursorY);
  cursorOut.Set(float(m_cursorX), float(m_cursorY));
  UpdateCursorAlpha();

  const bool wide = _pGfx != nullptr && _pGfx->GetWiiWideScreen();
  cursorOut.x = std::clamp(cursorOut.x, wide ? kTrackerWideLeft : kTrackerScreenLeft,
                           wide ? kTrackerWideRight : kTrackerScreenRight);
  cursorOut.y = std::clamp(cursorOut.y, 0.0f, kTrackerScreenBottom);

  static int useStickPanning = 1;
  // With the static left at 1, pointer-driven panning needs enable_DPD_Panning.
  if (usePointer) {
    if (useStickPanning == 1 && !cheats.enable_DPD_Panning) {
      panOut = stick;
    } else if (held) {
      panOut.Set(pointer.x, -pointer.y);
    } else {
      panOut = EVec2(pointer.x, -pointer.y) * m_edgeInfluence;
    }
  } else {
    panOut = held ? stick : stick * m_edgeInfluence;
  }
}

}  // namespace InteractorModule
