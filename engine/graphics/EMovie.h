// A full-screen movie of the graphics device: opened from a stretch of a file, started, updated
// once a frame (drawing its current frame), stopped. The device creates and destroys movies
// (EGraphics::CreateMovie, EGraphics::Destroy); the console's movie player derives from this and
// keeps Update. The base opens nothing and is finished at once.
#pragma once

class EFile;

class EMovie {
 public:
  EMovie() = default;
  virtual ~EMovie() = default;
  EMovie(const EMovie&) = delete;
  EMovie& operator=(const EMovie&) = delete;

  // True when the movie could be opened from `length` bytes of the file at `position`.
  virtual bool Load(EFile* file, unsigned int position, unsigned int length, unsigned int option) {
    return false;
  }
  virtual void Start(int a, int b) {
    m_startA = a;
    m_startB = b;
  }
  virtual void Stop() {}
  virtual void Reset() {}
  virtual bool IsFinished() { return true; }
  // While the movie plays: records its current frame (MovieFrame) in an immediate context of its
  // own, which the device executes when it is closed.
  virtual void Update();

  int GetStartA() const { return m_startA; }
  int GetStartB() const { return m_startB; }

 private:
  int m_startA = 0;
  int m_startB = 0;
};
