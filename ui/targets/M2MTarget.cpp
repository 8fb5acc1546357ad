/*
 * Runs a small menu that picks a device and slot, then saves or loads there. menuMode says what
 * the player is being asked, widgetState what the list on screen is doing, and port collects the
 * choice. The constructor starts from MEM_source in the UI database; the movie sends buttons
 * through SetVariable, and Update carries out pending widgetState changes once the movie has
 * reported that it is loaded. With device and slot both chosen, a LoadGameTarget or SaveGameTarget
 * runs as child and Update polls its result. The way out is kept in exitRequest, which Leave turns
 * into a flow request.
 */
#include "ui/targets/M2MTarget.h"

#include <cstdio>
#include <cstring>

#include "base/EVec2.h"
#include "base/EVec4.h"
#include "base/memory/FPHeap.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/TuksMemCardWrap.h"
#include "game/ruq/RuqUtils.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/statemachine/TRCStateMachine.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/stTRCParams.h"
#include "ui/host/KelParagraph.h"
#include "ui/host/KelViewer.h"
#include "ui/targets/G2DTarget.h"
#include "ui/targets/LoadGameTarget.h"
#include "ui/targets/SaveGameTarget.h"

namespace {

// Size of each buffer GetVariable hands out. Its strcpy calls do not check the length, so a longer
// fixed answer needs a larger value here.
constexpr int kM2MAnswerSize = 32;
constexpr const char* kM2MGetNames[] = {"M2M_exists",        "M2M_swf_Type",      "M2M_swf_boxWidth",
                                        "M2M_swf_boxHeight1", "M2M_swf_boxHeight2", "M2M_swf_boxHeight3",
                                        "M2M_body_text"};
constexpr const char* kM2MSetNames[] = {"M2M_loaded",        "M2M_X_BUTTON",      "M2M_DPAD_UP",
                                        "M2M_DPAD_DOWN",     "M2M_CANCEL_BUTTON", "M2M_SELECT_BUTTON"};
constexpr const char* kM2MLocalizableNames[] = {"M2M_body_text", "M2M_item_text0", "M2M_item_text1",
                                                "M2M_item_text2"};
// Indexed by list item, like the two text tables below. The loops stop at 3 and GetItemText
// refuses items outside 0 to 2, so a fourth item means changing those limits as well.
constexpr const char* M2M_buttonN_Table[] = {"M2M_button0", "M2M_button1", "M2M_button2"};
constexpr const char* kM2MSlotTexts[] = {"ps2_info_gameselect1", "ps2_info_gameselect2",
                                         "ps2_info_gameselect3"};
constexpr const char* kM2MNoSaveTexts[] = {"ps2_info_gameselect_nosave1", "ps2_info_gameselect_nosave2",
                                           "ps2_info_gameselect_nosave3"};
// The list box, in units of a 640 by 448 screen.
constexpr float kM2MBoxWidth = 368.0f;
// Used only to place the paragraph that SetupWidgetLayout measures. The height of the drawn box is
// worked out there from the text and the number of items.
constexpr float kM2MBoxHeight = 200.0f;
constexpr int kM2MCentreY = 224;
constexpr int kM2MItemHeight = 34;

// Saving is allowed now and neither player is in social mode.
bool M2MTargetSaveAllowed() {
  if (!_globals.IsSaveGameEnabled() || _globals.IsPlayerInSocialMode(0) ||
      _globals.IsPlayerInSocialMode(1))
    return false;
  // Without a simulator the test of global 24 is passed over and saving stays allowed; with one, a
  // value other than 0 forbids it.
  const cSimulator* simulator = GetSimulator();
  return simulator == nullptr || simulator->GetGlobal(24) == 0;
}

void M2MTargetFlush() {
  if (NghResFile* file = GetNghResFile()) file->FlushAllData();
}

}  // namespace

M2MTarget::M2MTarget() {
  BindDefaultFunctors();
  m_name = "M2MTarget";
  UIObjectBaseInit();
  for (const char* name : kM2MGetNames) InstallGetVariableCommand(name);
  for (const char* name : kM2MSetNames) InstallSetVariableCommand(name);
  for (const char* name : kM2MLocalizableNames) InstallGetLocalizableCommand(name);
  Install2DObject("M2M_icon", get_blank_shader_id(), 0);
  InstallAudio("M2M_NAVIGATE_SOUND", EResourceManager::CalcId("UI_BROWSE", true));
  InstallAudio("M2M_SELECT_SOUND", EResourceManager::CalcId("UI_SELECT", true));
  InstallAudio("M2M_BADSELECT_SOUND", EResourceManager::CalcId("UI_BACK", true));
  selectionCallback =
      makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &M2MTarget::SelectionCallback);
  zeroInputCallback =
      makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &M2MTarget::ZeroInputCallback);
  dialogClosedCallback =
      makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &M2MTarget::DialogClosedCallback);
  mode = 3;
  auxFlag = 0;
  timesOut = 0;
  // Has to come before Start, which may already fill in the device.
  port = {kUnchosen, kUnchosen};
  Start(UIDB::UIDBGetInt("MEM_source"));
  // Stays on until UnloadDialog pops it by this handle, so each way of ending must pass through
  // UnloadDialog.
  filterHandle = pushKelButtonFilterALL("M2MTarget");
  InstallUpdate(75);
  UIScreenManager* screens = UIScreenManager::Get();
  if (screens != nullptr && !screens->IsScreenManaged(kScreen)) screens->LoadUIScreen(kScreen);
  // Taken after Start, which sets menuMode from the source.
  initialMode = menuMode;
  UIDB::UIDBSetInt("MEM_result", 0);
  bodyText.erase();
  for (BString2& text : itemText) text.erase();
}

// A menu that reached WIDGET_FINISHED has already been through UnloadDialog in Update; one
// destroyed earlier still has its filter and screen to give back.
M2MTarget::~M2MTarget() {
  if (widgetState != WIDGET_FINISHED) UnloadDialog();
  DeleteChild();
  UIObjectBaseClean();
}

// Chooses the first menuMode. Source 0 only marks the load as pending, so PrepareLoadGame runs
// from the first Update that gets past the movie check. The save sources fix the device and go
// straight to choosing a slot, while 2 and 7 ask a question first.
void M2MTarget::Start(int32_t source) {
  switch (source) {
    case 0:
      menuMode = M2M_START_LOAD;
      rerun = true;
      break;
    case 2:
      fromPersonCreation = true;
      menuMode = M2M_ASK_SAVE;
      SpawnQuestion("ngc_yesno_savebeforeruqexit_body", "yes", "no", 0);
      break;
    case 4:
    case 8:
    case 9:
    case 10:
      fromSaveAndGo = source == 8 || source == 10;
      menuMode = M2M_SAVE_SELECT;
      port.device = kSaveDevice;
      // SetCurrState is called directly, without waiting for Update. As the slot is still
      // unchosen, it turns WIDGET_HIDDEN into WIDGET_FILL and the list gets built.
      widgetState = WIDGET_HIDDEN;
      SetCurrState(WIDGET_HIDDEN);
      break;
    case 7:
      if (M2MTargetSaveAllowed()) {
        menuMode = M2M_ASK_SAVE;
        SpawnQuestion("ngc_yesno_savebeforequit_body", "yes", "no", 0);
      } else {
        menuMode = M2M_ASK_QUIT;
        // The last argument preselects the second answer, "no", so that a hasty press does not
        // quit without a save.
        SpawnQuestion("ngc_yesno_nosavebeforequit_body", "yes", "no", 1);
      }
      break;
    default:
      break;
  }
}

// The database entry holds the device, not the slot, as in OnAccept.
void M2MTarget::SetDevice(MemoryDevice_t device) {
  port.device = device;
  UIDB::UIDBSetInt("SelectedSaveGame", int(device));
}

// Sets widgetState to WIDGET_HIDDEN, so a caller that wants another state, such as WIDGET_LEAVING,
// must set it after this call or lose it.
void M2MTarget::HideWidget() {
  widgetState = WIDGET_HIDDEN;
  reflow.OpenReflowBlock();
  for (const char* id : {"M2M", "M2M_items", "M2M_body"}) {
    reflow.Reflow_Id(id);
    reflow.Reflow_Visibility(false);
  }
  reflow.SubmitReflowBlock();
}

// Fills in one part of the choice per call, device first. From nothing chosen, item 1 gives device
// 1 with the slot open, and then item 2 gives device 1, slot 2. A complete choice is left alone.
void M2MTarget::OnSlotSelectItemSelected(int item, MemoryDevicePort_t& p) {
  if (p.device == kUnchosen) {
    p = {item, kUnchosen};
  } else if (p.slot == kUnchosen) {
    p.slot = item;
  }
}

// Two devices, then three slots, and no items once both are chosen.
int M2MTarget::OnGetNumItems(const MemoryDevicePort_t& p) {
  if (p.device == kUnchosen) return 2;
  if (p.slot == kUnchosen) return 3;
  return 0;
}

// ---- Movie names ----

char* M2MTarget::GetVariable(const char* name) {
  // The answer is a fresh TuksKelMalloc buffer on each call. It is cleared first, so a null or
  // unmatched name gives an empty string; nullptr comes back only when the allocation fails.
  char* answer = static_cast<char*>(TuksKelMalloc(kM2MAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kM2MAnswerSize);
  if (name == nullptr) return answer;
  if (std::strcmp(name, "M2M_exists") == 0) {
    std::strcpy(answer, "loaded");
  } else if (std::strcmp(name, "M2M_swf_Type") == 0) {
    std::strcpy(answer, "2");
  } else if (std::strcmp(name, "M2M_swf_boxWidth") == 0) {
    std::strcpy(answer, "432");
  } else if (std::strcmp(name, "M2M_swf_boxHeight1") == 0) {
    // The movie's box is 32 higher than boxHeight; a negative boxHeight is reported as 0 instead
    // of being enlarged.
    std::snprintf(answer, kM2MAnswerSize, "%i", boxHeight < 0 ? 0 : boxHeight + 32);
  } else if (std::strcmp(name, "M2M_swf_boxHeight2") == 0) {
    std::strcpy(answer, "0");
  } else if (std::strcmp(name, "M2M_swf_boxHeight3") == 0) {
    std::snprintf(answer, kM2MAnswerSize, "%i", boxHeight3);
  }
  return answer;
}

// Returns a new TuksKelMalloc string that the caller must free, as SetupWidgetLayout does. While
// the widget is hidden the texts come out empty. Asking for the body text also refreshes bodyText
// when a device or slot is still to be chosen.
unsigned short* M2MTarget::GetLocalizable(const char* name) {
  unsigned short buffer[kWideBufferSize] = {};
  if (name != nullptr && widgetState != WIDGET_HIDDEN) {
    if (std::strcmp(name, "M2M_body_text") == 0) {
      if (InSelectMode() && (port.device == kUnchosen || port.slot == kUnchosen))
        bodyText = EGlobal::GetNewUIString(nullptr, true).c_str();
      WideStrCopy(buffer, bodyText.c_str());
    } else if (std::strncmp(name, "M2M_item_text", 13) == 0 && name[13] != 0) {
      // The prefix is 13 characters long, so name[13] is the item digit: "M2M_item_text1" gives
      // item 1. Other characters give numbers that GetItemText turns into an empty text.
      GetItemText(name[13] - '0', buffer);
    }
    UIQDTarget::UIQDSubstitutionStrings(buffer, nullptr, nullptr);
  }
  size_t length = 0;
  while (buffer[length] != 0) ++length;
  // Sized to the text plus its terminator: three characters take four units.
  auto* answer =
      static_cast<unsigned short*>(TuksKelMalloc(uint32_t((length + 1) * sizeof(unsigned short))));
  if (answer == nullptr) return nullptr;
  std::memcpy(answer, buffer, (length + 1) * sizeof(unsigned short));
  return answer;
}

void M2MTarget::GetItemText(int item, unsigned short* out) {
  out[0] = 0;
  if (item < 0 || item > 2) return;
  const char* key = nullptr;
  if (OnDevicePage()) {
    if (item == 0) key = "ngc_info_cardselect_memcard1";
    if (item == 1) key = "ngc_info_cardselect_memcard2";
  } else if (OnSlotPage()) {
    // A slot whose save exists but is not valid gets the same text as an empty one.
    key = SlotHoldsValidSave(item) ? kM2MSlotTexts[item] : kM2MNoSaveTexts[item];
  }
  itemText[item] = key != nullptr ? EGlobal::GetNewUIString(key, true).c_str() : nullptr;
  WideStrCopy(out, itemText[item].c_str());
}

// The loaded report must get through in any widget state, because Update does nothing before it.
// OnAccept checks the state itself; the other buttons count only while the list is shown.
void M2MTarget::SetVariable(const char* name, const char* value) {
  (void)value;
  if (name == nullptr) return;
  if (std::strcmp(name, "M2M_loaded") == 0) {
    movieLoaded = true;
  } else if (std::strcmp(name, "M2M_X_BUTTON") == 0) {
    OnAccept();
  } else if (widgetState != WIDGET_SHOWN) {
    return;
  } else if (std::strcmp(name, "M2M_DPAD_UP") == 0) {
    UpdateSelection(-1);
  } else if (std::strcmp(name, "M2M_DPAD_DOWN") == 0) {
    UpdateSelection(1);
  } else if (std::strcmp(name, "M2M_CANCEL_BUTTON") == 0) {
    OnCancel();
  }
}

// ---- Per frame ----

void M2MTarget::Update() {
  if (!movieLoaded || widgetState == WIDGET_FINISHED) return;
  if (G2DTarget::HasPendingTransitionNow()) return;
  // WIDGET_FILL is let through even when it was the last state applied. A refill asked for right
  // after a fill, before WIDGET_SHOWN has been applied, would otherwise never be carried out.
  if (!G2DTarget::IsG2DSpawnedNow() &&
      (widgetState != appliedWidgetState || widgetState == WIDGET_FILL)) {
    UpdateWidgetState();
  }
  UIScreenManager* screens = UIScreenManager::Get();
  // Leave has made its request by now; the menu finishes once the screen manager no longer manages
  // the screen.
  if (widgetState == WIDGET_UNLOADING) {
    if (screens == nullptr || !screens->IsScreenManaged(kScreen)) {
      UnloadDialog();
      widgetState = WIDGET_FINISHED;
      return;
    }
  }
  if (rerun) {
    rerun = false;
    if (menuMode == M2M_START_LOAD) PrepareLoadGame();
  }
  // The loaded game starts once: leaving, the menu waits for its screen to go.
  if (menuMode == M2M_LOADED && widgetState != WIDGET_LEAVING && widgetState != WIDGET_UNLOADING)
    StartLoadedGame();
  if (menuMode == M2M_NO_DEVICE_LOAD && widgetState != WIDGET_FILL) {
    _globals.SetGameJustLoaded(false);
    menuMode = M2M_LOAD_SELECT;
    widgetState = WIDGET_FILL;
  }
  if (widgetState == WIDGET_SHOWN && screens != nullptr && screens->ScreenHasFocus(kScreen) &&
      _gpKelViewer != nullptr) {
    const int number = _gpKelViewer->GetPlayersControllerNumber();
    if (EController* controller = _gpKelViewer->GetPlayersController()) {
      menuInteractor.DoWiiMoteDpadEmulation(controller, unsigned(numItems), unsigned(selection),
                                            unsigned(number));
    }
  }
  // The cardInSlot fields hold what IsItemEnabled last saw. When a card has come or gone since
  // then, the list is filled again, which also renews both fields through SetupWidgetLayout.
  if (widgetState == WIDGET_SHOWN && OnDevicePage() && InSelectMode()) {
    bool present0 = false;
    bool present1 = false;
    TuksMemCardWrap::IsCardInSlot(0, present0);
    TuksMemCardWrap::IsCardInSlot(1, present1);
    if (menuMode == M2M_LOAD_SELECT && !present0 && !present1) {
      menuMode = M2M_NO_DEVICE_LOAD;
      SpawnContinueNoMemCardDialog();
    } else if (present0 != cardInSlot0 || present1 != cardInSlot1) {
      widgetState = WIDGET_FILL;
    }
  }
  // Comes last because acting on a result can delete the child and change both menuMode and
  // widgetState; the next Update then carries those changes out.
  PollLoadSaveTarget();
}

void M2MTarget::UpdateWidgetState() {
  const WidgetState began = widgetState;
  switch (widgetState) {
    case WIDGET_FILL: {
      selection = -1;
      numItems = OnGetNumItems(port);
      selection = 0;
      // Starts on the first enabled item. If none is enabled the selection stays 0, and OnAccept
      // refuses it by checking the item again.
      for (int i = 0; i < numItems; ++i) {
        if (IsItemEnabled(i)) {
          selection = i;
          break;
        }
      }
      menuInteractor.SetSelectedItem(unsigned(selection));
      SetupWidgetLayout();
      ReflowButtonSelection();
      reflow.ResetSwfAnimation("M2M_swf", "a0");
      SetCurrState(WIDGET_FILL);
      break;
    }
    case WIDGET_SHOWN:
      UIDialog::HideDialog();
      reflow.OpenReflowBlock();
      reflow.Reflow_Id("M2M");
      reflow.Reflow_Visibility(true);
      // Made visible at alpha 0 so that the tween below can fade it in to 255 without a flash of
      // the full picture.
      reflow.Reflow_Alpha(0);
      reflow.Reflow_Id("M2M_items");
      reflow.Reflow_Visibility(true);
      reflow.Reflow_Id("M2M_body");
      reflow.Reflow_Visibility(true);
      reflow.SubmitReflowBlock();
      reflow.OpenTweenBlock("M2M", 250, 0, "show_callback_M2M");
      reflow.Tween_Alpha(255);
      reflow.SubmitTweenBlock();
      for (int i = 0; i < 3; ++i) {
        reflow.OpenReflowBlock();
        reflow.Reflow_Id(M2M_buttonN_Table[i]);
        // Buttons beyond the list are hidden: the device page has two items, so the third button
        // goes.
        reflow.Reflow_Visibility(i < numItems);
        reflow.SubmitReflowBlock();
      }
      ReflowButtonSelection();
      SetCurrState(WIDGET_SHOWN);
      break;
    case WIDGET_HIDDEN:
      SetCurrState(WIDGET_HIDDEN);
      break;
    case WIDGET_LEAVING:
      SetCurrState(WIDGET_LEAVING);
      break;
    default:
      break;
  }
  // Records the state this call began with, not the one it moved on to. After a fill, widgetState
  // is WIDGET_SHOWN while this holds WIDGET_FILL, and that difference makes the next Update show
  // the list.
  appliedWidgetState = began;
}

// Decides what follows a state. A hidden widget goes back to the list while a choice is open, or
// starts the child once the choice is complete; the null test keeps a running child from being
// replaced. After a cancel it leaves instead.
void M2MTarget::SetCurrState(WidgetState state) {
  switch (state) {
    case WIDGET_HIDDEN:
      if (InSelectMode()) {
        if (port.device == kUnchosen || port.slot == kUnchosen) {
          widgetState = WIDGET_FILL;
        } else if (child == nullptr) {
          if (menuMode == M2M_LOAD_SELECT) {
            child = new (MainHeap()) LoadGameTarget(this, port, 7);
          } else {
            child = new (MainHeap())
                SaveGameTarget(this, port, fromPersonCreation || fromSaveAndGo ? 5 : 4);
          }
        }
      } else if (menuMode == M2M_BACK) {
        ReturnFailureDestination();
      }
      break;
    case WIDGET_FILL:
      widgetState = WIDGET_SHOWN;
      break;
    case WIDGET_SHOWN:
      UIDialog::HideDialog();
      break;
    case WIDGET_LEAVING:
      Leave();
      break;
    default:
      break;
  }
}

// Requests 1, 4 and 26 empty the neighbourhood file first. The others do not, and 25 must not: it
// follows a load, whose data would be lost. An exitRequest outside both groups makes no flow
// request, but the menu still unloads.
void M2MTarget::Leave() {
  HideWidget();
  UIDialog::HideDialog();
  switch (exitRequest) {
    case 1:
    case 4:
    case 26:
      M2MTargetFlush();
      StateMachineFlow::SetFlowRequest(StateMachineFlow::eGameState(exitRequest));
      break;
    case 7:
    case 10:
    case 25:
    case 27:
    case 30:
    case 32:
      StateMachineFlow::SetFlowRequest(StateMachineFlow::eGameState(exitRequest));
      break;
    default:
      break;
  }
  widgetState = WIDGET_UNLOADING;
}

// Flushes the current data before the player picks a slot. Leaving menuMode at M2M_LOAD_SELECT
// keeps the rerun flag set here from bringing Update back into this method.
void M2MTarget::PrepareLoadGame() {
  rerun = true;
  M2MTargetFlush();
  _globals.SetGameJustLoaded(false);
  menuMode = M2M_LOAD_SELECT;
  port.device = kSaveDevice;
  widgetState = WIDGET_HIDDEN;
  SetCurrState(WIDGET_HIDDEN);
}

// ---- The list ----

bool M2MTarget::SlotHoldsValidSave(int slot) {
  // Both queries must return 1, so a device that gives another result counts as holding no save.
  // Nothing is cached: each call asks again.
  if (port.device == kUnchosen) return false;
  const MemoryDevicePort_t p{port.device, slot};
  bool exists = false;
  if (TuksMemCardWrap::HasSavedGame(p, exists) != 1 || !exists) return false;
  bool valid = false;
  return TuksMemCardWrap::HasValidSavedGame(p, valid) == 1 && valid;
}

// Besides answering, this stores the card state that Update compares against. A hidden widget has
// no enabled items, so widgetState must be WIDGET_FILL or WIDGET_SHOWN when the list is built or
// used. Any slot can be saved to, but only a valid save can be loaded.
bool M2MTarget::IsItemEnabled(int item) {
  if (widgetState == WIDGET_HIDDEN) return false;
  if (OnDevicePage()) {
    if (item == 0 || item == 1) {
      bool present = false;
      TuksMemCardWrap::IsCardInSlot(item, present);
      (item == 0 ? cardInSlot0 : cardInSlot1) = present;
      return present;
    }
    return true;
  }
  if (OnSlotPage()) return menuMode == M2M_SAVE_SELECT || SlotHoldsValidSave(item);
  return true;
}

bool M2MTarget::IsItemEnabledSaveGameSelect(int item) {
  return menuMode == M2M_SAVE_SELECT || SlotHoldsValidSave(item);
}

void M2MTarget::SetupWidgetLayout() {
  // Called for its side effect of refreshing bodyText, which the paragraph below measures; the
  // returned copy is not needed and is freed.
  TuksKelFreeFunc(GetLocalizable("M2M_body_text"));
  KelParagraph paragraph;
  EVec2 topLeft(320.0f - kM2MBoxWidth / 2.0f, 224.0f - kM2MBoxHeight / 2.0f);
  EVec2 bottomRight(topLeft.x + kM2MBoxWidth, topLeft.y + kM2MBoxHeight);
  EVec4 colour(1.0f, 1.0f, 1.0f, 1.0f);
  paragraph.Build(topLeft, bottomRight, 12.0f, colour, kKelAlignLeft, bodyText.c_str());
  const float h = paragraph.GetParagraphHeight();
  float running = h;
  if (numItems > 0) running += 22.0f + float(kM2MItemHeight * numItems);
  // With a text height of 40 and three items, running is 40 + 22 + 102 = 164, so boxHeight is 188
  // and boxHeight3 is 62. The container then starts at 224 - 220 / 2 = 114, which centres the 220
  // high box on the screen.
  boxHeight = int(24.0f + running);
  boxHeight3 = int(running - float(kM2MItemHeight * numItems));
  const int top = kM2MCentreY - boxHeight / 2 + 12;
  reflow.OpenReflowBlock();
  reflow.Reflow_Id("M2M_swf_container");
  reflow.Reflow_X(104);
  reflow.Reflow_Y(int(float(kM2MCentreY) - float(boxHeight + 32) / 2.0f));
  reflow.Reflow_Id("M2M_body");
  reflow.Reflow_X(152);
  reflow.Reflow_Y(top + 4);
  reflow.Reflow_W(unsigned(kM2MBoxWidth));
  if (numItems > 0) {
    reflow.Reflow_Id("M2M_items");
    reflow.Reflow_X(116);
    reflow.Reflow_Y(int(float(top) + h + 16.0f));
    for (int i = 0; i < numItems && i < 3; ++i) {
      reflow.Reflow_Id(M2M_buttonN_Table[i]);
      reflow.Reflow_Action(IsItemEnabled(i) ? "Enable" : "DisableWithError");
    }
  }
  reflow.SubmitReflowBlock();
}

// A selected item that is disabled gets neither action, so it is not highlighted.
void M2MTarget::ReflowButtonSelection() {
  reflow.OpenReflowBlock();
  for (int i = 0; i < numItems && i < 3; ++i) {
    if (i != selection) {
      reflow.Reflow_Id(M2M_buttonN_Table[i]);
      reflow.Reflow_Action("Unselect");
    } else if (IsItemEnabled(i)) {
      reflow.Reflow_Id(M2M_buttonN_Table[i]);
      reflow.Reflow_Action("Select");
    }
  }
  reflow.SubmitReflowBlock();
}

// Steps past disabled items and wraps at both ends: up from item 0 of three goes to 2, or to 1 if
// 2 is disabled. Coming back to the start ends the loop, so a list with no other enabled item
// leaves the selection as it was.
void M2MTarget::UpdateSelection(int direction) {
  if (numItems <= 0) return;
  const int start = selection;
  int s = selection;
  do {
    s += direction;
    if (s < 0) s = numItems - 1;
    if (s >= numItems) s = 0;
  } while (s != start && !IsItemEnabledSaveGameSelect(s));
  if (s == selection) return;
  selection = s;
  ReflowButtonSelection();
}

// ---- Buttons ----

void M2MTarget::OnAccept() {
  // The item is tested again because a card or save may have gone since the list was filled.
  if (widgetState != WIDGET_SHOWN || !IsItemEnabled(selection)) return;
  OnSlotSelectItemSelected(selection, port);
  UIDB::UIDBSetInt("SelectedSaveGame", int(port.device));
  HideWidget();
}

// In the modes tested first it leaves at once. Otherwise it sets M2M_BACK and hides the widget,
// and the exit follows when Update applies the hidden state.
void M2MTarget::OnCancel() {
  if (menuMode == M2M_ASK_SAVE || menuMode == M2M_ASK_QUIT || menuMode == M2M_SAVE_SELECT) {
    ReturnFailureDestination();
    return;
  }
  if (OnDevicePage()) {
    menuMode = M2M_BACK;
    HideWidget();
  } else {
    port = {kUnchosen, kUnchosen};
    HideWidget();
    menuMode = M2M_BACK;
  }
  rerun = true;
}

// ---- The child ----

void M2MTarget::DeleteChild() {
  delete child;
  child = nullptr;
}

// Result 0 means the child is still running. The handlers delete the child, so it must not be
// touched after they return.
void M2MTarget::PollLoadSaveTarget() {
  if (child == nullptr) return;
  switch (child->GetResult()) {
    case 1:
      OnSaveLoadSucceed();
      break;
    case 2:
      OnSaveLoadFailed();
      break;
    // Counts as success for a save but as failure for a load.
    case 4:
      if (menuMode == M2M_SAVE_SELECT) {
        OnSaveLoadSucceed();
      } else {
        OnSaveLoadFailed();
      }
      break;
    case 6:
      // The child has ended: it goes now, so that its result is acted on once.
      DeleteChild();
      ReturnFailureDestination();
      break;
    default:
      break;
  }
}

// After a save, MEM_source picks where to go and the menu leaves at once. After a load only the
// mode changes, and the next Update calls StartLoadedGame.
void M2MTarget::OnSaveLoadSucceed() {
  DeleteChild();
  if (menuMode == M2M_SAVE_SELECT) {
    UIDB::UIDBSetInt("MEM_result", 1);
    switch (UIDB::UIDBGetInt("MEM_source")) {
      case 7:
      case 8:
      case 9:
        exitRequest = 1;
        break;
      case 2:
        exitRequest = RuqUtils::UseArchetype() ? 7 : 10;
        break;
      case 10:
        exitRequest = 30;
        TRCStateMachine::Monitor(true, 0);
        break;
      default:
        break;
    }
    HideWidget();
    widgetState = WIDGET_LEAVING;
  } else if (menuMode == M2M_LOAD_SELECT) {
    menuMode = M2M_LOADED;
    HideWidget();
  }
}

void M2MTarget::OnSaveLoadFailed() {
  DeleteChild();
  if (InSelectMode()) {
    ReturnFailureDestination();
    return;
  }
  port = {kUnchosen, kUnchosen};
  if (menuMode == M2M_LOADED) menuMode = M2M_LOAD_SELECT;
  widgetState = WIDGET_FILL;
}

// A save that was given up reports MEM_result 0 and, for the sources handled here, leaves by a
// request that does not flush, so the game in memory is kept. Other modes leave by 26, which
// flushes whatever a load had begun.
void M2MTarget::ReturnFailureDestination() {
  if (menuMode == M2M_SAVE_SELECT) {
    UIDB::UIDBSetInt("MEM_result", 0);
    const int source = UIDB::UIDBGetInt("MEM_source");
    if (source == 2) {
      exitRequest = 10;
    } else if (source == 8 || source == 10) {
      _globals.SetKeepSaveCache(true);
      exitRequest = 32;
    }
  } else {
    exitRequest = 26;
  }
  HideWidget();
  widgetState = WIDGET_LEAVING;
}

void M2MTarget::StartLoadedGame() {
  _globals.SetGameJustLoaded(true);
  exitRequest = 25;
  HideWidget();
  widgetState = WIDGET_LEAVING;
}

// ---- Questions ----

void M2MTarget::SpawnQuestion(const char* key, const char* first, const char* second,
                              uint32_t selected) {
  // These strings are named locals so that the c_str() pointers handed to params stay valid until
  // SpawnUISystemMessage has run.
  const ELocString text = EGlobal::GetNewUIString(key, true);
  const ELocString button0 = EGlobal::GetNewUIString(first, true);
  const ELocString button1 = EGlobal::GetNewUIString(second, true);
  UI::stTRCParams params;
  params.priority = 3;
  params.nbButtons = 2;
  params.selected = selected;
  params.windowTitle = text.c_str();
  params.btn0 = button0.c_str();
  params.btn1 = button1.c_str();
  params.selectionCallback =
      makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &M2MTarget::SelectionCallback);
  SpawnUISystemMessage(params);
}

void M2MTarget::SpawnContinueNoMemCardDialog() {
  HideWidget();
  SpawnQuestion("ngc_yesno_loadgame_continue_nomem_body", "retry", "cancel", 0);
}

// The result is the button's index: 0 for the first answer, 1 for the second. What it means
// depends on menuMode, so the mode must not change while a question is up.
void M2MTarget::SelectionCallback(int result) {
  rerun = true;
  const int source = UIDB::UIDBGetInt("MEM_source");
  switch (menuMode) {
    case M2M_ASK_SAVE:
      if (result == 0) {
        menuMode = initialMode = M2M_SAVE_SELECT;
        port.device = kSaveDevice;
        widgetState = WIDGET_HIDDEN;
        SetCurrState(WIDGET_HIDDEN);
      } else if (result == 1) {
        // Declining the save also reports 1, so the flow goes on as it does after a successful
        // save; -1 reports 0.
        UIDB::UIDBSetInt("MEM_result", 1);
        if (source == 2) exitRequest = RuqUtils::UseArchetype() ? 7 : 10;
        if (source == 7) exitRequest = 1;
        if (source == 8) exitRequest = 4;
        HideWidget();
        widgetState = WIDGET_LEAVING;
      } else if (result == -1) {
        UIDB::UIDBSetInt("MEM_result", 0);
        if (source == 2) exitRequest = 10;
        if (source == 8) {
          _globals.SetKeepSaveCache(true);
          exitRequest = 30;
        }
        HideWidget();
        widgetState = WIDGET_LEAVING;
      }
      break;
    case M2M_ASK_QUIT:
      if (result == 0) exitRequest = 1;
      if (result == 0 || result == 1 || result == 3) {
        HideWidget();
        widgetState = WIDGET_LEAVING;
      }
      break;
    case M2M_NO_DEVICE_LOAD:
    case M2M_LOAD_SELECT:
      if (result == 0) {
        menuMode = M2M_LOAD_SELECT;
        widgetState = WIDGET_FILL;
      } else if (result == 1 || result == 3) {
        // Only marks the exit; the DialogClosedCallback call at the end sees M2M_BACK and starts
        // leaving.
        menuMode = M2M_BACK;
      }
      break;
    case M2M_SAVE_SELECT:
      if (result == 0) {
        widgetState = WIDGET_FILL;
      } else if (result == 1 || result == 3) {
        ReturnFailureDestination();
      }
      break;
    default:
      break;
  }
  DialogClosedCallback();
}

void M2MTarget::DialogClosedCallback() {
  if (menuMode == M2M_BACK) ReturnFailureDestination();
}

// ---- Tear-down ----

void M2MTarget::UnloadDialog() {
  DeleteChild();
  // Clearing the handle keeps a second call from popping the filter twice.
  if (filterHandle != 0) {
    popKelButtonFilter(filterHandle);
    filterHandle = 0;
  }
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  bodyText.erase();
  for (BString2& text : itemText) text.erase();
}
