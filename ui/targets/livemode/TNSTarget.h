// The notification screen (screen 19, "TNS", movie "_root.TNS"): short messages that slide in at
// the edge of live mode and leave after a few seconds or when the player closes them. The
// simulation hands a UI::stTNSParams record to AddToQueue; the screen keeps the messages in a
// priority queue (smallest kind first) and shows at most two, the most urgent first. The arbiter
// makes it on the fourth frame of a level and refreshes it every fourth frame.
//
// Movie names: gets "TNS_exists", "TNS_numMessageMax"; sets "pvn7_text_notification_system_ready",
// "TNS_numMessageToDelete", "TNS_messageAdded", "TNS_messageDeleted", "TNS_mouseOver",
// "TNS_mouseOut"; localizable "TNS_title", "TNS_contentText_0" and "_1". Movie functions
// "Engine_Init_Flash", "Engine_addMessage_Flash" (display class), "Engine_deleteMessage_Flash"
// (index), "Engine_setScreenToTop_Flash".
#pragma once

#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/stTNSParams.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIStringGenerator.h"

namespace UI {

// The display class of a kind: 0 most urgent .. 3.
int32_t GetTNSFlashType(int32_t kind);

struct TNSQueueElement {
  static constexpr int kTextSize = 4096;
  stTNSParams params;
  int32_t displayClass = 3;
  unsigned short text[kTextSize] = {};
  GameTime created = GameTime::Now();
  float timer = 0.0f;
};

// Orders the waiting queue: the smaller kind comes first.
struct PrioritizeTNSQueue {
  bool operator()(const std::shared_ptr<TNSQueueElement>& a,
                  const std::shared_ptr<TNSQueueElement>& b) const {
    return a->params.kind > b->params.kind;
  }
};

class TNSTarget : public UIObjectBase {
 public:
  static constexpr UIScreenID kScreen = 19;
  static constexpr uint32_t kMaxShown = 2;
  static constexpr float kDisplaySeconds = 5.0f;
  // More waiting than this halves the time each message shows.
  static constexpr size_t kBusyQueue = 8;
  enum : uint32_t { kFlagAdding = 1u << 0, kFlagDeleting = 1u << 1 };

  TNSTarget();
  ~TNSTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  // Counts the frame time while the simulator runs, for the next refresh.
  void Update() override;

  void AddToQueue(const stTNSParams& params);
  void Refresh();
  void AddMessageToFlash();
  void RemoveMessageFromFlash(unsigned index);
  bool HasEmptyMessageDisplaySlot() const { return m_shown.size() < kMaxShown; }
  bool HasHigherPriorityMessageInQueue() const;
  bool IsAnimationPlaying() const { return (m_flags & (kFlagAdding | kFlagDeleting)) != 0; }
  float GetTimerModifier() const { return m_queue.size() > kBusyQueue ? 0.5f : 1.0f; }
  void ScreenToTop() const;

  uint32_t GetFlags() const { return m_flags; }
  const std::vector<std::shared_ptr<TNSQueueElement>>& GetShown() const { return m_shown; }
  size_t GetQueueSize() const { return m_queue.size(); }

 private:
  void Call(const char* function, int count = 0, const char** args = nullptr);
  void PlaySound(const char* name) const;

  UIStringGenerator m_contentNames{"TNS_contentText_%s", int(kMaxShown), 1};
  uint32_t m_flags = 0;
  std::vector<std::shared_ptr<TNSQueueElement>> m_shown;
  std::priority_queue<std::shared_ptr<TNSQueueElement>,
                      std::vector<std::shared_ptr<TNSQueueElement>>, PrioritizeTNSQueue>
      m_queue;
  // The frame time since the last refresh, counted only while the simulator ran: a refresh
  // lowers the shown messages' timers by it (the arbiter refreshes every fourth frame).
  float m_elapsed = 0.0f;
};

}  // namespace UI
