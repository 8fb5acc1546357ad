// The camera wall fade: walls between the camera and what the player looks at go down. Each frame,
// before the house draws, SetupInterestFade gives the one global fade (g_wallFade) the camera eye,
// the point of interest, their rooms and the story on display; the wall manager then asks it, run
// by run, which wall faces go down (CalcAlpha, EIWallPart::DoFadeCollisonWallList).
#pragma once

#include <cstdint>

#include "base/EVec3.h"

class E3DWindow;
class EIWallPart;
class cXObject;

// What the fade reads of the player's interactor and the game above the world; the game installs
// it. Unset members answer: no interactor, no letter box, no selected Tuk.
struct WallFadeServices {
  struct Interactor {
    int type = 0;                 // 0 the direct interactor
    EVec3 position{0.0f, 0.0f, 0.0f};
    float extent[2] = {0.0f, 0.0f};
    int story = 1;                // InteractorModule::GetStoryFromHeight
    int insideStory = 1;          // InteractorModule::GetInsideStoryFromHeight
    int actualStory = 1;          // GetActualStory
    float insideElevatedHeight = 0.0f;  // GetInsideElevatedHeightOfStory
  };
  // Player 0's active interactor; false when there is none.
  bool (*activeInteractor)(Interactor* out) = nullptr;
  // The camera director shows its letter box, or live mode runs its intro camera.
  bool (*letterBoxOrIntro)() = nullptr;
  // The selected Tuk's object position (world order); false without one.
  bool (*selectedPersonPosition)(EVec3* position) = nullptr;
  // False without a selected Tuk; else the object of its current action (the action's icon
  // object, or its stack object without one), null when it has no action.
  bool (*selectedPersonInterest)(cXObject** object) = nullptr;
};
WallFadeServices& GetWallFadeServices();

// The tuning of the wall fade; only the enabled flag decides anything.
class WallFadeParms {
 public:
  WallFadeParms(const char* name, float nearDist, float farDist, bool flag);
  virtual ~WallFadeParms() = default;
  void Validate();
  bool m_bEnabled = true;
  float m_dist0 = 0.0f;
  float m_dist1 = 0.0f;
  float m_fixed[5] = {0.05f, 1.0f, 0.0f, 2.55f, 15.0f};
  float m_range = 0.0f;
  float m_invRange = 0.0f;
  bool m_flag = false;
};

class CameraWallFade {
 public:
  CameraWallFade() = default;

  void SetEye(const EVec3& eye) { m_eye = eye, m_bDirty = true; }
  const EVec3& GetEye() const { return m_eye; }
  void SetUp(const EVec3& up) { m_up = up, m_bDirty = true; }
  void SetInterest(const EVec3& interest) { m_interest = interest, m_bDirty = true; }
  EVec3 GetInterest() const { return m_interest; }
  void SetLookWindow(E3DWindow* window) { m_pLookWindow = window, m_bDirty = true; }
  void Enable(bool on) { m_bEnabled = on; }
  bool IsEnabled() const { return m_bEnabled; }
  bool IsDirty() const { return m_bDirty; }
  void Setup() { m_bDirty = false; }
  void SetStoryToDisplay(short story) { m_storyToDisplay = story; }
  short GetStoryToDisplay() const { return m_storyToDisplay; }
  void SetInterestRoomID(uint8_t id) { m_interestRoomId = id; }
  uint8_t GetInterestRoomID() const { return m_interestRoomId; }
  void SetEyeRoomID(uint8_t id) { m_eyeRoomId = id; }
  uint8_t GetEyeRoomID() const { return m_eyeRoomId; }

  // 1 keeps a wall face up, 0 lets it go down.
  float CalcAlpha(const EIWallPart& part);

 private:
  EVec3 m_eye{0.0f, 0.0f, 0.0f};
  EVec3 m_up{0.0f, 0.0f, 0.0f};
  EVec3 m_interest{0.0f, 0.0f, 0.0f};
  E3DWindow* m_pLookWindow = nullptr;
  bool m_bEnabled = false;
  bool m_bDirty = true;
  short m_storyToDisplay = 0;
  uint8_t m_interestRoomId = 0;
  uint8_t m_eyeRoomId = 0;
};

extern CameraWallFade g_wallFade;

// The game camera's eye; false without a camera. (The one place the fade asks the camera.)
bool GetWallFadeCameraEye(EVec3* eye);
// Per frame, first step of the house's draw: the interest fades and g_wallFade set up.
void SetupInterestFade();
// The room of a world point on a story: the active lot's room layer at its tile (x and y
// exchanged); 0 off the active lot.
uint8_t WallFadeRoomOfPoint(const EVec3& point, int story);
