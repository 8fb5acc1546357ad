/*
 * Runs an on-screen keyboard for a UI movie: the movie sends key presses and asks questions by
 * K2Y_ names, while this code owns the texts and the index of the current one. StartUp has to come
 * first, because edits and answers other than K2Y_exists depend on m_active. Labels pass through
 * AddText into the current item's buffer, which m_currentEntryPtr exposes statically to code
 * without the object. Enter moves forward and exit back; the last enter copies the texts out
 * before SendCompletion tells the router. Separately, Update feeds the controller's pointer to the
 * key grid.
 */
#include "ui/targets/K2YTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ELocString.h"
#include "base/memory/FPHeap.h"
#include "engine/core/EControllerManager.h"
#include "engine/ngc/EVibrate.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/statemachine/StateMachineFlow.h"
#include "ui/core/CURTarget.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIScreenManager.h"
#include "ui/host/KelAuxPCZemGL.h"
#include "ui/host/KelViewer.h"

// Points into the current item's buffer and owns nothing. Being static, it serves one keyboard at
// a time: constructing, restarting or destroying any keyboard resets it.
unsigned short* K2YTarget::m_currentEntryPtr = nullptr;

namespace {

// A name here needs a matching branch in GetVariable, otherwise the movie gets an empty string.
const char* const kK2YTargetGetNames[] = {
    "K2Y_exists",   "K2Y_player_num", "K2Y_name_length", "K2Y_get_max_length", "K2Y_mode",
    "K2Y_kb0_row0", "K2Y_kb0_row1",   "K2Y_kb0_row2",    "K2Y_kb0_row3",       "K2Y_kb1_row0",
    "K2Y_kb1_row1", "K2Y_kb1_row2",   "K2Y_kb1_row3",    "K2Y_kb2_row0",       "K2Y_kb2_row1",
    "K2Y_kb2_row2", "K2Y_kb2_row3"};
const char* const kK2YTargetTextNames[] = {"K2Y_title", "K2Y_first_name", "K2Y_last_name"};
const char* const kK2YTargetSetNames[] = {"K2Y_add",       "K2Y_back",      "K2Y_space",
                                          "K2Y_enter",     "K2Y_exit",      "K2Y_rgKey",
                                          "K2Y_rgOffSetX", "K2Y_rgOffSetY", "K2Y_Rollover"};
// Each pair holds the name the movie plays, then the sound whose resource id is installed under
// it.
const char* const kK2YTargetAudio[][2] = {
    {"K2Y_UI_BROWSE_KBD_SAMPLE", "UI_BROWSE_KBD"},
    {"K2Y_UI_BACK_SAMPLE", "UI_BACK"},
    {"K2Y_UI_SELECT_SAMPLE", "UI_SELECT"},
    {"K2Y_UI_OUT_OF_BOUNDS_SAMPLE", "UI_OUT_OF_BOUNDS"},
    {"K2Y_UI_CANCEL_SAMPLE", "UI_CANCEL"},
    {"K2Y_UI_ROLLOVER_SAMPLE", "UI_ROLLOVER"},
    {"K2Y_UI_OPEN_SAMPLE", "UI_OPEN"},
};
// Stands in for the current text when there is none, so GetCurrentEntry returns a readable string
// instead of null.
const unsigned short kK2YTargetEmpty[] = {0};

bool K2YTargetStopReadingPointer() { return _globals.GetCheatRecord().stop_reading_DPD; }

void K2YTargetPlay(const char* sound) {
  UIAUDIO::Instance()->PlaySound(EResourceManager::CalcId(sound, true));
}

// Counts units, not bytes, up to the terminator; null counts as 0. Callers double the result for
// byte sizes.
int K2YTargetLength(const unsigned short* text) {
  int length = 0;
  while (text && text[length]) ++length;
  return length;
}

// The copy frees the keyboard from the lifetime of the caller's string. It must be released with
// TuksKelFreeFunc; null input or a failed allocation gives null.
char* K2YTargetCopyKey(const char* text) {
  if (!text) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(TuksKelMalloc(uint32_t(size)));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

// A localizable answer: the UI text of the key with its tokens substituted, as an exactly sized
// copy.
unsigned short* K2YTargetUIText(const char* key) {
  unsigned short buffer[UIObjectBase::kWideBufferSize] = {};
  UIObjectBase::WideStrCopy(buffer, EGlobal::GetNewUIString(key, true).c_str());
  UIQDTarget::UIQDSubstitutionStrings(buffer, nullptr, nullptr);
  const int length = K2YTargetLength(buffer);
  // Measured after substitution, because tokens change the length: a result of five units takes (5
  // + 1) * 2 = 12 bytes, terminator included.
  auto* answer = static_cast<unsigned short*>(TuksKelMalloc(uint32_t((length + 1) * 2)));
  if (answer) std::memcpy(answer, buffer, size_t(length + 1) * 2);
  return answer;
}

}  // namespace

K2YTarget::K2YTarget() : m_keyGrid(kGridKeys, const_cast<char*>("k2ySel"), nullptr, nullptr) {
  BindDefaultFunctors();
  m_name = "K2YTarget";
  UIObjectBaseInit();
  m_currentEntryPtr = nullptr;
  InstallUpdate(75);
  // Registered here and not in StartUp, so a movie that asks before any text is being edited still
  // gets "loaded" for K2Y_exists and an empty string for the rest.
  for (const char* name : kK2YTargetGetNames) InstallGetVariableCommand(name);
  for (const char* name : kK2YTargetTextNames) InstallGetLocalizableCommand(name);
  for (const char* name : kK2YTargetSetNames) InstallSetVariableCommand(name);
  for (const auto& audio : kK2YTargetAudio) {
    InstallAudio(audio[0], EResourceManager::CalcId(audio[1], true));
  }
  m_cursorTracker.SetEdgeFuzziness(8);
  // Stays on for the life of the object; the destructor switches it off.
  if (_gpKelViewer) _gpKelViewer->AnalogOnlyNavigation(true);
}

K2YTarget::~K2YTarget() {
  if (m_screenLoaded) {
    if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  }
  UIObjectBaseClean();
  FreeItems();
  if (m_completionCommand) TuksKelFreeFunc(m_completionCommand);
  m_completionCommand = nullptr;
  // Gives back the request made in StartUp, under the same handle and name. A keyboard that was
  // not started has none to return.
  if (m_cursorShown && !K2YTargetStopReadingPointer()) {
    CURTarget::Instance()->DelVisibilityRef(m_cursorHandle, m_name);
  }
  if (_gpKelViewer) _gpKelViewer->AnalogOnlyNavigation(false);
}

// The strings come from TuksKelMalloc and the array from new[], so they are released by different
// means. The destinations belong to the caller and are left alone. m_itemCount must still describe
// the old array when this runs.
void K2YTarget::FreeItems() {
  if (m_items) {
    for (int i = 0; i < m_itemCount; ++i) {
      if (m_items[i].titleKey) TuksKelFreeFunc(m_items[i].titleKey);
      if (m_items[i].text) TuksKelFreeFunc(m_items[i].text);
    }
    delete[] m_items;
    m_items = nullptr;
  }
  // The buffer it pointed into is gone, so GetCurrentEntry must fall back to the empty text.
  m_currentEntryPtr = nullptr;
}

int32_t K2YTarget::CalculateMaxLengthFromEnum(K2Y_INPUT_MAXIMUM maximum) {
  if (maximum != K2Y_INPUT_MAXIMUM_BY_LANGUAGE) return 8;
  const int language = _quickdataman.GetCurrentLanguage();
  // The whole condition picks the value, as ?: binds more loosely than ||: language 7 gives 10, 8
  // gives 8, and 9 gives 10 again.
  return (language >= 2 && language <= 7) || language == 9 || language == 10 ? 10 : 8;
}

// May be called again on the same object: the old texts are dropped, while the loaded screen and
// the pointer request are kept and not taken twice.
void K2YTarget::StartUp(KeyboardWorkOrder* orders, int count, K2Y_INPUT_MAXIMUM maximum) {
  if (count < 1 || !orders) return;
  if (count > kMaxItems) count = kMaxItems;
  // Must precede the change of m_itemCount, which FreeItems uses to walk the old array.
  FreeItems();
  m_itemCount = count;
  m_keyboardMode = 0;
  m_currentItem = 0;
  m_items = new KeyboardInputItem[count];
  for (int i = 0; i < count; ++i) {
    KeyboardInputItem& item = m_items[i];
    item.maxLength = CalculateMaxLengthFromEnum(i == 0 ? maximum : K2Y_INPUT_MAXIMUM_DEFAULT);
    item.titleKey = K2YTargetCopyKey(orders[i].titleKey);
    item.text = static_cast<unsigned short*>(TuksKelMalloc(kTextUnits * 2));
    std::memset(item.text, 0, kTextUnits * 2);
    const int length = K2YTargetLength(orders[i].initialText);
    // A starting text that is too long is dropped, not cut: 18 units pass the test 18 < 19 and are
    // copied, 19 leave the item empty. The terminator is not copied; the zeroed buffer supplies
    // it.
    if (length < kTextUnits - 1) std::memcpy(item.text, orders[i].initialText, size_t(length) * 2);
    item.destination = orders[i].destination;
  }
  m_currentEntryPtr = m_items[0].text;
  if (!m_screenLoaded) {
    if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
    m_screenLoaded = true;
  }
  m_active = true;
  // One pointer request for the keyboard's life: the destructor gives back one.
  if (!m_cursorShown && !K2YTargetStopReadingPointer()) {
    CURTarget* cursor = CURTarget::Instance();
    cursor->AddVisibilityRef(m_cursorHandle, m_name);
    cursor->SetCursorState(0);
    m_cursorShown = true;
  }
}

void K2YTarget::SetRouterCompletionString(const char* command) {
  if (!command) return;
  if (m_completionCommand) TuksKelFreeFunc(m_completionCommand);
  m_completionCommand = K2YTargetCopyKey(command);
}

// The pointer stays owned by the keyboard, so it must not be kept across a StartUp or the
// keyboard's destruction.
const unsigned short* K2YTarget::GetCurrentEntry() {
  return m_currentEntryPtr ? m_currentEntryPtr : kK2YTargetEmpty;
}

// The null test on m_items matters before StartUp, when m_itemCount is already 1 but no array
// exists.
K2YTarget::KeyboardInputItem* K2YTarget::CurrentItem() const {
  if (!m_items || m_currentItem < 0 || m_currentItem >= m_itemCount) return nullptr;
  return &m_items[m_currentItem];
}

int32_t K2YTarget::GetCurrentMaxLength() const {
  const KeyboardInputItem* item = CurrentItem();
  return item ? item->maxLength : 0;
}

bool K2YTarget::IsCharacterKey(int keyboard, int row, int key) {
  char name[16];
  // Builds the key of the label's UI text: keyboard 0, row 0, key 4 gives "k2y_0004". The key
  // number takes two digits because a row has twelve keys.
  std::snprintf(name, sizeof(name), "k2y_%d%d%02d", keyboard, row, key);
  const ELocString label = EGlobal::GetNewUIString(name, true);
  const unsigned short* text = label.c_str();
  if (K2YTargetLength(text) != 1) return false;
  switch (text[0]) {
    case '_':
    case ' ':
    case '<':
    case '>':
    case '$':
    case '%':
    case 0x00A2:
    case '/':
      return false;
    default:
      return true;
  }
}

// The caller owns the answer and frees it. The buffer is zeroed first, so an unknown name, a bad
// row or an inactive keyboard yields an empty string; null means the allocation failed.
char* K2YTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (!answer) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (!name) return answer;
  // Answered ahead of the m_active test, so it holds before StartUp and after completion too.
  if (std::strcmp(name, "K2Y_exists") == 0) {
    std::strcpy(answer, "loaded");
    return answer;
  }
  if (!m_active) return answer;
  const KeyboardInputItem* item = CurrentItem();
  if (std::strcmp(name, "K2Y_player_num") == 0 || std::strcmp(name, "K2Y_mode") == 0) {
    std::snprintf(answer, kAnswerSize, "%d",
                  std::strcmp(name, "K2Y_mode") == 0 ? m_keyboardMode : 0);
  } else if (std::strcmp(name, "K2Y_name_length") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", item ? K2YTargetLength(item->text) : 0);
  } else if (std::strcmp(name, "K2Y_get_max_length") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", item ? item->maxLength : 0);
  } else if (std::strcmp(name, "K2Y_at_maximum_length") == 0) {
    // Equivalent to length >= maxLength: with a maximum of 8, 7 gives 8 > 8, which is false, and 8
    // gives 9 > 8, which is true.
    const bool full = item && K2YTargetLength(item->text) + 1 > item->maxLength;
    std::strcpy(answer, full ? "1" : "0");
  } else if (std::strncmp(name, "K2Y_kb", 6) == 0) {
    // In "K2Y_kb1_row2" the keyboard digit is name[6] and the row digit follows "_row", giving 1
    // and 2. A name without "_row" gets row -1, which the range test below rejects.
    const char* rowPart = std::strstr(name, "_row");
    const int keyboard = name[6] - '0';
    const int row = rowPart ? rowPart[4] - '0' : -1;
    if (keyboard >= 0 && keyboard < kKeyboards && row >= 0 && row < kRows) {
      // One digit per key, from left to right: "110011111111" says keys 2 and 3 are not character
      // keys. The zeroed buffer ends the twelve digits.
      for (int key = 0; key < kKeysPerRow; ++key) {
        answer[key] = IsCharacterKey(keyboard, row, key) ? '1' : '0';
      }
    }
  }
  return answer;
}

unsigned short* K2YTarget::GetLocalizable(const char* name) {
  if (!name || !m_active) return K2YTargetUIText(nullptr);
  if (std::strcmp(name, "K2Y_title") == 0) {
    const KeyboardInputItem* item = CurrentItem();
    return K2YTargetUIText(item ? item->titleKey : nullptr);
  }
  if (std::strcmp(name, "K2Y_first_name") == 0) return K2YTargetUIText("k2y_first_name");
  if (std::strcmp(name, "K2Y_last_name") == 0) return K2YTargetUIText("k2y_last_name");
  if (std::strcmp(name, "K2Y_current_entry") == 0) return K2YTargetUIText("k2y_current_entry");
  return K2YTargetUIText(nullptr);
}

// All or nothing: at 7 of 8 units a five-letter label would make 12 and is refused without a
// sound, while a space makes 8 and goes in.
void K2YTarget::AddText(const unsigned short* text, int length) {
  KeyboardInputItem* item = CurrentItem();
  if (!item) return;
  const int current = K2YTargetLength(item->text);
  // The text must be shorter than its maximum and the whole result must fit it (and so the
  // buffer): a label of several characters near the end is not added at all.
  if (current >= item->maxLength || current + length > item->maxLength ||
      current + length >= kTextUnits) {
    return;
  }
  std::memcpy(item->text + current, text, size_t(length) * 2);
  item->text[current + length] = 0;
  K2YTargetPlay("UI_SELECT");
}

void K2YTarget::OnBack() {
  KeyboardInputItem* item = CurrentItem();
  if (!item) return;
  const int length = K2YTargetLength(item->text);
  if (length == 0) {
    K2YTargetPlay("UI_ERROR");
    return;
  }
  item->text[length - 1] = 0;
  K2YTargetPlay("UI_BACK");
}

// With no command set this returns before touching m_active, so the keyboard goes on editing.
void K2YTarget::SendCompletion(const char* value) {
  if (!m_completionCommand) return;
  // Cleared before the router is called, so whatever the command triggers meets a keyboard that no
  // longer takes input.
  m_active = false;
  if (UIObjectBase* router = KelAuxPCZemGL_GetUiObject()) {
    router->SetVariable(m_completionCommand, value);
  }
}

void K2YTarget::OnEnter() {
  if (!CurrentItem()) return;
  // With two texts, enter at index 0 moves on (1 < 2); at index 1 it finishes (2 < 2 fails).
  if (m_currentItem + 1 < m_itemCount) {
    ++m_currentItem;
    m_currentEntryPtr = m_items[m_currentItem].text;
  } else {
    // Results go out only here, so backing out leaves the caller's buffers untouched. This must
    // precede SendCompletion, whose receiver can then read them. A text without a destination is
    // skipped.
    for (int i = 0; i < m_itemCount; ++i) {
      if (!m_items[i].destination) continue;
      const int length = K2YTargetLength(m_items[i].text);
      std::memcpy(m_items[i].destination, m_items[i].text, size_t(length + 1) * 2);
    }
    K2YTargetPlay("UI_SELECT");
    SendCompletion("next");
    return;
  }
  K2YTargetPlay("UI_SELECT");
}

void K2YTarget::OnExit() {
  if (!CurrentItem()) return;
  // Going back keeps what was typed in both texts, as just the index and the entry pointer change.
  if (m_currentItem > 0) {
    --m_currentItem;
    m_currentEntryPtr = m_items[m_currentItem].text;
    K2YTargetPlay("UI_SELECT");
    return;
  }
  // On the first text, exit cancels in these two game states alone; elsewhere it is ignored
  // without a sound.
  const StateMachineFlow::eGameState state = StateMachineFlow::GetCurrentState();
  if (state != StateMachineFlow::GAMESTATE_CREATE_FAMILY &&
      state != StateMachineFlow::GAMESTATE_WARDROBE) {
    return;
  }
  K2YTargetPlay("UI_SELECT");
  SendCompletion("prev");
}

void K2YTarget::SetVariable(const char* name, const char* value) {
  if (!name || !m_active) return;
  if (std::strcmp(name, "K2Y_add") == 0) {
    if (!value) return;
    // The value is the key of a label, such as "k2y_0000", not the character itself; the text
    // added is whatever the UI strings hold for it.
    const ELocString label = EGlobal::GetNewUIString(value, true);
    AddText(label.c_str(), K2YTargetLength(label.c_str()));
  } else if (std::strcmp(name, "K2Y_space") == 0) {
    static const unsigned short kSpace[] = {' ', 0};
    AddText(kSpace, 1);
  } else if (std::strcmp(name, "K2Y_back") == 0) {
    OnBack();
  } else if (std::strcmp(name, "K2Y_enter") == 0) {
    OnEnter();
  } else if (std::strcmp(name, "K2Y_exit") == 0) {
    OnExit();
  } else if (std::strcmp(name, "K2Y_rgKey") == 0) {
    if (value) m_keyGrid.AddKey(value);
  } else if (std::strcmp(name, "K2Y_rgOffSetX") == 0) {
    if (value) m_keyGrid.SetXOffset(std::atoi(value));
  } else if (std::strcmp(name, "K2Y_rgOffSetY") == 0) {
    if (value) m_keyGrid.SetYOffset(std::atoi(value));
  } else if (std::strcmp(name, "K2Y_Rollover") == 0) {
    // A key under the pointer: a short rumble, when the player's options allow it.
    const OptionsRecon* options = _globals.GetOptions();
    EVibrate* rumble = _globals.GetVibrate();
    if (options != nullptr && options->GetRumble() && rumble != nullptr)
      rumble->VibrateMotorOne(0, 1.0f, 0.05f);
  }
}

// When reading is stopped or no position is available, the last cursor position stays and the grid
// is not searched.
void K2YTarget::Update() {
  if (K2YTargetStopReadingPointer()) return;
  if (!ReadControllerCursorPosition(_pCtrlMan)) return;
  EVec2 cursor(0.0f, 0.0f);
  EVec2 pan(0.0f, 0.0f);
  m_cursorTracker.Update(EVec2(0.0f, 0.0f), cursor, pan, false, m_cursorPosition);
  m_keyboardCursor = cursor;
  m_keyGrid.FindKeyByCursorIntersection(m_keyboardCursor);
}
