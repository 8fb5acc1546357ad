// The line fade: the segment from the camera to the interest point. Objects that the segment passes
// through fade.
#pragma once

#include "base/EBound3.h"
#include "base/EVec3.h"

class LineFade {
 public:
  LineFade();

  // Stores the segment and the interest point (its end). A disabled fade intersects nothing and has
  // its interest point far outside the world.
  void Setup(const EVec3& start, const EVec3& end);
  // Whether the segment enters the box through one of its faces.
  bool IsLineIntersected(const EBound3& box) const;
  // Whether the interest point's x and y lie strictly inside the box's.
  bool IsInterestPointInside2D(const EBound3& box) const;
  // Stores the switch and, when it changes, sets the stored segment up again.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return m_enabled; }
  const EVec3& GetInterestPoint() const { return m_interest; }

 private:
  EVec3 m_start;
  EVec3 m_end;
  EVec3 m_dir;     // end - start
  EVec3 m_invDir;  // per component 1 / dir, or 10000 for a component of almost 0
  EVec3 m_interest;
  bool m_enabled;
};

extern LineFade g_lineFade;
