// The picture-in-picture view: a small framed inset that shows one world object (in practice a
// person) over live mode for a limited time. Its own 3D window looks at the object from a fixed
// direction, the house is drawn into it and eight frame pieces are drawn round it. The only request
// comes from its own update while the picture-in-picture debug option is on: the selected person
// for 100 seconds at size 2.
#pragma once

#include <cstdint>

#include "base/EVec3.h"

class E3DWindow;
class ERC;
class ERFont;
class ERShader;
class cXObject;

// What the inset asks of the game: whether the HUD should show (the inset hides with it), whether
// the debug option is on, the selected person, the object of an id, the resource id of the game
// font. Unset: no, no, none, none, none.
struct PictureInPictureLinks {
  bool (*hudVisible)() = nullptr;
  bool (*debugOption)() = nullptr;
  cXObject* (*selectedPerson)() = nullptr;
  cXObject* (*objectFromId)(int id) = nullptr;
  uint32_t (*gameFontId)() = nullptr;
};

class EPictureInPicture {
 public:
  static constexpr int kFramePieces = 8;
  // The longest a timed inset is shown, in seconds.
  static constexpr float kMaxSeconds = 120.0f;
  // Drawing starts this long after the inset is activated.
  static constexpr float kDrawDelay = 0.25f;

  static PictureInPictureLinks s_links;

  EPictureInPicture();
  virtual ~EPictureInPicture();
  EPictureInPicture(const EPictureInPicture&) = delete;
  EPictureInPicture& operator=(const EPictureInPicture&) = delete;

  void resetPiP();
  // The request: shows the object for durationMs (0 or less: no limit) at the size step; a repeated
  // request for the object shown restarts the inset, one for another object while an inset shows
  // is ignored. The flags, mode and caption do not change what is shown.
  virtual void DoPictureInPicture(bool on, cXObject* object, bool b1, int durationMs, int mode,
                                  int size, bool b2, bool ignore, const uint16_t* caption, bool b3);
  void setupPortal();
  // left, top, right, bottom.
  void GetPIPRect(float rect[4]) const;
  static float ClampToPixelX(float x);
  static float ClampToPixelY(float y);
  // Where the inset's camera looks (the object's centre, or its tile's position) and the radius
  // it frames (its bounding sphere's, or 2 without a render instance).
  static void GetFocus(cXObject* subject, EVec3& target, float& radius);
  void Update();
  void Draw(ERC* rc);

  bool IsPipActive() const { return m_active; }
  E3DWindow* GetWin() const { return m_pipWin; }
  cXObject* GetSubject() const { return m_subject; }
  int GetSize() const { return m_size; }
  float GetElapsed() const { return m_elapsed; }
  float GetDuration() const { return m_duration; }
  // The game font the inset holds (null when the font archive has none).
  ERFont* GetFont() const { return m_font; }

 private:
  bool m_active = false;
  cXObject* m_subject = nullptr;
  int32_t m_size = 0;
  float m_elapsed = 0.0f;
  float m_duration = 0.0f;
  E3DWindow* m_pipWin = nullptr;
  int16_t m_subjectId = -1;
  ERShader* m_frame[kFramePieces] = {};
  ERFont* m_font = nullptr;
};
