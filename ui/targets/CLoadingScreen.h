// The loading screen that the loading-screen machine shows while the game changes scene: made for a
// mode (which picture and text the screen shows) with an optional text, updated each frame and
// drawn in the top-most pass. PENDING(CLoadingScreen): its resources, pictures and texts, and the
// drawing; what exists keeps the mode, the text and the time shown.
#pragma once

#include <cstddef>
#include <cstdint>

class ERC;

class CLoadingScreen {
 public:
  // The modes the game uses: 0 and 1 start-up and start screen to main menu, 3 and 4 main menu to
  // the pre-game states and back to the level (4 also in-level person creation), 5 and 6 leaving
  // and entering family creation, 7 into the level.
  typedef int32_t eLoadingScreenMode;
  static constexpr int kTextSize = 128;

  CLoadingScreen(eLoadingScreenMode mode, const char* text);

  static void LoadResources() { s_resourcesLoaded = true; }
  static void UnloadResources() { s_resourcesLoaded = false; }
  static bool AreResourcesLoaded() { return s_resourcesLoaded; }

  void Update(float dt) { m_timeShown += dt; }
  void DrawTopmost(ERC* rc, float alpha) {}

  eLoadingScreenMode GetMode() const { return m_mode; }
  const char* GetText() const { return m_text; }
  float GetTimeShown() const { return m_timeShown; }

 private:
  static bool s_resourcesLoaded;
  eLoadingScreenMode m_mode;
  char m_text[kTextSize];
  float m_timeShown = 0.0f;
};
