/*
 * Serves the screen elements whose names begin with "TRC": the constructor installs their
 * variables, texts and pictures, the screen reads them through GetVariable and GetLocalizable, and
 * SetVariable receives its events. The "TRC_loaded" event places the elements and starts a fade
 * whose end comes back as another event. Warnings about remotes and batteries take a different
 * path, to the queue in UI::NewTrcTarget, which also answers IsShowing and carries out the
 * removing and hiding.
 */
#include "ui/targets/TRCTarget.h"

#include <cstdio>
#include <cstring>

#include "base/memory/FPHeap.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/stTRCParams.h"
#include "ui/targets/NewTrcTarget.h"

TRCTarget* TRCTarget::s_pTarget = nullptr;

namespace {

const char* const TRC_buttonN_Table[] = {"TRC_button0", "TRC_button1", "TRC_button2"};

const char* const kTRCTargetGetNames[] = {"TRC_swf_Type", "TRC_swf_boxWidth",
                                          "TRC_swf_boxHeight1", "TRC_swf_boxHeight2",
                                          "TRC_swf_boxHeight3"};
// Of these names, SetVariable acts on "TRC_X_BUTTON", "TRC_loaded" and the two callbacks; the
// others are accepted without effect.
const char* const kTRCTargetSetNames[] = {
    "TRC_ready",     "TRC_DPAD_UP",  "TRC_DPAD_DOWN",    "TRC_SELECT_BUTTON", "TRC_CANCEL_BUTTON",
    "TRC_X_BUTTON",  "TRC_loaded",   "TRC_show_callback", "TRC_hide_callback"};
const char* const kTRCTargetTextNames[] = {"TRC_title_text", "TRC_body_text", "TRC_sel0",
                                           "TRC_sel1", "TRC_sel2"};

void TRCTargetShowWindow(const char* key) {
  // The string object is a temporary that lives until the end of this statement, so its characters
  // stay valid throughout the call.
  UI::NewTrcTarget::GetSingleton()->ShowTRCWindow(EGlobal::GetNewUIString(key, true, 0).c_str());
}

}  // namespace

TRCTarget::TRCTarget() {
  BindDefaultFunctors();
  m_name = "TRCTarget";
  UIObjectBaseInit();
  InstallUpdate(75);
  for (const char* name : kTRCTargetGetNames) InstallGetVariableCommand(name);
  for (const char* name : kTRCTargetSetNames) InstallSetVariableCommand(name);
  for (const char* name : kTRCTargetTextNames) InstallGetLocalizableCommand(name);
  for (const char* name : {"TRC_icon", "TRC_icon_background", "TRC_picture"}) {
    Install2DObject(name, get_blank_shader_id(), 0);
  }
  Install2DObject("TRC_background", EResourceManager::CalcId("WAF_POPUP_BG_WHITE2", true), 0);
  // The dialog part is set up once and never filled.
  mode = 3;
  auxFlag = 0;
  timesOut = 0;
  // With 0 selections PlaceElements hides all three buttons and leaves out the options, and the X
  // button does nothing.
  number_of_selections = 0;
  // The typed null pointer only tells makeFunctor which kind of functor to build; it is not called
  // through.
  selectionCallback = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                                  &TRCTarget::SelectionCallback);
  zeroInputCallback =
      makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &TRCTarget::ZeroInputCallback);
  dialogClosedCallback =
      makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UIDialog::DialogClosedCallback);
  s_pTarget = this;
}

TRCTarget::~TRCTarget() {
  HideDialog();
  UIObjectBaseClean();
  // Cleared only if it still points here, so that a newer instance stays registered.
  if (s_pTarget == this) s_pTarget = nullptr;
}

void TRCTarget::ShowCoreDialog(int32_t) { TRCTargetShowWindow("trc_controller_disconnect"); }

void TRCTarget::ShowUnknownDialog(int32_t) { TRCTargetShowWindow("trc_unknown_extension"); }

void TRCTarget::ShowExtensionDialog(int32_t type, int32_t) {
  // Other extension types bring up no window.
  if (type == kNunchukType) TRCTargetShowWindow("trc_nunchuck_disconnect");
}

void TRCTarget::ShowBatteryLowDialog(int32_t) {
  const ZEMCheats& cheats = _globals.GetCheatRecord();
  if (cheats.stress_test_app || cheats.stress_test_app_autonomy) return;
  UI::stTRCParams params;
  params.nbButtons = 1;
  params.priority = 0;
  params.windowTitle = EGlobal::GetNewUIString("trc_low_battery", true, 0).c_str();
  params.btn0 = EGlobal::GetNewUIString("DEF_ok", true, 0).c_str();
  UI::NewTrcTarget::GetSingleton()->SpawnDialog(params);
}

bool TRCTarget::IsShowing() const {
  // Get may give null, and then nothing is showing.
  const UI::NewTrcTarget* queue = UI::NewTrcTarget::Get();
  return queue && queue->IsShowing(0);
}

void TRCTarget::RemoveDialog() {
  if (UI::NewTrcTarget* queue = UI::NewTrcTarget::Get()) queue->RemoveDialog();
}

void TRCTarget::HideDialog() {
  if (UI::NewTrcTarget* queue = UI::NewTrcTarget::Get()) queue->HideDialog();
}

// The generic dialog's placing on the "TRC" elements: a title 280 wide, no second body, the first
// button selected when there are options, no selection and no pointer rectangle.
void TRCTarget::PlaceElements() {
  // The setters below name no element; they apply to the one given by the Reflow_Id before them,
  // so the order of the lines matters.
  const int bodyX = 180;
  m_reflow.OpenReflowBlock();
  m_reflow.Reflow_Id("TRC_swf_container");
  m_reflow.Reflow_X(140);
  m_reflow.Reflow_Y(224 - (m_boxHeight + 40) / 2);
  for (int i = 0; i < 3; ++i) {
    m_reflow.Reflow_Id(TRC_buttonN_Table[i]);
    // Two selections show buttons 0 and 1 and hide button 2.
    m_reflow.Reflow_Visibility(i < number_of_selections);
  }
  const int top = 224 - m_boxHeight / 2 + 12;
  m_reflow.Reflow_Id("TRC_title");
  m_reflow.Reflow_X(bodyX + 32);
  m_reflow.Reflow_Y(top);
  m_reflow.Reflow_W(280);
  // Without a title the body moves up to the title's line. With a box height of 200, top is 136,
  // and a title 30 high puts the body at 170.
  const int bodyTop = titleText.empty() ? top : top + m_titleHeight + 4;
  m_reflow.Reflow_Id("TRC_picture");
  m_reflow.Reflow_X(bodyX);
  m_reflow.Reflow_Y(bodyTop);
  m_reflow.Reflow_W(0);
  m_reflow.Reflow_H(0);
  m_reflow.Reflow_Id("TRC_icon");
  m_reflow.Reflow_X(bodyX - 4);
  m_reflow.Reflow_Y(top + 8);
  m_reflow.Reflow_Id("TRC_icon_background");
  m_reflow.Reflow_X(bodyX);
  m_reflow.Reflow_Y(top + 16);
  m_reflow.Reflow_Id("TRC_body");
  m_reflow.Reflow_X(bodyX);
  m_reflow.Reflow_Y(bodyTop);
  m_reflow.Reflow_W(280);
  if (number_of_selections > 0) {
    m_reflow.Reflow_Id("TRC_options");
    m_reflow.Reflow_X(156);
    m_reflow.Reflow_Y(bodyTop + m_bodyHeight + 16);
    for (int i = 0; i < 3; ++i) {
      m_reflow.Reflow_Id(TRC_buttonN_Table[i]);
      // The first button starts out selected, and the others are reset from any earlier state.
      m_reflow.Reflow_Action(i == 0 ? "Select" : "Unselect");
    }
  }
  m_reflow.SubmitReflowBlock();
}

// The names are events, and the value passed with them is not used.
void TRCTarget::SetVariable(const char* name, const char*) {
  if (!name) return;
  if (std::strcmp(name, "TRC_X_BUTTON") == 0) {
    // The button counts only after the fade-in has ended, as m_shown is set by the show callback.
    if (m_shown == 1 && number_of_selections > 0) {
      UIAUDIO::Instance()->PlaySound(EResourceManager::CalcId("UI_ACCEPT", true));
      HideDialog();
    }
  } else if (std::strcmp(name, "TRC_loaded") == 0) {
    m_loaded = true;
    // The elements are placed and made fully transparent before the tween starts, so they are not
    // seen at an old position. When the tween ends, "TRC_show_callback" comes back to this method.
    PlaceElements();
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id("TRC");
    m_reflow.Reflow_Visibility(true);
    m_reflow.Reflow_Alpha(0);
    m_reflow.SubmitReflowBlock();
    m_reflow.OpenTweenBlock("TRC", 175, 0, "TRC_show_callback");
    m_reflow.Tween_Alpha(255);
    m_reflow.SubmitTweenBlock();
    m_tween = true;
  } else if (std::strcmp(name, "TRC_show_callback") == 0) {
    const UIScreenManager* screens = UIScreenManager::Get();
    // The layout screen may have gone during the fade, and the dialog then does not count as
    // shown.
    m_shown = screens && screens->IsScreenManaged(kLayoutScreen) ? 1 : 0;
  } else if (std::strcmp(name, "TRC_hide_callback") == 0) {
    m_tween = false;
    HideDialog();
  }
}

char* TRCTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (!answer) return nullptr;
  // Zeroing makes the answer to a null or unknown name an empty string; a null result means only
  // that the allocation failed. The block is new for each call and passes to the caller.
  std::memset(answer, 0, kAnswerSize);
  if (!name) return answer;
  if (std::strcmp(name, "TRC_exists") == 0) {
    std::strcpy(answer, "loaded");
  } else if (std::strcmp(name, "TRC_swf_Type") == 0) {
    std::strcpy(answer, "2");
  } else if (std::strcmp(name, "TRC_swf_boxWidth") == 0) {
    std::strcpy(answer, "360");
  } else if (std::strcmp(name, "TRC_swf_boxHeight1") == 0) {
    // The same border of 40 as in PlaceElements; the two must agree for the box to stay centred.
    std::snprintf(answer, kAnswerSize, "%d", m_boxHeight + 40);
  } else if (std::strcmp(name, "TRC_swf_boxHeight2") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", m_titleHeight);
  } else if (std::strcmp(name, "TRC_swf_boxHeight3") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", m_bodyHeight);
  }
  return answer;
}

unsigned short* TRCTarget::GetLocalizable(const char* name) {
  const BString2* text = nullptr;
  if (name) {
    if (std::strncmp(name, "TRC_sel", 7) == 0) {
      // The prefix is 7 characters long, so the index is read right behind it. An index other than
      // 1 or 2 gives the first option's text.
      const int index = GetVariableIndexAt(name, 7);
      text = index == 1 ? &optionText1 : index == 2 ? &optionText2 : &optionText0;
    } else if (std::strcmp(name, "TRC_title_text") == 0) {
      text = &titleText;
    } else if (std::strcmp(name, "TRC_body_text") == 0) {
      text = &bodyText;
    }
  }
  unsigned short buffer[kWideBufferSize] = {};
  if (text) {
    WideStrCopy(buffer, text->c_str());
    // The replacement is made in the local copy, so the stored text keeps its placeholders for the
    // next request.
    UIQDTarget::UIQDSubstitutionStrings(buffer, nullptr, nullptr);
  }
  // Measured after the substitution, which can change the length. Five characters need (5 + 1) * 2
  // = 12 bytes, and an unknown name gives just the terminator.
  size_t length = 0;
  while (buffer[length] != 0) ++length;
  auto* answer =
      static_cast<unsigned short*>(TuksKelMalloc(uint32_t((length + 1) * sizeof(unsigned short))));
  if (!answer) return nullptr;
  std::memcpy(answer, buffer, (length + 1) * sizeof(unsigned short));
  return answer;
}
