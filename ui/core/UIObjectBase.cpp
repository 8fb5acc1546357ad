/*
 * Connects a UI target to the shared tables through which movies and the viewer reach it, and
 * gives targets common helpers for input control, text and music. BindDefaultFunctors wraps the
 * object's virtual methods as callbacks, UIObjectBaseInit fetches the tables, and only then do the
 * install methods accept entries. UIObjectBaseClean takes the object's entries out again, finding
 * them by callback or by m_name. Taking control pushes a button filter and may pause the
 * simulator, and the object remembers both so that the release undoes just what was done.
 */
#include "ui/core/UIObjectBase.h"

#include <cstdio>
#include <cstring>

#include "base/ELocString.h"
#include "base/StdC.h"
#include "base/core/EClock.h"
#include "engine/core/EControllerManager.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EResourceManager.h"
#include "engine/graphics/ERShader.h"
#include "game/app/EGlobal.h"
#include "game/audio/cSoundPlayer.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cSimulator.h"
#include "platform/libc/libc.h"
#include "ui/core/UI2D.h"
#include "ui/core/UI3D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UITextFormatting.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/core/UIUserDrawCBTable.h"
#include "ui/host/KelViewer.h"

namespace {
// While this is null, the free functions below drop their requests, and their callers get no sign
// of it.
UIMessageQueueService* s_messageQueueService = nullptr;
// One buffer for all targets: each RemoveSpaceInString call overwrites the text returned by the
// one before.
unsigned short s_noSpaceBuffer[UIObjectBase::kWideBufferSize];
}  // namespace

void SetUIMessageQueueService(UIMessageQueueService* service) { s_messageQueueService = service; }

void ShowUIDefaultTutorialWindow(const unsigned short* text) {
  if (s_messageQueueService) s_messageQueueService->ShowDefaultTutorialWindow(text);
}

void CleanupUICallerScreenWindows(UIScreenID screen) {
  if (s_messageQueueService) s_messageQueueService->CleanupCallerScreenWindows(screen);
}

void SpawnUISystemMessage(const UI::stTRCParams& params) {
  if (s_messageQueueService) s_messageQueueService->SpawnDialog(params);
}

void RemoveUISystemDialog() {
  if (s_messageQueueService) s_messageQueueService->RemoveDialog();
}

UIObjectBase::UIObjectBase() = default;
UIObjectBase::~UIObjectBase() = default;

// These defaults ignore sets and answer null, so a derived target overrides only the callbacks it
// uses.
void UIObjectBase::SetVariable(const char*, const char*) {}
char* UIObjectBase::GetVariable(const char*) { return nullptr; }
unsigned short* UIObjectBase::GetLocalizable(const char*) { return nullptr; }
void UIObjectBase::Update() {}
void UIObjectBase::Draw(ERC*) {}

// The typed null pointers carry no object; they only tell makeFunctor which callback signature to
// build. The functors made here are also the keys by which UIObjectBaseClean finds this object's
// commands, updates and draws.
void UIObjectBase::BindDefaultFunctors() {
  m_getVariableFunctor = makeFunctor(static_cast<CBFunctor1wRet<const char*, char*>*>(nullptr),
                                     *this, &UIObjectBase::GetVariable);
  m_setVariableFunctor = makeFunctor(static_cast<CBFunctor2<const char*, const char*>*>(nullptr),
                                     *this, &UIObjectBase::SetVariable);
  m_localizableFunctor =
      makeFunctor(static_cast<CBFunctor1wRet<const char*, unsigned short*>*>(nullptr), *this,
                  &UIObjectBase::GetLocalizable);
  m_updateFunctor = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UIObjectBase::Update);
  m_drawFunctor =
      makeFunctor(static_cast<CBFunctor1<ERC*>*>(nullptr), *this, &UIObjectBase::Draw);
}

void UIObjectBase::UIObjectBaseInit() {
  m_getVariableTable = GetVariableCommandTable::Instance();
  m_setVariableTable = SetVariableCommandTable::Instance();
  m_localizableTable = GetLocalizableCommandTable::Instance();
  m_updateTable = UIUpdateTable::Instance();
  m_drawTable = UIDrawTable::Instance();
  m_userDrawTable = UIUserDrawCBTable::Instance();
  m_2D = UI2D::Instance();
  m_3D = UI3D::Instance();
  m_audio = UIAUDIO::Instance();
  // Set last, once every table pointer is filled. The install methods test this flag before they
  // follow any of those pointers.
  m_bound = true;
}

// Does nothing for an object that was never initialised, whose table pointers were not fetched.
// The user-draw, 2D, 3D and audio entries are removed by m_name, so it must still be the name they
// were installed under.
void UIObjectBase::UIObjectBaseClean() {
  if (!m_bound) return;
  m_getVariableTable->UnInstallAllCommands(m_getVariableFunctor);
  m_setVariableTable->UnInstallAllCommands(m_setVariableFunctor);
  m_localizableTable->UnInstallAllCommands(m_localizableFunctor);
  if (m_updateFunctor) m_updateTable->UnInstallEntry(m_updateFunctor);
  if (m_drawFunctor) m_drawTable->UnInstallEntry(m_drawFunctor);
  m_userDrawTable->UnInstallAllName(m_name);
  m_2D->UnInstallAllEntries(m_name);
  m_3D->UnInstallAllEntries(m_name);
  m_audio->UnInstallAllEntries(m_name);
}

// The order of the tests matters: m_bound guards the table pointer, so a call before
// UIObjectBaseInit returns false. A null name is refused as well.
bool UIObjectBase::InstallGetVariableCommand(const char* name) {
  return m_bound && name && m_getVariableTable->InstallCommand(name, m_getVariableFunctor);
}
bool UIObjectBase::InstallSetVariableCommand(const char* name) {
  return m_bound && name && m_setVariableTable->InstallCommand(name, m_setVariableFunctor);
}
bool UIObjectBase::InstallGetLocalizableCommand(const char* name) {
  return m_bound && name && m_localizableTable->InstallCommand(name, m_localizableFunctor);
}
// Removal passes only the name, unlike installation, which also hands over the functor.
bool UIObjectBase::UnInstallGetVariableCommand(const char* name) {
  return m_bound && name && m_getVariableTable->UnInstallCommand(name);
}
bool UIObjectBase::UnInstallSetVariableCommand(const char* name) {
  return m_bound && name && m_setVariableTable->UnInstallCommand(name);
}
bool UIObjectBase::UnInstallGetLocalizableCommand(const char* name) {
  return m_bound && name && m_localizableTable->UnInstallCommand(name);
}

// The functor is tested too, so an object whose callbacks were never bound gets false instead of
// entering an empty callback in the table.
bool UIObjectBase::InstallUpdate(int priority) {
  return m_bound && m_updateFunctor && m_updateTable->InstallEntry(priority, m_updateFunctor, m_name);
}
bool UIObjectBase::UnInstallUpdate() {
  return m_bound && m_updateFunctor && m_updateTable->UnInstallEntry(m_updateFunctor);
}
bool UIObjectBase::InstallDraw(int priority) {
  return m_bound && m_drawFunctor && m_drawTable->InstallEntry(priority, m_drawFunctor, m_name);
}
bool UIObjectBase::UnInstallDraw() {
  return m_bound && m_drawFunctor && m_drawTable->UnInstallEntry(m_drawFunctor);
}

bool UIObjectBase::InstallUserDraw(const char* control,
                                   CBFunctor2<ERC*, structDrawCBparams*>* functor) {
  if (!m_bound || !control) {
    // The caller gives up the functor with the call. A refused one is deleted here, so the caller
    // must neither use nor delete it after such a failure.
    delete functor;
    return false;
  }
  return m_userDrawTable->InstallEntry(control, functor, m_name);
}

bool UIObjectBase::Install2DObject(const char* name, ERShader* shader, int state) {
  return m_bound && name && m_2D->InstallEntry(name, shader, m_name, state);
}
bool UIObjectBase::Install2DObject(const char* name, uint32_t shaderId, int state) {
  // An id of 0 means no picture, and the name is then installed with the blank shader.
  if (shaderId == 0) shaderId = get_blank_shader_id();
  return m_bound && name && m_2D->InstallEntry(name, shaderId, m_name, state);
}
bool UIObjectBase::UnInstall2DObject(const char* name) {
  return m_bound && name && m_2D->UnInstallEntry(name);
}
bool UIObjectBase::InstallAudio(const char* name, uint32_t soundId) {
  return m_bound && name && m_audio->InstallEntry(name, soundId, m_name);
}

// Pairs eight fixed sound names with ids calculated from resource names. The results of
// InstallAudio are not checked, so calling this before UIObjectBaseInit installs nothing and
// reports nothing.
void UIObjectBase::InstallDefaultSFX() {
  static const char* const kSounds[8][2] = {
      {"DEF_Open", "UI_DEFAULT_OPEN"},         {"DEF_Close", "UI_DEFAULT_CLOSE"},
      {"DEF_Click", "UI_DEFAULT_CLICK"},       {"DEF_Highlight", "UI_DEFAULT_HIGHLIGHT"},
      {"DEF_Random", "UI_DEFAULT_RANDOM"},     {"DEF_Remove", "UI_DEFAULT_REMOVE"},
      {"DEF_Scroll", "UI_DEFAULT_SCROLL"},     {"DEF_Error", "UI_DEFAULT_ERROR"}};
  for (const auto& sound : kSounds) InstallAudio(sound[0], EResourceManager::CalcId(sound[1]));
}

namespace {

// Registers the selector's picture under the name and drops the reference the picture call gave
// (the 2D registry holds its own); false when there is no selector or picture.
bool InstallSelectorPicture(UIObjectBase& target, const char* name, ObjSelector* selector) {
  ERShader* picture = nullptr;
  if (selector == nullptr || !selector->GetBigThumbnail(&picture) || picture == nullptr) return false;
  target.Install2DObject(name, picture, 0);
  picture->DelRef();
  return true;
}

}  // namespace

// A missing person, selector or picture all end in the blank shader, so the name is given a
// picture in each case.
void UIObjectBase::InstallNPCIcon(const char* name, const Neighbor* person) {
  if (name == nullptr) return;
  if (!InstallSelectorPicture(*this, name, person != nullptr ? person->GetSelector() : nullptr))
    Install2DObject(name, get_blank_shader_id(), 0);
}

// An unknown guid or a missing neighborhood becomes a null person, which the other overload turns
// into the blank icon.
void UIObjectBase::InstallNPCIcon(const char* name, int guid) {
  if (name == nullptr) return;
  const Neighborhood* hood = GetNeighborhood();
  InstallNPCIcon(name, hood != nullptr ? hood->FindNeighborByGUID(guid) : nullptr);
}

// Uses the selector's GetThumbnail, not the big one, so it cannot share InstallSelectorPicture.
// The reference from that call is dropped in the same way after installation.
void UIObjectBase::InstallSelectedTukIcon(const char* name) {
  if (name == nullptr) return;
  const cXPerson* selected = _globals.GetSelectedPerson();
  ObjSelector* selector = selected != nullptr ? selected->GetSelector() : nullptr;
  ERShader* picture = nullptr;
  if (selector != nullptr && selector->GetThumbnail(&picture) && picture != nullptr) {
    Install2DObject(name, picture, 0);
    picture->DelRef();
    return;
  }
  Install2DObject(name, get_blank_shader_id(), 0);
}

uint32_t UIObjectBase::get_blank_shader_id() {
  // Calculated on the first call and kept for the rest of the run.
  static const uint32_t id = EResourceManager::CalcId("EMPTY");
  return id;
}

uint32_t UIObjectBase::get_placeholder_shader_id() {
  static const uint32_t id = EResourceManager::CalcId("UI_PLACEHOLDER");
  return id;
}

// ---- Controller control ----

uint32_t UIObjectBase::pushKelButtonFilter(const char* name) {
  // Without a viewer the handle is 0, which the code below treats as "no filter held".
  return _gpKelViewer ? _gpKelViewer->PushKelButtonFilter(name) : 0;
}
void UIObjectBase::popKelButtonFilter(uint32_t handle) {
  if (_gpKelViewer) _gpKelViewer->PopKelButtonFilter(handle);
}
void UIObjectBase::addCmdToKelButtonFilter(uint32_t handle, uint32_t command) {
  if (_gpKelViewer) _gpKelViewer->AddCmdToKelButtonFilter(handle, command);
}
void UIObjectBase::removeCmdFromKelButtonFilter(uint32_t handle, uint32_t command) {
  if (_gpKelViewer) _gpKelViewer->RemoveCmdFromKelButtonFilter(handle, command);
}

uint32_t UIObjectBase::pushKelButtonFilterALL(const char* name) {
  const uint32_t handle = pushKelButtonFilter(name);
  if (handle == 0) return 0;
  // Command numbers start at 1, and the last one is included.
  for (uint32_t command = 1; command <= kLastControllerCommand; ++command) {
    addCmdToKelButtonFilter(handle, command);
  }
  return handle;
}

uint32_t UIObjectBase::pushKelButtonFilterInGame(const char* name) {
  const uint32_t handle = pushKelButtonFilterALL(name);
  // The full filter is built first and these three commands are then taken out, so a command added
  // to the full range also enters this filter unless it is removed here.
  removeCmdFromKelButtonFilter(handle, 49);
  removeCmdFromKelButtonFilter(handle, 50);
  removeCmdFromKelButtonFilter(handle, 25);
  return handle;
}

void UIObjectBase::UITakeControl(eUIControlTypes kind) {
  // A second take is ignored until the release. Both fields are tested because without a viewer
  // the filter stays 0 while control is held; testing the filter alone would let a repeated take
  // raise the pause count twice for one release.
  if (m_buttonFilter != 0 || m_controlType != UI_CONTROL_NONE) return;
  const bool everyCommand = kind == UI_CONTROL_FULL_PAUSE || kind == UI_CONTROL_FULL;
  m_buttonFilter = everyCommand ? pushKelButtonFilterALL(m_name) : pushKelButtonFilterInGame(m_name);
  UIDB::UIDBSetInt("DisableAnalogNavigation", 0);
  if (kind == UI_CONTROL_FULL_PAUSE || kind == UI_CONTROL_INGAME_PAUSE) {
    if (cSimulator* simulator = GetSimulator()) {
      simulator->IncPause();
    } else {
      // Nothing was paused, so the release must not release a pause either.
      kind = kind == UI_CONTROL_FULL_PAUSE ? UI_CONTROL_FULL : UI_CONTROL_INGAME;
    }
  }
  // Stores the kind after any downgrade. For example, UI_CONTROL_INGAME_PAUSE without a simulator
  // is kept as UI_CONTROL_INGAME, and UIReleaseControl then leaves the pause count alone.
  m_controlType = kind;
}

void UIObjectBase::UIReleaseControl() {
  // Either field is enough to show that control is held, so a take made without a viewer is still
  // released. Releasing twice does nothing the second time.
  if (m_buttonFilter == 0 && m_controlType == UI_CONTROL_NONE) return;
  if (m_buttonFilter != 0) popKelButtonFilter(m_buttonFilter);
  UIDB::UIDBSetInt("DisableAnalogNavigation", 1);
  if (m_controlType == UI_CONTROL_FULL_PAUSE || m_controlType == UI_CONTROL_INGAME_PAUSE) {
    if (cSimulator* simulator = GetSimulator()) simulator->ReleasePause();
  }
  // Both fields must be cleared, or the next UITakeControl would return at once.
  m_buttonFilter = 0;
  m_controlType = UI_CONTROL_NONE;
}

// ---- Movie calls and flags ----

void UIObjectBase::KelViewer_CallFunction(const char* function, char* result, const char* path,
                                          int count, const char** args) {
  // With no viewer the result buffer is left as it was, so a caller that reads it should fill it
  // beforehand.
  if (_gpKelViewer) _gpKelViewer->NewCallFunction2(function, result, path, count, args);
}

void UIObjectBase::SetFlashReady(UIScreenID screen) {
  // Focus is given before the message queue hears of the screen. The ready flag is set even when
  // there is no screen manager.
  if (UIScreenManager* manager = UIScreenManager::Get()) manager->SetScreenFocus(screen, true, true);
  m_ready = true;
  if (s_messageQueueService) s_messageQueueService->ScreenToTopIfShowing(screen);
}

bool UIObjectBase::ReadControllerCursorPosition(EControllerManager* manager) {
  if (!manager || !_pCtrlMan) return false;
  // The index comes from the global manager but the controller from the one passed in. A negative
  // index means no controller, and on each failure m_cursorPosition keeps its old value.
  const int index = _pCtrlMan->GetPlayerControllerIndex(0);
  EController* controller = index >= 0 ? manager->GetController(uint32_t(index)) : nullptr;
  if (!controller) return false;
  controller->GetControllerCursorPosition(&m_cursorPosition);
  return true;
}

// ---- Text ----

bool UIObjectBase::makeNumberString(int value, unsigned short* out, const char* format) {
  if (!out) return false;
  char text[32];
  // A null format means plain decimal, so 42 gives "42". A given format must consume exactly one
  // int, and a longer result is cut to 31 characters.
  std::snprintf(text, sizeof text, format ? format : "%d", value);
  // The caller's buffer holds the 31 characters the text may have, and the terminator.
  Qv::StdC::CopyUTF8ToUCS2(text, -1, out, 32);
  return true;
}

bool UIObjectBase::makeMoneyString(int amount, unsigned short* out, bool form) {
  if (!out) return false;
  StackString2<256> text;
  GetMoneyString(amount, text, form ? kMoneyWithSymbol : kMoneyNoSymbol);
  // The copy does not know the size of the caller's buffer; its only limit is kWideBufferSize.
  WideStrCopy(out, text.c_str());
  return true;
}

// Works in place and returns the same pointer, null included. "Pip Tukley" becomes "Pip_Tukley".
unsigned short* UIObjectBase::ReplaceSpaceWithUnderscore(unsigned short* text) {
  for (unsigned short* p = text; p && *p; ++p) {
    if (*p == 32) *p = 95;
  }
  return text;
}

unsigned short* UIObjectBase::RemoveSpaceInString(const unsigned short* text) {
  // Emptied first because WideStrCopy returns without writing when the text is null; otherwise a
  // null text would bring back the previous call's result. The caller's own text is not changed.
  s_noSpaceBuffer[0] = 0;
  WideStrCopy(s_noSpaceBuffer, text);
  return ReplaceSpaceWithUnderscore(s_noSpaceBuffer);
}

unsigned short* UIObjectBase::RemoveSpaceInString(ELocString text) {
  // The result lies in the static buffer, so it outlives the by-value parameter.
  return RemoveSpaceInString(text.c_str());
}

// Writes at most kWideBufferSize units including the terminator, and cuts longer texts. A null on
// either side leaves the output untouched, without even a terminator.
void UIObjectBase::WideStrCopy(unsigned short* out, const unsigned short* text) {
  if (!out || !text) return;
  int i = 0;
  for (; i < kWideBufferSize - 1 && text[i]; ++i) out[i] = text[i];
  out[i] = 0;
}

// Two nulls count as equal, while a null and a text do not. Strings are compared only when both
// exist.
bool UIObjectBase::varcmp(const char* a, const char* b) {
  return a == b || (a && b && std::strcmp(a, b) == 0);
}

// Reads a decimal number, with an optional sign, that starts at the offset: "Item_Count11" with
// offset 10 gives 11. Reading stops at the first other character. No digits gives 0, which a
// caller cannot tell from a written 0.
int UIObjectBase::GetVariableIndexAt(const char* name, unsigned offset) {
  if (!name) return 0;
  // The name's own characters only: a short name has no number at the offset.
  for (unsigned i = 0; i < offset; ++i) {
    if (name[i] == 0) return 0;
  }
  const char* p = name + offset;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Once the value passes 2147483648, further digits are skipped without being added, so a long
    // run cannot overflow the 64-bit sum. "99999999999" stops growing at 9999999999 and is then
    // limited to 2147483647.
    if (value <= int64_t{0x80000000}) value = value * 10 + (*p - '0');
  }
  // The sign goes in before the limits, since the negative range reaches one further:
  // "-2147483648" is kept as it is, but "2147483648" becomes 2147483647.
  if (negative) value = -value;
  if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  if (value < -int64_t{0x80000000}) value = -int64_t{0x80000000};
  return int(value);
}

// ---- Random music ----

void UIObjectBase::PlayRandomMusic(const unsigned* soundIds, unsigned count) {
  if (!soundIds || count == 0) return;
  unsigned index = 0;
  if (count > 1) {
    const float seconds = _sysclock.GetSec();
    // The fraction of the current second is the seed: at 12.5 seconds it is 0.5, which gives 128.
    // Seeds thus run from 0 to 255, and the remainder by count keeps the index inside the array. A
    // single sound skips all this.
    const float fraction = seconds - float(int(seconds));
    clib::srand(unsigned(fraction * 256.0f));
    index = unsigned(clib::rand()) % count;
  }
  const unsigned id = soundIds[index];
  // Tested before anything is paused, so an empty slot does not silence the game's own audio with
  // no loop to replace it.
  if (id == 0) return;
  if (cSoundPlayer* player = GetSoundPlayer()) {
    player->PauseMusic();
    player->PauseSFX();
  }
  UIAUDIO::Instance()->PlayLoopSound(id);
}

void UIObjectBase::StopRandomMusic() {
  // Resumes the music and effects that PlayRandomMusic paused. The loop is stopped even when there
  // is no sound player.
  if (cSoundPlayer* player = GetSoundPlayer()) {
    player->ResumeMusic();
    player->ResumeSFX();
  }
  UIAUDIO::Instance()->StopLoopSound();
}
