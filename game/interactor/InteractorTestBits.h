// Test helpers of the interactor tests: an interactor whose cursor the test places, one that
// writes every call it gets into a shared log, a factory that fills the slots with those, and a
// guard that leaves the manager shut down with the factory restored.
#pragma once

#include <cstdio>
#include <string>

#include "game/interactor/Interactor.h"
#include "game/interactor/InteractorInputManager.h"
#include "game/interactor/InteractorManager.h"

namespace InteractorModule {

// An interactor whose cursor position and story the test places.
class PlacedCursor : public Interactor {
 public:
  void Place(const EVec3& position, int story) {
    m_position = position;
    m_actualStory = story;
  }
  void OnCreate() override {}
  void OnDestroy() override {}
  void OnStart(const InteractorParams*) override {}
  void OnStop() override {}
  void Update(float) override {}
  void PreDraw(InteractorVisualizer&) override {}
  void Draw(InteractorVisualizer&) override {}
};

class RecordingInteractor : public Interactor {
 public:
  RecordingInteractor(std::string* log, int slot, int player)
      : m_log(log), m_slot(slot), m_player(player) {}

  void OnCreate() override { Log("create"); }
  void OnDestroy() override { Log("destroy"); }
  void OnStart(const InteractorParams* params) override {
    if (params != nullptr) m_playerId = params->playerId;
    Log("start");
    if (s_sessionButtons != nullptr && InteractorManager::GetInputManager() != nullptr) {
      m_logCommands = true;
      InteractorManager::GetInputManager()->OpenSession(m_playerId, this, s_sessionButtonCount,
                                                        s_sessionButtons, 0, nullptr,
                                                        "RecordingInteractor", 100);
    }
  }
  void OnStop() override {
    Log("stop");
    if (s_sessionButtons != nullptr && InteractorManager::GetInputManager() != nullptr) {
      InteractorManager::GetInputManager()->CloseSession(m_playerId);
    }
  }
  void Update(float dt) override {
    Interactor::Update(dt);
    Log("update");
  }
  void OnCommandPressed(InteractorCommand command, float value) override {
    Command("P", command, value);
  }
  void OnCommandReleased(InteractorCommand command) override {
    Interactor::OnCommandReleased(command);
    Command("R", command, 0.0f);
  }
  void OnCommandUpdate(InteractorCommand command, float value) override {
    Interactor::OnCommandUpdate(command, value);
    Command("U", command, value);
  }
  void OnCommandRepeated(InteractorCommand command, float value) override {
    Command("T", command, value);
  }
  bool SameNotify(NotifyCallback* callbackField) override {
    return m_sameNotifyAlways || callbackField == &m_ownCallbackField;
  }
  void ExecuteObjectActionMenu(cXObject* object, bool keep) override {
    Log(object == nullptr ? "object menu" : keep ? "object menu on object kept" : "object menu on object");
  }
  void StopObjectActionMenu() override { Log("object menu stop"); }
  void PreDraw(InteractorVisualizer&) override {}
  void Draw(InteractorVisualizer&) override {}

  // When set, every recording interactor opens an input session with these buttons while active.
  static inline const InteractorInputManager::ButtonSemantic* s_sessionButtons = nullptr;
  static inline int s_sessionButtonCount = 0;

  // The slot answers SameNotify like the tools that keep their own parameters.
  void AnswerSameNotifyOnlyForOwnField() { m_sameNotifyAlways = false; }
  void SetLogCommands(bool on) { m_logCommands = on; }

 private:
  void Log(const char* what) {
    *m_log += std::to_string(m_player) + ":" + std::to_string(m_slot) + " " + what + "; ";
  }
  void Command(const char* kind, InteractorCommand command, float value) {
    if (!m_logCommands) return;
    char text[48];
    std::snprintf(text, sizeof text, "%s%d(%g) ", kind, command, double(value));
    *m_log += text;
  }

  std::string* m_log;
  int m_slot;
  int m_player;
  bool m_sameNotifyAlways = true;
  bool m_logCommands = false;
  // Stands for the callback field of the parameters a tool keeps; no request ever passes it.
  NotifyCallback m_ownCallbackField = nullptr;
};

// Fills every slot with a RecordingInteractor writing into the log that is set.
struct RecordingInteractorSets {
  static inline std::string* s_log = nullptr;
  static inline RecordingInteractor* s_made[16][kInteractorTypeCount] = {};

  static Interactor* Make(InteractorType type, int player) {
    RecordingInteractor* made = new RecordingInteractor(s_log, int(type), player);
    s_made[player][type] = made;
    return made;
  }
};

// Installs the recording factory for the test and afterwards shuts the manager down, restores the
// factory and the command latch.
class RecordingInteractorGuard {
 public:
  explicit RecordingInteractorGuard(std::string* log)
      : m_savedFactory(InteractorManager::GetInteractorFactory()) {
    RecordingInteractorSets::s_log = log;
    InteractorManager::SetInteractorFactory(&RecordingInteractorSets::Make);
  }
  ~RecordingInteractorGuard() {
    InteractorManager::GetSingleton().Shutdown();
    InteractorManager::SetInteractorFactory(m_savedFactory);
    InteractorInputManager::ResetCommandLatch();
    RecordingInteractorSets::s_log = nullptr;
    RecordingInteractor::s_sessionButtons = nullptr;
    RecordingInteractor::s_sessionButtonCount = 0;
  }
  RecordingInteractorGuard(const RecordingInteractorGuard&) = delete;
  RecordingInteractorGuard& operator=(const RecordingInteractorGuard&) = delete;

 private:
  InteractorManager::InteractorFactory m_savedFactory;
};

}  // namespace InteractorModule
