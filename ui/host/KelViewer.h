// The game's handle on the movie player: one viewer, made at start-up and published in
// _gpKelViewer. It starts the player, loads the root movie, runs one UI frame per game frame
// between the pre- and post-movie update callbacks, draws the UI in its own orthographic window
// between the pre- and post-movie draw callbacks, turns the controllers' commands into the player's
// input events (with auto-repeat of held directions, queued navigation steps and a stack of button
// filters) and calls script functions of the loaded movie for the game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/thread/EMutex.h"
#include "engine/graphics/EWindow.h"

class EClock;
class EController;
class ERC;
class UIObjectBase;

class KelViewer : public E3DWindow {
 public:
  static constexpr int kFilterEntries = 10;
  static constexpr int kControllers = 4;
  static constexpr int kMaxCallArguments = 5;
  // Controller commands: directions, the command that holds directions back.
  static constexpr uint32_t kCmdUp = 65, kCmdDown = 66, kCmdLeft = 67, kCmdRight = 68;
  static constexpr uint32_t kCmdHoldDirections = 20;
  static constexpr uint32_t kCommandLimit = 82;
  // Player input types of the four directions (index 0 up, 1 down, 2 left, 3 right).
  static constexpr int kDirectionTypes[4] = {14, 15, 1, 2};
  static constexpr int kFirstRepeatThreshold = 22;
  static constexpr int kLowestRepeatThreshold = 12;

  KelViewer();
  ~KelViewer() override;

  // Starts the player once and registers the router as the receiver of extern variables.
  void Init(UIObjectBase* router);
  // Loads the root movie `name` into level 0 (unloading one that is there); with `wait`, until the
  // movie sets "<name>_ready".
  void Load(const char* name, bool wait);
  void UnLoad();
  bool IsLoaded() const { return m_loaded; }
  const char* GetRootMovieName() const { return m_rootName; }

  // One UI frame: finished loads, then, with a movie, the pre-movie updates, a player frame and
  // the post-movie updates under the viewer's lock.
  void UpdateAll();
  void Draw(ERC* rc);

  // Calls a script function of the clip at `path` with up to five text arguments (more are cut);
  // nothing without a movie. The result's text goes to `result`, cut to `resultSize` bytes.
  void NewCallFunction(const char* function, char* result, const char* path, int count, ...);
  void NewCallFunction2(const char* function, char* result, const char* path, int count,
                        const char** args, size_t resultSize = 0);
  // The older entry; it does nothing.
  void CallFunction(char*, char*, char*, int, ...) {}

  // Reads every present controller whose status has both bits of 5. Gives 0.
  int NewReadController(int, bool, int, bool);
  int OnePlayerReadController(int index);

  // Button filters: a stack of ten entries, each with one filter per controller.
  uint32_t PushKelButtonFilter(const char* name);
  void PopKelButtonFilter(uint32_t handle);
  void AddCmdToKelButtonFilter(uint32_t handle, uint32_t command);
  void RemoveCmdFromKelButtonFilter(uint32_t handle, uint32_t command);
  // The top entry's filter of the controller (negative: player 0's); all ones with filters off.
  uint32_t GetCurrentKelButtonFilter(int controller);
  void SetUseButtonFilters(bool use) { m_useFilters = use; }
  bool IsUseButtonFilters() const { return m_useFilters; }
  int GetFilterTop() const { return m_filterTop; }

  // Sets the controller-reading flag; its previous value.
  bool AllowControllerReading(bool allow);
  bool IsControllerReadingAllowed() const { return m_controllerReading; }
  void SetUnmappedControllerRead(int setting) { m_unmappedRead = setting; }
  int GetUnmappedControllerRead() const { return m_unmappedRead; }
  void AnalogOnlyNavigation(bool) {}
  bool IsMinimumStickValue(EController*, int, int, unsigned int) { return true; }
  bool IsPointerOverSprite() const { return m_pointerOverSprite; }

  // Queues a navigation step for the controller.
  void AddUpToQue(int controller);
  void AddDownToQue(int controller);

  int GetPlayersControllerNumber();
  EController* GetPlayersController();
  void NewSetMessageHandler(UIObjectBase* object);
  void NewRemoveMessageHandler(UIObjectBase* object);

  // Key repeat of the directions (shared by every viewer).
  static void RepeatClear(int direction);
  // Advances the shared accumulator by the frame time; true when the direction fires.
  static bool RepeatCheck(int direction);
  static int GetRepeatCounter(int direction) { return s_repeatCounter[direction]; }
  static int GetRepeatThreshold(int direction) { return s_repeatThreshold[direction]; }
  // The frame time the repeat uses (seconds); the frame sets it, tests may too.
  static void SetRepeatFrameTime(float seconds) { s_lastFrameTime = seconds; }
  static void ResetRepeats();

 private:
  struct ButtonFilterEntry {
    uint32_t handles[kControllers] = {};
    const char* name = nullptr;
  };
  struct QueuedDirection {
    bool pending = false;
    int controller = 0;
  };

  // Whether directions are read at all (the game's screens and modes decide).
  bool NavigationAllowed() const;
  void SendDirection(int direction, int index);

  bool m_loaded = false;
  bool m_projectionSet = false;
  EMutex m_lock;
  EClock* m_clock = nullptr;
  char m_rootName[32] = {};
  bool m_started = false;
  bool m_controllerReading = true;
  bool m_useFilters = true;
  bool m_analogNavigation = true;
  int32_t m_unmappedRead = -1;
  ButtonFilterEntry m_filters[kFilterEntries];
  int m_filterTop = 0;
  int32_t m_viewLeft = 0, m_viewWidth = 0, m_viewTop = 0, m_viewHeight = 0;
  bool m_pointerOverSprite = false;
  QueuedDirection m_queued[4];

  static int s_repeatCounter[4];
  static int s_repeatThreshold[4];
  static float s_lastFrameTime;
  static float s_repeatAccumulator;
  // Real-time stamps (QTimer::RealTime) of the last frame's start (inside) and end (outside).
  static float s_insideStamp;
  static float s_outsideStamp;
};

// The game's viewer; null before start-up and after the reset.
extern KelViewer* _gpKelViewer;
