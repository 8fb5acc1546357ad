// The on-screen cursor of the pointer cursors: it follows the remote's pointer, falls back to stick
// steering when the pointer stops changing, slows the cursor in a fuzzy band along the screen
// edges and reports how strongly the cursor presses against an edge (the cursors pan the camera
// with it).
#pragma once

#include "base/EVec2.h"

namespace InteractorModule {

class CursorMovementTracker {
 public:
  static constexpr float kMaxSpeed = 400.0f;      // pixels per second
  static constexpr float kAcceleration = 800.0f;  // pixels per second squared
  static constexpr int kMaxStep = 50;             // pixels a frame towards the edge test
  static constexpr int kUnchangedPointerFrames = 30;

  // The left cutoff moves left and the right one right by the widescreen offset.
  CursorMovementTracker(int left, int right, int top, int bottom);

  // One frame. The pointer is the remote's, -1 to 1 per axis.
  void Update(const EVec2& stick, EVec2& cursorOut, EVec2& panOut, bool held, const EVec2& pointer);
  void SetCursor(int x, int y);
  void Reset();
  void SetEdgeFuzziness(int fuzziness) { m_edgeFuzziness = fuzziness; }
  void GetCutoffs(int& left, int& right, int& top, int& bottom) const;
  // Stores the four values; the centre stays as it was.
  void SetCutoffs(int left, int right, int top, int bottom);

  int GetCursorX() const { return m_cursorX; }
  int GetCursorY() const { return m_cursorY; }
  float GetEdgeInfluence() const { return m_edgeInfluence; }

  // clamp((value - start) / (edge - start), 0, 1).
  static float GetEdgeInfluence(float start, float edge, float value);
  // The largest of the four edges' influences at (x, y); the direction away from the centre.
  float GetTotalBorderInfluence(int x, int y, EVec2* direction) const;

 private:
  void UpdateCurrentFuzzyEdgeInfluence(int dx, int dy);
  void UpdateCursorAlpha();

  float m_maxSpeed = kMaxSpeed;
  float m_edgeInfluence = 0.0f;
  float m_speedRamp = 0.0f;
  int m_edgeFuzziness = 20;
  int m_leftCutoff;
  int m_rightCutoff;
  int m_topCutoff;
  int m_bottomCutoff;
  int m_centerX;
  int m_centerY;
  int m_cursorX = 0;
  int m_cursorY = 0;
  bool m_held = false;
  EVec2 m_stick{0.0f, 0.0f};
  EVec2 m_pointer{0.0f, 0.0f};
  EVec2 m_lastPointer{0.0f, 0.0f};
  int m_unchangedPointerCount = 0;
};

}  // namespace InteractorModule
