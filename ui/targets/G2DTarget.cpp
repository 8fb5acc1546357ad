/*
 * Runs one modal dialog as a state machine driven from three sides: callers spawn or hide it, the
 * movie reports its progress through SetVariable, and Update does the per-frame work. A spawn
 * takes over a record, lays out the box and asks for the screen; the movie's load message starts
 * the fade-in, and the end of each fade arrives as another named variable. Closing only records a
 * request, and the answer is delivered from Update once the screen has gone. The record's
 * callbacks are held by address and a waiting record by pointer, so a record must stay alive until
 * its dialog has closed.
 */
#include "ui/targets/G2DTarget.h"

#include <cstdio>
#include <cstring>

#include "base/EVec4.h"
#include "base/memory/FPHeap.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/ERShader.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/Interactor.h"
#include "game/interactor/InteractorManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "ui/core/CURTarget.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIScreenManager.h"
#include "ui/host/KelParagraph.h"
#include "ui/host/KelViewer.h"

// Spawn divides this by 1000, so the default gives 60 seconds.
int32_t g_g2dDialogTimeout = 60000;

G2DTarget* G2DTarget::s_pTarget = nullptr;

namespace {

const char* const G2D_buttonN_Table[] = {"G2D_button0", "G2D_button1", "G2D_button2"};

const char* const kG2DTargetGetNames[] = {"G2D_exists",         "G2D_swf_Type",
                                          "G2D_swf_boxWidth",   "G2D_swf_boxHeight1",
                                          "G2D_swf_boxHeight2", "G2D_swf_boxHeight3"};
// SetVariable compares against these same spellings. The show and hide callback names are also
// handed to the fade tweens in FadeIn and Update, so a name changed in one place only would leave
// the dialog stuck in its fade.
const char* const kG2DTargetSetNames[] = {
    "G2D_ready",     "G2D_loaded",   "G2D_show_callback", "G2D_hide_callback",
    "G2D_DPAD_UP",   "G2D_DPAD_DOWN", "G2D_X_BUTTON",     "G2D_SELECT_BUTTON",
    "G2D_CANCEL_BUTTON"};
const char* const kG2DTargetTextNames[] = {"G2D_title_text", "G2D_body_text", "G2D_body2_text",
                                           "G2D_sel0",       "G2D_sel1",      "G2D_sel2"};

// While this holds, the cursor is neither shown by Spawn nor released by OnHidden, and ReadPointer
// leaves the tracker alone.
bool G2DTargetStopReadingPointer() { return _globals.GetCheatRecord().stop_reading_DPD; }

void G2DTargetPlay(const char* sound) {
  UIAUDIO::Instance()->PlaySound(EResourceManager::CalcId(sound, true));
}

uint32_t G2DTargetTextureId(const char* name) { return EResourceManager::CalcId(name, true); }

// A shader object can exist without an underlying shader; SetShaders then falls back to a texture
// id.
bool G2DTargetLiveShader(ERShader* shader) { return shader && shader->GetShader() != nullptr; }

// The text with its substitution tokens replaced (at most 4095 characters).
BString2 G2DTargetSubstituted(const BString2& text) {
  unsigned short buffer[UIObjectBase::kWideBufferSize] = {};
  UIObjectBase::WideStrCopy(buffer, text.c_str());
  UIQDTarget::UIQDSubstitutionStrings(buffer, nullptr, nullptr);
  return BString2(buffer);
}

}  // namespace

G2DTarget::G2DTarget() {
  BindDefaultFunctors();
  m_name = "G2DTarget";
  UIObjectBaseInit();
  for (const char* name : kG2DTargetGetNames) InstallGetVariableCommand(name);
  for (const char* name : kG2DTargetSetNames) InstallSetVariableCommand(name);
  for (const char* name : kG2DTargetTextNames) InstallGetLocalizableCommand(name);
  Install2DObject("G2D_icon", get_blank_shader_id(), 0);
  Install2DObject("G2D_icon_background", get_blank_shader_id(), 0);
  static const unsigned short kDefaultText[] = {'D', 'e', 'f', 'a', 'u', 'l', 't', ' ',
                                                'T', 'e', 'x', 't', 0};
  m_body = kDefaultText;
  m_title = kDefaultText;
  for (BString2& option : m_options) option = kDefaultText;
  m_tracker.SetEdgeFuzziness(8);
  s_pTarget = this;
  SetDialogService(this);
}

G2DTarget::~G2DTarget() {
  // m_active is set when the movie asks for G2D_exists and cleared by UnloadDialog, so this branch
  // covers destruction while the dialog is still up.
  if (m_active) {
    PopKelButtonFilters();
    if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
    _gd.SetInteractorBlock(false);
  }
  UIObjectBaseClean();
  // Another service may have been installed since; only this object's own registration is
  // withdrawn.
  if (GetDialogService() == this) SetDialogService(nullptr);
  if (s_pTarget == this) s_pTarget = nullptr;
}

// ---- Spawning ----

bool G2DTarget::DiffersFromShown(const UIDialog* d) const {
  if (!(d->bodyText == m_body)) return true;
  if (!(d->optionText0 == m_options[0]) || !(d->optionText1 == m_options[1]) ||
      !(d->optionText2 == m_options[2])) {
    return true;
  }
  if (&d->selectionCallback != m_selectionCallback ||
      &d->zeroInputCallback != m_zeroInputCallback ||
      &d->dialogClosedCallback != m_dialogClosedCallback) {
    return true;
  }
  return d->preselected != m_preselected || d->number_of_selections != m_numberOfSelections;
}

void G2DTarget::SpawnDialog(UIDialog* d) {
  if (!d || d->bodyText.empty()) return;
  // There is a single waiting slot: a later differing record overwrites an earlier one. Update
  // applies it in place when the dialog is shown, or spawns it after the current one has unloaded.
  if (m_state != G2D_IDLE) {
    if (DiffersFromShown(d)) m_pending = d;
    return;
  }
  Spawn(d);
}

// Starts a dialog from idle, either directly or from Update with the record that was waiting. The
// body is tested again because a waiting record can be changed by its owner in the meantime.
void G2DTarget::Spawn(UIDialog* d) {
  if (!d || d->bodyText.empty()) return;
  // 2 matches neither wanted value (0 or 1), so the first ReflowButtonSelection sends the state of
  // all three buttons.
  for (int& state : m_buttonState) state = 2;
  m_pending = nullptr;
  m_selection = d->preselected;
  m_menuInteractor.SetSelectedItem(unsigned(d->preselected));
  m_selectionCallback = nullptr;
  m_zeroInputCallback = nullptr;
  // Only a simulator that exists is paused (the load screens spawn dialogs at the main menu), and
  // the tear-down releases only this pause.
  m_pausedSimulator = GetSimulator();
  if (m_pausedSimulator) m_pausedSimulator->IncPause();
  InteractorModule::InteractorManager& interactors =
      InteractorModule::InteractorManager::GetSingleton();
  if (interactors.IsInitialized()) {
    const InteractorModule::InteractorType type = interactors.GetPlayerInteractorType(0);
    if (InteractorModule::Interactor* active = interactors.GetPlayerInteractor(0, type)) {
      active->ResetInputState();
    }
  }
  SetupDialogData(d);
  // Time-out in seconds: a record value of 2500 gives 2.5, -1 takes the global default, and the
  // cheat forces 0.5. Whether the countdown runs at all is decided in Update.
  const float timeout = _globals.GetCheatRecord().enable_modal_dialog_timeout
                            ? 0.5f
                            : float(d->timeoutMs == -1 ? g_g2dDialogTimeout : d->timeoutMs) /
                                  1000.0f;
  // The full length is kept beside the remaining time so that OnDirection can restart the
  // countdown.
  m_timeout = timeout;
  m_timeoutRemaining = timeout;
  InstallUpdate(75);
  // SetupDialogData must come first, as SetShaders may replace what it installed with a fallback.
  // The size must be known before the screen is loaded, because the movie reads the box heights
  // through GetVariable.
  SetShaders(d);
  CalculateBackgroundSize();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  _gd.SetInteractorBlock(true);
  if (!G2DTargetStopReadingPointer()) {
    CURTarget* cursor = CURTarget::Instance();
    cursor->AddVisibilityRef(m_cursorHandle, m_name);
    cursor->SetCursorState(0);
  }
  G2DTargetPlay("UI_WARNING_DIALOG");
  m_spawned = true;
  m_state = G2D_SPAWNED;
}

// Takes over a record for both a fresh spawn and an in-place replacement. The current selection
// and the remaining time are left alone here; Spawn sets those itself.
void G2DTarget::SetupDialogData(UIDialog* d) {
  m_numberOfSelections = d->number_of_selections;
  m_preselected = d->preselected;
  m_timesOut = d->timesOut != 0;
  m_cancelAllowed = d->cancelAllowed != 0;
  m_closedCallbackEnabled = d->closedCallbackEnabled != 0;
  m_selectAccepts = d->selectAccepts != 0;
  m_timedOut = false;
  m_body = d->bodyText;
  // CalculateBody1AndBody2 writes the second part only when it splits the text, so a part left
  // from an earlier dialog has to go first.
  m_body2.erase();
  m_title = d->titleText;
  m_options[0] = d->optionText0;
  m_options[1] = d->optionText1;
  m_options[2] = d->optionText2;
  m_pictureShader = d->pictureShader;
  if (m_pictureShader) {
    m_pictureWidth = d->pictureWidth;
    m_pictureHeight = d->pictureHeight;
    Install2DObject("G2D_picture", m_pictureShader, 0);
  }
  m_iconShader = d->iconShader;
  if (m_iconShader) Install2DObject("G2D_icon", m_iconShader, 0);
  m_iconBackgroundShader = d->iconBackgroundShader;
  if (m_iconBackgroundShader) Install2DObject("G2D_icon_background", m_iconBackgroundShader, 0);
  // These point into the record itself. They are cleared as they are run or dropped, which is what
  // makes each of them fire at most once per dialog.
  m_selectionCallback = &d->selectionCallback;
  m_zeroInputCallback = &d->zeroInputCallback;
  m_dialogClosedCallback = &d->dialogClosedCallback;
}

// Picks the image for each slot in order of preference: a live shader, then a texture id, then a
// fallback. Each slot gets an install in every branch, so an image from the previous dialog is not
// simply left in place.
void G2DTarget::SetShaders(UIDialog* d) {
  if (G2DTargetLiveShader(d->pictureShader)) {
    Install2DObject("G2D_picture", d->pictureShader, 0);
    m_pictureWidth = d->pictureWidth;
    m_pictureHeight = d->pictureHeight;
  } else {
    Install2DObject("G2D_picture",
                    d->pictureTextureId != 0 ? d->pictureTextureId : get_blank_shader_id(), 0);
  }
  if (G2DTargetLiveShader(d->iconShader)) {
    Install2DObject("G2D_icon", d->iconShader, 0);
  } else if (d->iconTextureId != 0) {
    Install2DObject("G2D_icon", d->iconTextureId, 0);
  } else {
    // Without an icon of its own, a titled dialog gets the information icon and an untitled one
    // gets a blank.
    Install2DObject("G2D_icon", d->titleText.empty() ? get_blank_shader_id()
                                                     : G2DTargetTextureId("ICON_INFO"),
                    0);
  }
  if (G2DTargetLiveShader(d->iconBackgroundShader)) {
    Install2DObject("G2D_icon_background", d->iconBackgroundShader, 0);
  } else {
    Install2DObject("G2D_icon_background",
                    d->iconBackgroundTextureId != 0 ? d->iconBackgroundTextureId
                                                    : get_blank_shader_id(),
                    0);
  }
}

// ---- Layout ----

EVec2 G2DTarget::Measure(const unsigned short* text, float fontSize, const EVec2& box) {
  KelParagraph paragraph;
  EVec2 topLeft(0.0f, 0.0f);
  EVec2 bottomRight(box.x, box.y);
  EVec4 colour(1.0f, 1.0f, 1.0f, 1.0f);
  paragraph.Build(topLeft, bottomRight, fontSize, colour, kKelAlignLeft, text);
  return EVec2(paragraph.GetPrintWidth(), paragraph.GetParagraphHeight());
}

// Uses the same layout settings as Measure, so line counts and heights for the same box agree.
int G2DTarget::Lines(const unsigned short* text, float fontSize, const EVec2& box) {
  KelParagraph paragraph;
  EVec2 topLeft(0.0f, 0.0f);
  EVec2 bottomRight(box.x, box.y);
  EVec4 colour(1.0f, 1.0f, 1.0f, 1.0f);
  paragraph.Build(topLeft, bottomRight, fontSize, colour, kKelAlignLeft, text);
  return paragraph.GetLineCount();
}

// Works out the sizes that SetupWidgets and GetVariable use later. For a body 60 high, a title
// measuring 20 and two options without a picture, the title box is 44, the title row 48 and the
// options 22 + 60 = 82, so m_boxHeight is 24 + 60 + 48 + 82 = 214 and m_bodyHeight is 84.
void G2DTarget::CalculateBackgroundSize() {
  // Tokens are replaced before measuring, since the replaced text can wrap differently and the
  // split must cut the final text.
  m_body = G2DTargetSubstituted(m_body);
  m_centre = EVec2(320.0f, 224.0f);
  m_bodyBox = EVec2(280.0f, 200.0f);
  const EVec2 body2Box(280.0f, 200.0f);
  m_titleBox = EVec2(256.0f, 200.0f);
  // The button width lies between 96 and 320: the widest option, at least 32, plus 64. An option
  // measuring 100 gives 164; one measuring 300 would give 364 and is cut to 320.
  float widest = 32.0f;
  for (const BString2& option : m_options) {
    const float width = Measure(option.c_str(), 12.0f, EVec2(640.0f, 488.0f)).x;
    if (width > widest) widest = width;
  }
  widest += 64.0f;
  m_widestOption = widest > 320.0f ? 320.0f : widest;
  // Taken from the full 280-wide box, so x is 180 even when a picture narrows the body box below.
  m_bodyPosition = EVec2(m_centre.x - m_bodyBox.x / 2.0f, m_centre.y - m_bodyBox.y / 2.0f);
  m_body2Position = m_bodyPosition;
  m_pictureSize = EVec2(0.0f, 0.0f);
  m_body2Offset = 0.0f;
  float content = 0.0f;
  if (m_pictureShader) {
    m_pictureSize = EVec2(float(m_pictureWidth), float(m_pictureHeight));
    // The body runs beside the picture with a gap of 8, so a picture 64 wide leaves 208.
    // SetupWidgets shifts the body right by the same amount.
    m_bodyBox.x -= m_pictureSize.x + 8.0f;
    const float textHeight = Measure(m_body.c_str(), 12.0f, m_bodyBox).y;
    if (m_pictureSize.y >= textHeight) {
      content = m_pictureSize.y;
    } else {
      // The text is taller than the picture, so the part beside it stays narrow and the rest
      // continues below at the full width of 280. Both parts are measured afresh because the call
      // may shorten m_body.
      CalculateBody1AndBody2();
      const float first = Measure(m_body.c_str(), 12.0f, m_bodyBox).y;
      const float second = Measure(m_body2.c_str(), 12.0f, body2Box).y;
      KelParagraph gap;
      m_body2Offset = first + gap.GetLineGap();
      m_body2Position.y = m_bodyPosition.y + m_body2Offset;
      content = m_body2Offset + second;
    }
  } else {
    content = Measure(m_body.c_str(), 12.0f, m_bodyBox).y;
  }
  m_contentHeight = content;
  float running = content;
  if (!m_title.empty()) {
    // Cut to a whole number so the later integer conversions in SetupWidgets and GetVariable give
    // the same height.
    m_titleBox.y = float(int(24.0f + Measure(m_title.c_str(), 14.0f, m_titleBox).y));
    const float titleRow = float(int(4.0f + m_titleBox.y));
    running += titleRow;
    m_bodyPosition.y += titleRow;
  } else {
    m_titleBox = EVec2(0.0f, 0.0f);
  }
  if (m_numberOfSelections > 0) running += 22.0f + 30.0f * float(m_numberOfSelections);
  m_boxHeight = int(24.0f + running);
  m_bodyHeight = int(24.0f + content);
}

void G2DTarget::CalculateBody1AndBody2() {
  const BString2 whole = m_body;
  const uint32_t length = whole.length();
  uint32_t previousEnd = 0;
  int lineCount = -1;
  uint32_t end = 0;
  while (end < length) {
    // The next word: a run of non-space characters and the one space that ends it.
    while (end < length && whole[end] != ' ') ++end;
    // The space stays with the word before it, so the two parts joined give the whole text. It
    // also moves the loop on when several spaces follow each other.
    if (end < length) ++end;
    const BString2 head(whole, 0, end);
    const EVec2 size = Measure(head.c_str(), 12.0f, m_bodyBox);
    if (lineCount < 0) {
      if (size.y >= m_pictureSize.y) lineCount = Lines(head.c_str(), 12.0f, m_bodyBox);
    } else if (Lines(head.c_str(), 12.0f, m_bodyBox) > lineCount) {
      // previousEnd is the end of the text before the current word, the last point at which the
      // line limit still held.
      m_body = BString2(whole, 0, previousEnd);
      m_body2 = BString2(whole, previousEnd);
      return;
    }
    previousEnd = end;
  }
}

// Sends the computed layout to the movie in one reflow block. For the box of 214 with a title box
// of 44, the container starts at 224 - 254 / 2 = 97, the title at 224 - 107 + 12 = 129, the body
// at 129 + 44 + 4 = 177, and with a body 60 high the options at 177 + 60 + 16 = 253.
void G2DTarget::SetupWidgets() {
  const int bodyX = int(m_bodyPosition.x);
  const int pictureWidth = int(m_pictureSize.x);
  const int pictureHeight = int(m_pictureSize.y);
  m_reflow.OpenReflowBlock();
  m_reflow.Reflow_Id("G2D_swf_container");
  m_reflow.Reflow_X(140);
  m_reflow.Reflow_Y(224 - (m_boxHeight + 40) / 2);
  for (int i = 0; i < 3; ++i) {
    m_reflow.Reflow_Id(G2D_buttonN_Table[i]);
    m_reflow.Reflow_Visibility(i < m_numberOfSelections);
  }
  const int top = 224 - m_boxHeight / 2 + 12;
  m_reflow.Reflow_Id("G2D_title");
  m_reflow.Reflow_X(bodyX + 32);
  m_reflow.Reflow_Y(top);
  m_reflow.Reflow_W(unsigned(m_titleBox.x));
  const int bodyTop = m_title.empty() ? top : top + int(m_titleBox.y) + 4;
  m_reflow.Reflow_Id("G2D_picture");
  // The picture is positioned by its centre, unlike the texts, hence the added half width and half
  // height.
  m_reflow.Reflow_X(bodyX + pictureWidth / 2);
  m_reflow.Reflow_Y(bodyTop + pictureHeight / 2);
  m_reflow.Reflow_W(unsigned(pictureWidth));
  m_reflow.Reflow_H(unsigned(pictureHeight));
  m_reflow.Reflow_Id("G2D_icon");
  m_reflow.Reflow_X(bodyX - 4);
  m_reflow.Reflow_Y(top + 8);
  m_reflow.Reflow_Id("G2D_icon_background");
  m_reflow.Reflow_X(bodyX);
  m_reflow.Reflow_Y(top + 16);
  if (pictureWidth > 0) {
    m_body2Position.y = float(bodyTop) + m_body2Offset;
    m_reflow.Reflow_Id("G2D_body2");
    m_reflow.Reflow_X(bodyX);
    m_reflow.Reflow_Y(int(m_body2Position.y));
    m_reflow.Reflow_W(280);
  }
  m_reflow.Reflow_Id("G2D_body");
  m_reflow.Reflow_X(pictureWidth != 0 ? bodyX + pictureWidth + 8 : bodyX);
  m_reflow.Reflow_Y(bodyTop);
  m_reflow.Reflow_W(unsigned(m_bodyBox.x));
  const int n = m_numberOfSelections;
  if (n > 0) {
    const float tallest = float(pictureHeight) > m_contentHeight ? float(pictureHeight)
                                                                   : m_contentHeight;
    const int optionsTop = int(float(bodyTop) + tallest + 16.0f);
    m_reflow.Reflow_Id("G2D_options");
    m_reflow.Reflow_X(156);
    m_reflow.Reflow_Y(optionsTop);
    const int widest = int(m_widestOption);
    for (int i = 0; i < 3; ++i) {
      m_reflow.Reflow_Id(G2D_buttonN_Table[i]);
      m_reflow.Reflow_Action(i == m_selection && i < n ? "Select" : "Unselect");
      if (i < n) {
        m_reflow.Reflow_W(unsigned(widest));
        // Relative to the options group at x 156, so a width of 164 puts the left edge at 156 + 82
        // = 238 on the screen.
        m_reflow.Reflow_X(164 - widest / 2);
      }
    }
    // The same area in screen coordinates, which FadeIn gives to the pointer code. Rows are 30
    // high with 6 between them: two options from 253 end at 253 + 60 + 6 = 319.
    m_optionsRect[0] = 156 + 164 - widest / 2;
    m_optionsRect[1] = optionsTop;
    m_optionsRect[2] = m_optionsRect[0] + widest;
    m_optionsRect[3] = optionsTop + 30 * n + 6 * (n - 1);
  }
  m_reflow.SubmitReflowBlock();
  // Opens a reflow block of its own, so the one above must already have been submitted.
  ReflowButtonSelection();
}

// Sends only the buttons whose state changed and remembers what was sent. Moving from option 0 to
// 1 unselects the first, selects the second and skips the third. The block is opened on the first
// difference, so no empty block is submitted.
void G2DTarget::ReflowButtonSelection() {
  bool open = false;
  for (int i = 0; i < 3; ++i) {
    const int wanted = i == m_selection ? 1 : 0;
    if (wanted == m_buttonState[i]) continue;
    m_buttonState[i] = wanted;
    if (!open) {
      m_reflow.OpenReflowBlock();
      open = true;
    }
    m_reflow.Reflow_Id(G2D_buttonN_Table[i]);
    m_reflow.Reflow_Action(wanted ? "Select" : "Unselect");
  }
  if (open) m_reflow.SubmitReflowBlock();
}

// ---- Closing ----

void G2DTarget::HideDialog() {
  // A request made during the fade-in or while already closing is ignored.
  if (m_state != G2D_SHOWN) return;
  // Dropping the pointers now makes the later RunSelectionCallback in Update do nothing.
  m_selectionCallback = nullptr;
  m_zeroInputCallback = nullptr;
  if (!m_closedCallbackEnabled) m_dialogClosedCallback = nullptr;
  m_state = G2D_HIDE_REQUESTED;
}

void G2DTarget::HideDialogRunCallbacks() {
  if (m_state != G2D_SHOWN) return;
  m_state = G2D_HIDE_REQUESTED;
}

// Each call reports whether the dialog is still busy, and only a shown dialog is pushed towards
// closing. A waiting record is left for Update to deal with first; the transitional states move on
// through Update and the movie's messages.
bool G2DTarget::ServiceG2DShutdown() {
  if (m_pending) return true;
  switch (m_state) {
    case G2D_IDLE:
      return false;
    case G2D_SHOWN:
      HideDialogRunCallbacks();
      return true;
    default:
      return true;
  }
}

void G2DTarget::HideDialogCursor(bool hide) {
  CURTarget* cursor = CURTarget::Instance();
  if (hide) {
    cursor->DelVisibilityRef(m_cursorHandle, m_name);
  } else {
    cursor->AddVisibilityRef(m_cursorHandle, m_name);
  }
}

void G2DTarget::PushKelButtonFilters() {
  m_buttonFilterHandle = int32_t(pushKelButtonFilterALL(m_name));
}

void G2DTarget::PopKelButtonFilters() {
  // -1 and 0 both mean no filter is held. The handle is reset afterwards even without a viewer, so
  // a second pop does nothing.
  if (m_buttonFilterHandle != -1 && m_buttonFilterHandle != 0 && _gpKelViewer) {
    _gpKelViewer->PopKelButtonFilter(uint32_t(m_buttonFilterHandle));
  }
  m_buttonFilterHandle = -1;
}

// Returns the target to idle once the screen has gone. The selection, the number of options and
// the selection callback are kept, because Update uses them right after this call.
void G2DTarget::UnloadDialog() {
  if (m_state != G2D_UNLOADING) return;
  m_state = G2D_IDLE;
  if (!m_closedCallbackEnabled) m_dialogClosedCallback = nullptr;
  m_spawned = false;
  m_active = false;
  // The unloading state can only be reached by way of the shown state, so OnShown has already
  // saved this value.
  UIDB::UIDBSetInt("DisableAnalogNavigation", m_savedDisableAnalogNavigation);
  PopKelButtonFilters();
  m_body.erase();
  m_body2.erase();
  m_title.erase();
  for (BString2& option : m_options) option.erase();
  Install2DObject("G2D_icon", get_blank_shader_id(), 0);
  Install2DObject("G2D_icon_background", get_blank_shader_id(), 0);
  UnInstallUpdate();
  // The comparison comes before the pointer is used, so a simulator that has since been replaced
  // is not touched.
  if (m_pausedSimulator && m_pausedSimulator == GetSimulator()) m_pausedSimulator->ReleasePause();
  m_pausedSimulator = nullptr;
}

// The member is cleared before the call, so a callback that spawns another dialog keeps the new
// dialog's pointer. The other two runners follow the same order.
void G2DTarget::RunSelectionCallback(int result) {
  CBFunctor1<int>* callback = m_selectionCallback;
  m_selectionCallback = nullptr;
  if (callback && *callback) (*callback)(result);
}

void G2DTarget::RunZeroInputCallback() {
  CBFunctor0* callback = m_zeroInputCallback;
  m_zeroInputCallback = nullptr;
  if (callback && *callback) (*callback)();
}

void G2DTarget::RunClosedCallback() {
  CBFunctor0* callback = m_dialogClosedCallback;
  m_dialogClosedCallback = nullptr;
  if (callback && m_closedCallbackEnabled && *callback) (*callback)();
}

// ---- The movie ----

void G2DTarget::FadeIn() {
  // Update does nothing until this is set, and it stays set for later dialogs.
  m_movieLoaded = true;
  PushKelButtonFilters();
  SetupWidgets();
  m_reflow.OpenReflowBlock();
  m_reflow.Reflow_Id("G2D");
  m_reflow.Reflow_Visibility(true);
  m_reflow.Reflow_Alpha(0);
  m_reflow.SubmitReflowBlock();
  m_reflow.OpenTweenBlock("G2D", 175, 0, "G2D_show_callback");
  m_reflow.Tween_Alpha(255);
  m_reflow.SubmitTweenBlock();
  m_menuInteractor.SetBoundingBox_Int(&m_tracker, m_optionsRect[0], m_optionsRect[1],
                                      m_optionsRect[2], m_optionsRect[3]);
  m_state = G2D_SHOWING;
}

void G2DTarget::OnShown() {
  // Set before the zero-input callback below, so that the callback can already hide the dialog.
  m_state = G2D_SHOWN;
  m_savedDisableAnalogNavigation = UIDB::UIDBGetInt("DisableAnalogNavigation");
  UIDB::UIDBSetInt("DisableAnalogNavigation", 0);
  if (m_numberOfSelections == 0) RunZeroInputCallback();
}

void G2DTarget::OnHidden() {
  // Only the end of the fade-out started by Update counts; otherwise a stray message could unload
  // a dialog in use.
  if (m_state != G2D_HIDING) return;
  m_state = G2D_UNLOADING;
  // This only asks for the unload. Update waits until the screen reports itself gone before it
  // finishes the teardown.
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  _gd.SetInteractorBlock(false);
  if (!G2DTargetStopReadingPointer()) {
    CURTarget::Instance()->DelVisibilityRef(m_cursorHandle, m_name);
  }
}

void G2DTarget::OnAccept() {
  // A selection beyond the offered options, such as a preselected 2 with two options, is not
  // accepted. The answer itself is delivered by Update after the unload.
  if (m_selection < m_numberOfSelections) {
    G2DTargetPlay("UI_ACCEPT");
    HideDialogRunCallbacks();
  }
}

void G2DTarget::OnCancel() {
  // 3 lies outside the option range 0 to 2, which lets the selection callback tell a cancel from
  // an answer.
  m_selection = 3;
  G2DTargetPlay("UI_CANCEL");
  HideDialogRunCallbacks();
}

// Moves the selection with wrap-around: with three options, up from 0 gives 2 and down from 2
// gives 0. SetVariable calls this only with at least one option, so the remainder is never taken
// by zero. With a single option nothing changes and no sound plays, but the time-out still
// restarts.
void G2DTarget::OnDirection(bool up) {
  m_timeoutRemaining = m_timeout;
  const int n = m_numberOfSelections;
  const int before = m_selection;
  if (up) {
    const int previous = m_selection - 1;
    m_selection = previous == -1 ? n - 1 : previous % n;
  } else {
    m_selection = (m_selection + 1) % n;
  }
  if (m_selection != before) {
    ReflowButtonSelection();
    G2DTargetPlay("UI_BROWSE");
  }
}

void G2DTarget::SetVariable(const char* name, const char* value) {
  if (!name) return;
  if (std::strcmp(name, "G2D_loaded") == 0) {
    FadeIn();
  } else if (std::strcmp(name, "G2D_show_callback") == 0) {
    OnShown();
  } else if (std::strcmp(name, "G2D_hide_callback") == 0) {
    OnHidden();
  } else {
    // The buttons: the values are not examined.
    if (m_numberOfSelections < 1 || m_state != G2D_SHOWN) return;
    if (std::strcmp(name, "G2D_X_BUTTON") == 0) {
      OnAccept();
    } else if (std::strcmp(name, "G2D_SELECT_BUTTON") == 0) {
      if (m_selectAccepts) OnAccept();
    } else if (std::strcmp(name, "G2D_CANCEL_BUTTON") == 0) {
      if (m_cancelAllowed) OnCancel();
    } else if (std::strcmp(name, "G2D_DPAD_UP") == 0) {
      OnDirection(true);
    } else if (std::strcmp(name, "G2D_DPAD_DOWN") == 0) {
      OnDirection(false);
    }
  }
}

// Each answer is a newly allocated buffer of which no pointer is kept here. An unknown or null
// name gives an empty string; null comes back only when the allocation fails.
char* G2DTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (!answer) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (!name) return answer;
  if (std::strcmp(name, "G2D_exists") == 0) {
    std::strcpy(answer, "loaded");
    // This query has a side effect: the dialog counts as active from the moment the movie asks for
    // it.
    m_active = true;
  } else if (std::strcmp(name, "G2D_swf_Type") == 0) {
    std::strcpy(answer, "2");
  } else if (std::strcmp(name, "G2D_swf_boxWidth") == 0) {
    std::strcpy(answer, "360");
  } else if (std::strcmp(name, "G2D_swf_boxHeight1") == 0) {
    // The same 40 is added when SetupWidgets centres the container, so the two must change
    // together; a box of 214 is reported as 254.
    std::snprintf(answer, kAnswerSize, "%d", m_boxHeight + 40);
  } else if (std::strcmp(name, "G2D_swf_boxHeight2") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", int(m_titleBox.y));
  } else if (std::strcmp(name, "G2D_swf_boxHeight3") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", m_bodyHeight);
  }
  return answer;
}

unsigned short* G2DTarget::GetLocalizable(const char* name) {
  const BString2* text = nullptr;
  if (name) {
    if (std::strncmp(name, "G2D_sel", 7) == 0) {
      const int index = GetVariableIndexAt(name, 7);
      // Any index other than 1 or 2 falls back to the first option, which keeps the access inside
      // the array of three.
      text = &m_options[index == 1 || index == 2 ? index : 0];
    } else if (std::strcmp(name, "G2D_title_text") == 0) {
      text = &m_title;
    } else if (std::strcmp(name, "G2D_body_text") == 0) {
      text = &m_body;
    } else if (std::strcmp(name, "G2D_body2_text") == 0) {
      text = &m_body2;
    }
  }
  unsigned short buffer[kWideBufferSize] = {};
  if (text) {
    WideStrCopy(buffer, text->c_str());
    UIQDTarget::UIQDSubstitutionStrings(buffer, nullptr, nullptr);
  }
  size_t length = 0;
  while (buffer[length] != 0) ++length;
  // Sized to the text plus its terminator rather than to the whole work buffer. An unknown name
  // yields just the terminator.
  auto* answer =
      static_cast<unsigned short*>(TuksKelMalloc(uint32_t((length + 1) * sizeof(unsigned short))));
  if (!answer) return nullptr;
  std::memcpy(answer, buffer, (length + 1) * sizeof(unsigned short));
  return answer;
}

// ---- Per frame ----

void G2DTarget::ReadPointer() {
  UIScreenManager* screens = UIScreenManager::Get();
  if (!screens || !screens->ScreenHasFocus(kScreen) || !_gpKelViewer) return;
  EController* controller = _gpKelViewer->GetPlayersController();
  if (!controller) return;
  if (!G2DTargetStopReadingPointer()) {
    ReadControllerCursorPosition(_pCtrlMan);
    EVec2 cursor(0.0f, 0.0f);
    EVec2 pan(0.0f, 0.0f);
    m_tracker.Update(EVec2(0.0f, 0.0f), cursor, pan, false, m_cursorPosition);
  }
  unsigned item = 0;
  // Still asked when pointer reading is stopped; only the cursor tracking above is skipped.
  if (m_menuInteractor.CheckForWiiMoteDpadEmulation(controller, unsigned(m_numberOfSelections),
                                                    &item, false, true)) {
    m_selection = int(item);
    ReflowButtonSelection();
  }
}

void G2DTarget::Update() {
  if (!m_movieLoaded) return;
  switch (m_state) {
    case G2D_UNLOADING: {
      UIScreenManager* screens = UIScreenManager::Get();
      if (screens && !screens->IsUIScreenUnloaded(kScreen)) return;
      // The target is idle before the callback runs, so a dialog spawned from inside it starts at
      // once instead of being queued.
      UnloadDialog();
      if (m_numberOfSelections > 0) RunSelectionCallback(m_selection);
      // The closed callback runs only when no waiting dialog follows this one.
      if (m_pending) {
        UIDialog* next = m_pending;
        Spawn(next);
        m_reflow.ResetSwfAnimation("G2D_swf", "a0");
        // Spawn returns early if the record's body has become empty. Clearing the slot here drops
        // such a record, which would otherwise keep ServiceG2DShutdown reporting busy.
        m_pending = nullptr;
      } else {
        RunClosedCallback();
      }
      return;
    }
    case G2D_HIDE_REQUESTED:
      // Holds a dialog without options on screen for a minimum number of updates. If hiding is
      // asked after 10 counted updates, 35 more pass before the fade starts.
      if (m_numberOfSelections == 0 && m_shownUpdates < kShownUpdatesBeforeHide) {
        ++m_shownUpdates;
        return;
      }
      // Set before the tween is submitted, since OnHidden ignores the tween's message in any other
      // state.
      m_state = G2D_HIDING;
      m_reflow.OpenTweenBlock("G2D", 125, 0, "G2D_hide_callback");
      m_reflow.Tween_Alpha(0);
      m_reflow.SubmitTweenBlock();
      return;
    case G2D_SHOWN:
      break;
    default:
      return;
  }
  if (m_pending) {
    UIDialog* next = m_pending;
    // A waiting record whose body was emptied closes the shown dialog. The slot stays filled until
    // the unloading step discards it.
    if (next->bodyText.empty()) {
      HideDialog();
      return;
    }
    SetupDialogData(next);
    CalculateBackgroundSize();
    SetupWidgets();
    m_reflow.ResetSwfAnimation("G2D_swf", "a0");
    m_pending = nullptr;
    return;
  }
  // Stops the counter just past the minimum, so it does not grow for as long as a dialog stays
  // open.
  if (!m_shownLatch) {
    ++m_shownUpdates;
    if (m_shownUpdates > kShownUpdatesBeforeHide) m_shownLatch = true;
  }
  // A time-out that starts at 0 or below does not fire, because the remaining time must be
  // positive on entry. m_timedOut stays set until SetupDialogData takes the next record.
  if (m_numberOfSelections > 0 &&
      (_globals.GetCheatRecord().enable_modal_dialog_timeout || m_timesOut) && !m_timedOut &&
      m_timeoutRemaining > 0.0f) {
    m_timeoutRemaining -= _dt;
    if (m_timeoutRemaining <= 0.0f) {
      // A time-out gives the same answer as a cancel, but without its sound.
      m_selection = 3;
      m_timedOut = true;
      HideDialogRunCallbacks();
      return;
    }
  }
  ReadPointer();
}
