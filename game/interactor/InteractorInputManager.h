// Turns the controllers' state into the interactor command calls of the active interactors. Each
// active interactor opens an input session that names the controller commands and stick axes it
// wants under its own command numbers; once a frame every open session calls the interactor's
// OnCommandPressed, OnCommandReleased, OnCommandUpdate and OnCommandRepeated and keeps its idle
// time. Each session installs a named, prioritised button filter on its player's controller.
#pragma once

#include <cstdint>
#include <utility>

#include "game/interactor/compact_map.h"

namespace InteractorModule {

class Interactor;

class InteractorInputManager {
 public:
  using InteractorCommand = int;
  using ECTRL_CMD = uint32_t;

  // Controller commands that are not in the command table: the pointer's screen x and y.
  static constexpr ECTRL_CMD kPointerXCommand = 80;
  static constexpr ECTRL_CMD kPointerYCommand = 81;
  // The controller command whose presses pass a latch shared by every session.
  static constexpr ECTRL_CMD kLatchedCommand = 79;
  static constexpr float kStickDeadZone = 0.1f;
  // While these buttons are held every stick reads as at rest.
  static constexpr uint32_t kStickHoldButtons = 0x400;

  struct ButtonSemantic {
    ECTRL_CMD controllerCommand;
    InteractorCommand interactorCommand;
  };
  struct StickSemantic {
    int16_t stick;  // 0 or 1
    int16_t axis;   // 0 x, 1 y
    InteractorCommand interactorCommand;
  };

  static uint32_t PackStickCommand(int stick, int axis) {
    return uint32_t(stick) << 16 | uint32_t(axis);
  }
  static void UnpackStickCommand(uint32_t code, int* stick, int* axis) {
    *stick = int32_t(code) >> 16;
    *axis = int(code & 0xFFFF);
  }

  class InstanceData {
   public:
    InstanceData() = default;
    ~InstanceData() { CloseSession(); }
    InstanceData(const InstanceData&) = delete;
    InstanceData& operator=(const InstanceData&) = delete;

    // False, changing nothing, when the session is already open.
    bool OpenSession(int player, Interactor* interactor, int buttonCount,
                     const ButtonSemantic* buttons, int stickCount, const StickSemantic* sticks,
                     const char* filterName, int filterPriority);
    // Removes the filter, clears the mappings and forgets the interactor.
    void CloseSession();
    // Feeds the interactor from its player's controller.
    void Update(float dt);

    // A second mapping of the same interactor command replaces the first.
    void AddCommandMapping(InteractorCommand command, ECTRL_CMD controllerCommand);
    void AddCommandMapping(InteractorCommand command, int stick, int axis);

    int GetControllerFilterId() const { return m_filterId; }
    Interactor* GetInteractor() const { return m_interactor; }
    bool IsOpen() const { return m_open; }
    // Per interactor command: (is-stick flag, controller command or packed stick code).
    const tukstd::compact_map<InteractorCommand, std::pair<bool, ECTRL_CMD>>& GetCommandMap()
        const {
      return m_commandMap;
    }

   private:
    tukstd::compact_map<InteractorCommand, std::pair<bool, ECTRL_CMD>> m_commandMap;
    int m_filterId = -1;
    Interactor* m_interactor = nullptr;
    bool m_open = false;
    int m_player = 0;  // whose controller holds the filter
  };

  explicit InteractorInputManager(int numPlayers);
  ~InteractorInputManager();
  InteractorInputManager(const InteractorInputManager&) = delete;
  InteractorInputManager& operator=(const InteractorInputManager&) = delete;

  void SetEnable(bool enable) { m_enabled = enable; }
  bool IsEnabled() const { return m_enabled; }
  // Feeds every session in player order; a disabled manager does nothing at all.
  void Update(float dt);
  // Callers pass valid player ids.
  bool OpenSession(int player, Interactor* interactor, int buttonCount,
                   const ButtonSemantic* buttons, int stickCount, const StickSemantic* sticks,
                   const char* filterName, int filterPriority);
  void CloseSession(int player);
  InstanceData* GetSessionData(int player);

  // The shared latch of command 79 becomes set again (as at start-up).
  static void ResetCommandLatch() { s_commandLatch = true; }

 private:
  InstanceData* m_sessions = nullptr;
  int m_numPlayers = 0;
  bool m_enabled = true;

  static bool s_commandLatch;
};

}  // namespace InteractorModule
