// The screen manager: every screen lives inside the one root movie, and the manager loads a screen
// into it by identifier, suspends the screens the new one covers (remembering them under a group
// number so that the unload restores exactly those), tracks which screens have focus and take
// input, and tells the movie each change through its "cmdProc" with a verb and the screen's movie
// name. A screen asked to load while its earlier instance is still being removed waits in a queue
// of eight and loads on the first update after the movie reports the old instance gone
// ("USM_screen_unloaded").
//
// The game's UI start-up makes the one manager and its reset deletes it; Get() gives the one that
// exists (null when none).
#pragma once

#include <cstdint>

#include "ui/core/UIObjectBase.h"
#include "ui/core/UIScreenID.h"

// One row of the screen table: what loading the screen suspends (mode), whether it takes input once
// loaded, and either its movie name (code) or its widget layout.
struct UIScreenData {
  UIScreenID screen;
  int32_t mode;
  bool input;
  const char** layout;
  const char* code;
};

class UIScreenManager : public UIObjectBase {
 public:
  static constexpr int kRecordCount = 24;
  static constexpr int kQueueSize = 8;
  // The screen number that ends the table and the suspension lists.
  static constexpr UIScreenID kEndOfScreens = 34;
  // The message-queue screen, which nothing suspends.
  static constexpr UIScreenID kUnsuspendableScreen = 20;
  // The live-mode HUD.
  static constexpr UIScreenID kLiveModeHUD = 6;
  // Room for a movie name written by GetScreenFlashName, terminator included.
  static constexpr int kFlashNameSize = 32;

  enum ScreenState : uint32_t {
    kStateFree = 0,
    kStateActive = 1,
    kStateSuspended = 2,
    kStateMarkedForUnloading = 3,
  };

  struct ScreenRecord {
    UIScreenID screen = 0;
    uint32_t state = kStateFree;
    int32_t suspendedInGroup = 0;
    int32_t ownGroup = 0;
    int32_t loadNumber = 0;
    bool handlesInput = true;
  };

  // The screen table, ended by the row of screen 34.
  static const UIScreenData UIScreenDataTable[];

  UIScreenManager();
  ~UIScreenManager() override;

  // The manager that exists, or null.
  static UIScreenManager* Get() { return s_pInstance; }

  // Loads the screen: false when it is still managed (then it waits in the queue, once), has no
  // table row, or no record is free (then nothing is sent).
  bool LoadUIScreen(UIScreenID screen);
  void UnloadUIScreen(UIScreenID screen);

  bool IsScreenManaged(UIScreenID screen) const { return FindRecordIndexByID(screen) >= 0; }
  bool IsUIScreenUnloaded(UIScreenID screen) const { return !IsScreenManaged(screen); }
  bool IsUIScreenMarkedForUnloading(UIScreenID screen) const;
  // True for a screen without record; else whether it was loaded under the current load number.
  bool ScreenHasFocus(UIScreenID screen) const;

  // False for screen 0; else tells the movie, stores the flag in the screen's record and is true.
  bool SetHandlesInput(UIScreenID screen, bool on);
  bool GetHandleInputStatus(UIScreenID screen) const;
  // Nothing for screen 0; remembering makes the screen (focus) or 0 (blur) the last focus.
  void SetScreenFocus(UIScreenID screen, bool focus, bool remember);
  UIScreenID GetLastFocusScreenId() const { return m_lastFocus; }
  // Blurs the HUD when it is managed and not being removed.
  void ResetLiveModeHUD();

  // A suspension pass: the group number when it suspended a screen, else 0.
  int SuspendAllActiveScreens();
  int SuspendScreenList(const UIScreenID* list);
  static bool CanBeSuspended(UIScreenID screen) { return screen != kUnsuspendableScreen; }

  // Takes the first free record; false when all are in use.
  bool AddScreen(UIScreenID screen, int ownGroup);
  static const UIScreenData* FindDataByID(UIScreenID screen);
  // The first record holding the screen, or -1 (always -1 for screen 0: free records hold no
  // screen).
  int FindRecordIndexByID(UIScreenID screen) const;
  // Writes the movie name into `out` (kFlashNameSize characters at most, terminated): the code, or
  // the text after "<scid>" in the layout. False without a row, and for a row with neither code
  // nor layout ("BOGUS").
  static bool GetScreenFlashName(char* out, UIScreenID screen);

  // Lowers the current load number until a record in use carries it, or it is 0.
  void FixCurrentFocusNumber();
  void PopQueue(int index);

  // "USM_screen_unloaded" with a movie name: the movie removed that screen.
  void SetVariable(const char* name, const char* value) override;
  // Loads the queued screens that are no longer managed.
  void Update() override;

  // Test support.
  const ScreenRecord& GetRecord(int index) const { return m_records[index]; }
  UIScreenID GetQueued(int index) const { return m_queue[index]; }
  int32_t GetCurrentLoadNumber() const { return m_currentLoadNumber; }
  static int32_t GetGroupNumber() { return m_groupNumber; }

 private:
  // Calls the root movie's "cmdProc" with the verb, the screen's movie name and, when given, one
  // more argument.
  void SendScreenCommand(const char* verb, UIScreenID screen, const char* extra = nullptr);
  int SuspendPass(const UIScreenID* list);

  ScreenRecord m_records[kRecordCount];
  UIScreenID m_queue[kQueueSize] = {};
  UIScreenID m_lastFocus = 0;
  int32_t m_currentLoadNumber = 0;

  static int32_t m_groupNumber;
  static UIScreenManager* s_pInstance;
};
