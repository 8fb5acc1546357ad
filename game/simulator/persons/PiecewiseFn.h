// A piecewise-linear function over whole-number points read from text tokens "(x;y)", kept sorted
// by x with the reciprocal of each segment's width; its users evaluate it (the HUD's motive
// curves). Both arrays come from the main heap and are sized once by SetMaxPoints.
#pragma once

struct PiecewisePt {
  float x = 0.0f;
  float y = 0.0f;
};

class PiecewiseFn {
 public:
  PiecewiseFn() = default;
  ~PiecewiseFn();
  PiecewiseFn(const PiecewiseFn&) = delete;
  PiecewiseFn& operator=(const PiecewiseFn&) = delete;

  // Count 0; the capacity stays.
  void Reset() { m_count = 0; }
  // Frees both arrays and makes room for n points (none for n <= 0).
  void SetMaxPoints(int n);
  // Ignored when full or when a point with the same x exists; otherwise inserted in x order.
  void AddPoint(const PiecewisePt& p);
  // Every "(%d;%d)" token of the text, in order; anything between tokens is ignored, a token that
  // does not read as two numbers is skipped, an unclosed one ends the text.
  void AddPointsFromText(const char* text);
  void UpdateReciprocals();

  int GetCount() const { return m_count; }
  int GetMaxPoints() const { return m_max; }
  const PiecewisePt& GetPoint(int i) const { return m_points[i]; }
  float GetReciprocal(int i) const { return m_reciprocals[i]; }

 private:
  PiecewisePt* m_points = nullptr;
  float* m_reciprocals = nullptr;
  int m_count = 0;
  int m_max = 0;
};
