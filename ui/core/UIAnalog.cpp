/*
 * Answers a movie's variable request with text, reading the stick anew each time and keeping no
 * values of its own.
 */
#include "ui/core/UIAnalog.h"

#include <cstdio>
#include <cstring>

#include "base/memory/FPHeap.h"
#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "ui/host/KelViewer.h"

UIAnalog::UIAnalog() {
  BindDefaultFunctors();
  m_name = "UIAnalog";
  UIObjectBaseInit();
  InstallGetVariableCommand("UIAnalog_exists");
  InstallGetVariableCommand("LeftAnalog_X");
  InstallGetVariableCommand("LeftAnalog_Y");
  InstallGetVariableCommand("RightAnalog_X");
  InstallGetVariableCommand("RightAnalog_Y");
}

UIAnalog::~UIAnalog() { UIObjectBaseClean(); }

char* UIAnalog::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (!answer) return nullptr;
  // The empty text is the answer for null and unknown names; the caller frees the buffer in those
  // cases too.
  answer[0] = 0;
  if (!name) return answer;
  EController* controller = nullptr;
  if (_pCtrlMan) {
    const int index = _pCtrlMan->GetPlayerControllerIndex(0);
    // The sign is checked before the cast, which would turn -1 into a huge index.
    if (index >= 0) controller = _pCtrlMan->GetController(uint32_t(index));
  }
  const uint32_t filter =
      _gpKelViewer ? _gpKelViewer->GetCurrentKelButtonFilter(-1) : EController::kNoFilter;
  // Stick 0 is left and 1 is right; axis 0 is X and 1 is Y. A name added here must also be
  // installed in the constructor to be reachable through the command table.
  static const struct {
    const char* name;
    int stick;
    int axis;
  } kSticks[] = {{"RightAnalog_X", 1, 0},
                 {"RightAnalog_Y", 1, 1},
                 {"LeftAnalog_X", 0, 0},
                 {"LeftAnalog_Y", 0, 1}};
  for (const auto& entry : kSticks) {
    if (std::strcmp(name, entry.name) == 0) {
      // Without a controller for player 0 the answer is that of a masked stick.
      const float value = controller ? controller->GetStick(entry.stick, entry.axis, filter) : 0.0f;
      // Six decimals are written, so -0.5 becomes "-0.500000".
      std::snprintf(answer, kAnswerSize, "%f", double(value));
      return answer;
    }
  }
  if (std::strcmp(name, "UIAnalog_exists") == 0) std::strcpy(answer, "loaded");
  return answer;
}
