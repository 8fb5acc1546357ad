// The unlock display: a 3D presentation of objects that a movie's custom control "CCR3D" draws and
// the 3D registry keeps updated. No screen or game operation makes a display or adds one to the 3D
// registry (the registry's entries have no creator in the game's design); the registry only looks
// displays up, updates and cleans them up.
#pragma once

#include <vector>

class ERC;

class CUnlockDisplayObject {
 public:
  virtual ~CUnlockDisplayObject() = default;
  // PENDING(unlock display creator): the model and animation requests, the bounding-box measure,
  // the spin and the animation track wait for something that makes displays; what exists steps the
  // flags (ready, triggered, active, done).
  void Update();
  bool IsDone() const { return m_done; }
  bool IsReady() const { return m_ready; }
  bool IsActive() const { return m_active; }
  void SetTrigger() { m_triggered = true; }
  float GetRadius() const { return m_radius; }
  void SetMultiColorIndex(int index);
  int GetMultiColorIndex() const { return m_multiColorIndex; }

 private:
  int m_state = 0;
  float m_radius = 0.0f;
  int m_multiColorIndex = -1;
  bool m_active = false;
  bool m_done = false;
  bool m_triggered = false;
  bool m_ready = false;
};

class CUnlockDisplay {
 public:
  virtual ~CUnlockDisplay();
  // Unless paused: every object, then the display's state 0 (waits for the start request) to 5.
  void Update();
  // PENDING(unlock display creator): the fixed or framing camera, lights and the objects' drawing.
  void Draw(ERC* rc) {}
  // A width or height that is not positive becomes 0.01.
  void SetDisplayBox(float left, float top, float right, float bottom);
  // The display takes ownership of the object.
  void AddObject(CUnlockDisplayObject* object) { m_objects.push_back(object); }
  void RequestStart(int request) { m_startRequest = request; }
  void SetPaused(bool paused) { m_paused = paused; }
  void Finish() { m_state = 5; }
  int GetState() const { return m_state; }
  bool IsDisplaying() const { return m_displaying; }
  bool IsVisible() const { return m_visible; }
  bool IsFinished() const { return m_finished; }
  float GetLargestRadius() const { return m_largestRadius; }
  const float* GetDisplayBox() const { return m_box; }

 private:
  std::vector<CUnlockDisplayObject*> m_objects;
  int m_state = 0;
  int m_startRequest = 0;
  bool m_displaying = false;
  bool m_visible = false;
  bool m_paused = false;
  bool m_finished = false;
  float m_largestRadius = 0.0f;
  float m_box[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};
