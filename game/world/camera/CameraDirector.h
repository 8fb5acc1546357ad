// The camera's director: framing, letterbox and camera moves of live mode.
// PENDING(CameraDirector): camera moves; until then it keeps the letterbox state.
#pragma once

class CameraDirector {
 public:
  static CameraDirector* GetInstance() {
    static CameraDirector s_director;
    return &s_director;
  }
  void LetterBox(bool on) { m_letterBox = on; }
  bool IsLetterBoxed() const { return m_letterBox; }

 private:
  bool m_letterBox = false;
};
