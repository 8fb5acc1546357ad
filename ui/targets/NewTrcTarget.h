// The system message queue: the one place where the game shows short modal messages over whatever
// screen is up (controller messages, yes/no questions, tutorials, warnings, saving progress). A
// caller fills a UI::stTRCParams and hands it to the singleton, which copies the texts and queues
// the message; frame by frame the most urgent message (the smallest class, then the one queued
// first) shows on the message screen (20, movie "_root.TRC"). A more urgent message displaces a
// shown one, which goes back into the queue and returns later. The chosen button comes back
// through the message's callback. While a message is up the target holds UI control (input goes
// to the message and the simulation is paused); between two messages it keeps it.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/LevelTargetBase.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIScreenID.h"
#include "ui/core/stTRCParams.h"

namespace UI {

// One queued message: the parameters, when it was queued, and copies of its three texts.
struct stTRCQueueElement {
  static constexpr int kTextSize = 4096;  // code units, terminator included

  stTRCParams params;
  // The moment the message was queued, in seconds of the system clock, and its place in the
  // order of queueing (which decides between messages queued at the same moment).
  float queuedTime = 0.0f;
  uint32_t queuedNumber = 0;
  // The shown message was withdrawn: it does not go back into the queue.
  bool removed = false;
  unsigned short windowTitle[kTextSize] = {};
  unsigned short btn0[kTextSize] = {};
  unsigned short btn1[kTextSize] = {};
};

// True when `a` shows after `b`: a greater class, or the same class queued later.
struct PrioritizeTRCQueue {
  bool operator()(const stTRCQueueElement& a, const stTRCQueueElement& b) const;
};

class NewTrcTarget : public MouseEventBase {
 public:
  static constexpr UIScreenID kScreen = 20;
  static constexpr int kAnswerSize = 32;

  // The one queue, made on first use.
  static NewTrcTarget* GetSingleton();
  // The queue when it has been made, else null (for questions that must not make it).
  static NewTrcTarget* Get() { return s_pTRCTarget; }
  // Deletes the queue (the UI's reset, before the shared tables go).
  static void Shutdown();
  // The service the UI core calls.
  static UIMessageQueueService& Service();

  NewTrcTarget();
  ~NewTrcTarget() override;

  // Queueing: nothing shows at once; the next Update does.
  void SpawnDialog(const stTRCParams& params);
  // A controller message: class 0, no buttons (not with "skip_tutorial_boxes").
  void ShowTRCWindow(const unsigned short* text);
  // A tutorial box with "DEF_continue" (not with "skip_tutorial_boxes"; not twice in the queue).
  void ShowDefaultTutorialWindow(const unsigned short* text);
  // A tutorial box with "DEF_continue" and, for two buttons, "DEF_cancel".
  void ShowTutorialWindow(const unsigned short* text, uint32_t nbButtons,
                          const CBFunctor1<int>& callback);
  // An important text (class 2) with "DEF_continue" on behalf of the screen.
  void ShowDefaultImportantTextWindow(const unsigned short* text, UIScreenID screen);
  // A class-2 question with "DEF_yes" and "DEF_no", "DEF_no" highlighted first.
  void ShowYesNoWindow(const unsigned short* text, const CBFunctor1<int>& callback,
                       UIScreenID screen);

  // Withdrawing.
  // Marks the shown message removed and hides it.
  void RemoveDialog();
  // Unloads the message screen when it is loaded.
  void HideDialog();
  // Drops the queued ordinary and important messages, and the shown one unless it is a controller
  // message.
  void ResetWindow();
  // Drops the queued class-3 messages, and the class-2 ones unless `keepImportant`.
  void CleanupQueuedNonTrcWindows(bool keepImportant);
  // Drops the screen's queued messages of class 2 and 3 and withdraws its shown one.
  void CleanupCallerScreenWindows(UIScreenID screen);
  // The same for every screen but the given one.
  void CleanupWindowsExcept(UIScreenID screen);

  // Queries.
  bool IsShowing() const;
  bool IsShowing(uint32_t priority) const;
  bool IsUnloading() const;
  bool IsUnloading(uint32_t priority) const;
  bool IsUIScreenQueuedForLoad() const { return !m_queue.empty(); }
  bool HasHigherPriorityMessageInQueue() const;
  // A queued message (not the shown one) has exactly this text; false for null.
  bool IsInTRCQueue(const unsigned short* text) const;
  static bool IsTRCWindowMode(uint32_t priority) { return priority == 0 || priority == 1; }
  // Whether a message of the class may show now: the in-game arbiter's answer while a level runs.
  bool CanLoadUI(uint32_t priority) const;
  // 2 for two buttons with a label longer than 20 characters; else 0 for classes 0 and 1, 1 for
  // the others.
  int GetWindowLayout() const;
  uint32_t GetNumButtons() const { return m_current.params.nbButtons; }
  uint32_t GetDefaultSelection() const { return m_current.params.selected; }

  // A screen's movie reported ready: the message stays above it, and the screen gives up focus and
  // input while the message shows.
  void ScreenToTopIfShowing(UIScreenID screen);

  // The movie.
  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;
  void UpdateFromFlash(const char* name) override;
  void OnHighlight(const char* name) override;
  void OnButtonSelect(const char* name) override;

  // Test support.
  const stTRCQueueElement& GetCurrent() const { return m_current; }
  size_t GetQueueSize() const { return m_queue.size(); }
  const stTRCQueueElement& GetQueued(size_t position) const { return m_queue[position]; }
  int GetSelectedButton() const { return m_selectedButton; }

 private:
  void LoadUI();
  void UnLoadUI();
  void InitTRCPopUp();
  void OnAnimationComplete();
  void ResetOtherScreenInfo();
  void Push(const stTRCQueueElement& element);
  // Removes every queued message the test selects, never one of class 0 or 1.
  template <class Test>
  void RemoveQueued(Test test);

  stTRCQueueElement m_current;
  // Kept in showing order: the front is the top.
  std::vector<stTRCQueueElement> m_queue;
  int m_selectedButton = 0;
  UIScreenID m_focusScreen = 0;
  bool m_focusScreenInput = true;
  UIScreenID m_otherScreen = 0;
  bool m_otherScreenInput = true;
  uint32_t m_nextNumber = 0;

  static NewTrcTarget* s_pTRCTarget;
};

}  // namespace UI
