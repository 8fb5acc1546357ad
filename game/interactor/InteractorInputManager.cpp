/*
 * Keeps one input session per player and translates controller state into calls on that session's
 * interactor. Opening a session fills a command map and installs a filter on the player's
 * controller. Each Update then walks the map, queries the controller through that filter and picks
 * the call each command gets. Closing undoes both steps, and it has to come before another
 * interactor can take over the same player. The latch is the one piece of state that outlives a
 * session.
 */
#include "game/interactor/InteractorInputManager.h"

#include <cmath>

#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "game/app/EGlobal.h"
#include "game/interactor/Interactor.h"

namespace InteractorModule {

// Cleared when a press of kLatchedCommand is delivered. Being static, it stays cleared across a
// change of tool, so a button still held from the old tool gives the new one no press.
bool InteractorInputManager::s_commandLatch = true;

namespace {

// The stick mappings hand the filter the stick's four direction bits in place of a controller
// command: the controller's command table has no such command, so the filter gains no buttons.
constexpr uint32_t kStick0Directions = 0x000F0000;
constexpr uint32_t kStick1Directions = 0x00F00000;

// A negative id such as -1 is caught here, before the cast to unsigned would turn it into a huge
// index.
EController* InputSessionController(int player) {
  if (_pCtrlMan == nullptr || player < 0) return nullptr;
  return _pCtrlMan->GetController(uint32_t(player));
}

}  // namespace

bool InteractorInputManager::InstanceData::OpenSession(int player, Interactor* interactor,
                                                       int buttonCount,
                                                       const ButtonSemantic* buttons,
                                                       int stickCount, const StickSemantic* sticks,
                                                       const char* filterName, int filterPriority) {
  if (m_open) return false;
  m_open = true;
  m_interactor = interactor;
  m_player = player;
  EController* controller = InputSessionController(player);
  const char* name = filterName != nullptr ? filterName : "InteractorInputManager(UNKNOWN)";
  m_filterId = controller != nullptr ? int(controller->AddFilter(0, name, filterPriority)) : 0;
  for (int i = 0; i < buttonCount; ++i) {
    AddCommandMapping(buttons[i].interactorCommand, buttons[i].controllerCommand);
    // The filter gets every listed command, even one whose mapping is later replaced: with {5, 0}
    // and {9, 0} the map keeps only 9 for command 0, but the filter holds both.
    if (controller != nullptr) {
      controller->AddCmdToFilter(uint32_t(m_filterId), buttons[i].controllerCommand);
    }
  }
  for (int i = 0; i < stickCount; ++i) {
    AddCommandMapping(sticks[i].interactorCommand, sticks[i].stick, sticks[i].axis);
    if (controller != nullptr) {
      controller->AddCmdToFilter(uint32_t(m_filterId),
                                 sticks[i].stick == 1 ? kStick1Directions : kStick0Directions);
    }
  }
  return true;
}

// May be called repeatedly: the id of -1 skips a second removal. The filter is found through
// m_player, so the interactor is not touched here.
void InteractorInputManager::InstanceData::CloseSession() {
  m_open = false;
  if (m_filterId != -1) {
    if (EController* controller = InputSessionController(m_player)) {
      controller->RemoveFilter(uint32_t(m_filterId));
    }
    m_filterId = -1;
  }
  m_commandMap.clear();
  m_interactor = nullptr;
}

void InteractorInputManager::InstanceData::AddCommandMapping(InteractorCommand command,
                                                             ECTRL_CMD controllerCommand) {
  m_commandMap.insert({command, {false, controllerCommand}});
}

// The flag is needed because packed codes overlap button commands: stick 0, axis 1 packs to plain
// 1, while stick 1, axis 1 gives 65537.
void InteractorInputManager::InstanceData::AddCommandMapping(InteractorCommand command, int stick,
                                                             int axis) {
  m_commandMap.insert({command, {true, PackStickCommand(stick, axis)}});
}

// The interactor's handlers run inside the loop over the map, so they must not open or close this
// session.
void InteractorInputManager::InstanceData::Update(float dt) {
  if (m_interactor == nullptr) return;
  EController* controller = InputSessionController(m_interactor->GetPlayerId());
  if (controller == nullptr) return;
  const uint32_t filter = uint32_t(m_filterId);
  for (const auto& [command, mapping] : m_commandMap) {
    const auto& [isStick, code] = mapping;
    if (isStick) {
      int stick = 0;
      int axis = 0;
      UnpackStickCommand(code, &stick, &axis);
      const float last = controller->GetLastStick(stick, axis, filter);
      float current = controller->GetStick(stick, axis, filter);
      float change = std::fabs(last - current);
      // Zeroing the change as well leads to the release branch. If the stick is still pushed when
      // the hold ends, the interactor gets an update and no press.
      if (controller->GetBtnDown(kStickHoldButtons, filter)) {
        current = 0.0f;
        change = 0.0f;
      }
      // From 0 to 0.5 is a press, 0.6 to 0.12 an update, 0.12 to 0.05 a release. Creeping from
      // 0.05 to 0.12 changes too little for a press and gives only updates. A resting stick sends
      // a release every frame, so handlers must accept repeats.
      if (change > kStickDeadZone) {
        if (std::fabs(current) <= kStickDeadZone) {
          m_interactor->OnCommandReleased(command);
        } else if (std::fabs(last) <= kStickDeadZone) {
          m_interactor->OnCommandPressed(command, current);
        } else {
          m_interactor->OnCommandUpdate(command, current);
        }
      } else if (std::fabs(current) > kStickDeadZone) {
        m_interactor->OnCommandUpdate(command, current);
      } else {
        m_interactor->OnCommandReleased(command);
      }
    } else if (code == kPointerXCommand || code == kPointerYCommand) {
      EVec2 pointer(0.0f, 0.0f);
      controller->GetControllerCursorPosition(&pointer);
      m_interactor->OnCommandUpdate(command, code == kPointerXCommand ? pointer.x : pointer.y);
    } else if (code == kLatchedCommand) {
      // The up check sets the latch again even when the release itself went by with no session
      // listening. A release is passed on even if its press was held back.
      if (!s_commandLatch) s_commandLatch = controller->GetCmdUp(code, filter);
      if (controller->GetCmdPressed(code, filter) && s_commandLatch) {
        m_interactor->OnCommandPressed(command, 1.0f);
        s_commandLatch = false;
      } else if (controller->GetCmdReleased(code, filter)) {
        m_interactor->OnCommandReleased(command);
        s_commandLatch = true;
      }
    } else if (controller->GetCmdPressed(code, filter)) {
      m_interactor->OnCommandPressed(command, 1.0f);
    } else if (controller->GetCmdReleased(code, filter)) {
      m_interactor->OnCommandReleased(command);
    } else if (controller->GetCmdRepeat(code, filter)) {
      m_interactor->OnCommandRepeated(command, 1.0f);
    }
  }
  // Asked without the session's filter, so input the session has not mapped also ends the idle
  // time. Pointer movement does not count.
  const bool touched = controller->StickMoved(0, kStickDeadZone, EController::kNoFilter) ||
                       controller->StickMoved(1, kStickDeadZone, EController::kNoFilter) ||
                       controller->GetBtnDownAny(EController::kNoFilter, EController::kNoFilter);
  if (!_globals.GetCheatRecord().sequence_lots && touched) {
    m_interactor->ResetIdleTime();
  } else {
    m_interactor->AddIdleTime(dt);
  }
}

// The clamp is repeated because m_sessions is declared, and so initialised, before m_numPlayers.
InteractorInputManager::InteractorInputManager(int numPlayers)
    : m_sessions(new InstanceData[numPlayers > 0 ? numPlayers : 0]),
      m_numPlayers(numPlayers > 0 ? numPlayers : 0) {}

// Each session's destructor closes it, which takes its filter off the controller.
InteractorInputManager::~InteractorInputManager() { delete[] m_sessions; }

// While disabled, sessions stay open with their filters installed, and idle time stands still.
void InteractorInputManager::Update(float dt) {
  if (!m_enabled) return;
  for (int i = 0; i < m_numPlayers; ++i) m_sessions[i].Update(dt);
}

bool InteractorInputManager::OpenSession(int player, Interactor* interactor, int buttonCount,
                                         const ButtonSemantic* buttons, int stickCount,
                                         const StickSemantic* sticks, const char* filterName,
                                         int filterPriority) {
  return m_sessions[player].OpenSession(player, interactor, buttonCount, buttons, stickCount,
                                        sticks, filterName, filterPriority);
}

void InteractorInputManager::CloseSession(int player) { m_sessions[player].CloseSession(); }

// The player must be below m_numPlayers. A closed session is returned too, so a non-null result
// does not mean open; its filter id is then -1.
InteractorInputManager::InstanceData* InteractorInputManager::GetSessionData(int player) {
  if (m_sessions == nullptr) return nullptr;
  return &m_sessions[player];
}

}  // namespace InteractorModule
