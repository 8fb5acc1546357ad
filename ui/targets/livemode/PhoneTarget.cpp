/*
 * Lets the player pick one person from a paged list and gives the answer to a waiting behaviour.
 * The base class holds the contacts and maps page positions to cells, while this code answers the
 * movie's questions about those cells and turns its highlights, choices and scrolls into calls. A
 * value from the movie goes through UpdateFromFlash into m_flash, which the highlight and choice
 * handlers read. A choice first stores an id in the arbiter, then sets the dialog return code and
 * asks for the exit.
 */
#include "ui/targets/livemode/PhoneTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/memory/FPHeap.h"
#include "game/app/GameData.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIStrings.h"
#include "ui/targets/InGameTarget.h"

namespace UI {

namespace {

constexpr const char* kPhonePath = "_root.PHO";
constexpr const char* kPhoneCellPrefix = "phone_";
// Has to equal the length of kPhoneCellPrefix, as the cell number is read from this position on.
constexpr unsigned kPhoneCellPrefixLength = 6;

void PhoneCopyUIText(unsigned short* out, const char* key) {
  UIObjectBase::WideStrCopy(out, UIGetNewUIString(key).c_str());
}

}  // namespace

// The contact list is set up before the screen is loaded, so it is there for the movie's first
// question. A name installed here also needs its branch in SetVariable, GetVariable or
// GetLocalizable.
PhoneTarget::PhoneTarget(int filter, int value, int skill, bool includeSelf)
    : BaseTukPicker(filter, value, skill, includeSelf) {
  BindDefaultFunctors();
  m_name = "PhoneTarget";
  UIObjectBaseInit();
  m_moviePath = kPhonePath;
  InitMultiPage(kPageSize);
  InitContactList();
  for (const char* name : {"PHO_exists", "PHO_totalNumber", "PHO_currentPage", "PHO_phone_selected"})
    InstallGetVariableCommand(name);
  for (int i = 0; i < kCells; ++i) InstallGetVariableCommand(m_progressNames[i]);
  for (const char* name : {"pvn7_phone_ready", "PHO_Highlight", "PHO_Choice", "PHO_ScrollNext",
                           "PHO_ScrollPrev", "PHO_mouseOver", "PHO_mouseOut"})
    InstallSetVariableCommand(name);
  for (int i = 0; i < kCells; ++i) InstallGetLocalizableCommand(m_itemNames[i]);
  for (const char* name : {"PHO_title", "PHO_action", "PHO_noContacts"})
    InstallGetLocalizableCommand(name);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  UITakeControl(UI_CONTROL_FULL_PAUSE);
}

PhoneTarget::~PhoneTarget() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIReleaseControl();
  UIObjectBaseClean();
}

// ---- The movie ----

void PhoneTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  // An empty string parses as kNothing, so a null value highlights and chooses nobody.
  if (value == nullptr) value = "";
  if (std::strcmp(name, "pvn7_phone_ready") == 0) {
    SetFlashReady(kScreen);
    FirstUpdate();
  } else if (std::strcmp(name, "PHO_Highlight") == 0) {
    OnHighlight(value);
  } else if (std::strcmp(name, "PHO_Choice") == 0) {
    OnButtonSelect(value);
  } else if (std::strcmp(name, "PHO_ScrollNext") == 0) {
    OnNextPage();
  } else if (std::strcmp(name, "PHO_ScrollPrev") == 0) {
    OnPrevPage();
  } else if (std::strcmp(name, "PHO_mouseOver") == 0) {
    OnMouseOver(value);
  } else if (std::strcmp(name, "PHO_mouseOut") == 0) {
    OnMouseOut();
  }
}

char* PhoneTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  if (std::strcmp(name, "PHO_exists") == 0) {
    std::strcpy(answer, "loaded");
  } else if (std::strcmp(name, "PHO_totalNumber") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", int(GetLastTotalInPages()));
  } else if (std::strcmp(name, "PHO_currentPage") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", int(GetPageNumber()));
  } else if (std::strcmp(name, "PHO_phone_selected") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", int(GetFocus()));
  } else {
    // The position of the matching name is the cell: PHO_progressBar_7 asks for contact cell 7,
    // and a cell without a person answers "0.00".
    for (int i = 0; i < kCells; ++i) {
      if (std::strcmp(name, m_progressNames[i]) != 0) continue;
      Neighbor* record = GetContactInList(unsigned(i));
      const float progress =
          record != nullptr ? RelationshipUtil::GetSingleton()->GetRelationshipProgress(record)
                            : 0.0f;
      std::snprintf(answer, kAnswerSize, "%.2f", double(progress));
    }
  }
  return answer;
}

unsigned short* PhoneTarget::GetLocalizable(const char* name) {
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kTextSize * sizeof(unsigned short)));
  if (out == nullptr) return nullptr;
  out[0] = 0;
  if (name == nullptr) return out;
  if (std::strcmp(name, "PHO_title") == 0) {
    PhoneCopyUIText(out, "PHO_Phone");
  } else if (std::strcmp(name, "PHO_action") == 0) {
    PhoneCopyUIText(out, "PHO_InviteOver");
  } else if (std::strcmp(name, "PHO_noContacts") == 0) {
    PhoneCopyUIText(out, "PHO_no_contacts");
  } else {
    for (int i = 0; i < kCells; ++i)
      if (std::strcmp(name, m_itemNames[i]) == 0) OnGetContactName(unsigned(i), out);
  }
  out[kTextSize - 1] = 0;
  return out;
}

// Leaves `out` untouched when the person or its selector is missing; GetLocalizable has already
// made it an empty string.
void PhoneTarget::OnGetContactName(unsigned cell, unsigned short* out) const {
  const Neighbor* record = GetContactInList(cell);
  const ObjSelector* selector = record != nullptr ? record->GetSelector() : nullptr;
  if (selector == nullptr) return;
  BString2 fullName;
  selector->GetUserFullName(fullName);
  WideStrCopy(out, fullName.c_str());
}

// ---- Choices ----

void PhoneTarget::UpdateFromFlash(const char* value) {
  if (value == nullptr) value = "";
  // The number is tried first: "-1" is a command with index -1, "phone_7" reads as 0 and goes on
  // to the prefix check, giving cell 7, and "nothing" fits neither.
  const int number = std::atoi(value);
  if (number < 0) {
    m_flash.level = kCommand;
    m_flash.index = number;
  } else if (std::strncmp(value, kPhoneCellPrefix, kPhoneCellPrefixLength) == 0) {
    m_flash.level = kPersonCell;
    m_flash.index = GetVariableIndexAt(value, kPhoneCellPrefixLength);
  } else {
    m_flash.level = kNothing;
    m_flash.index = 0;
  }
}

// The index is a cell of the buffer, not a place on the page: phone_7 lies in the second half and
// moves the focus to position 2.
void PhoneTarget::OnHighlight(const char* value) {
  MouseEventBase::OnHighlight(value);
  if (m_flash.level == kPersonCell && m_flash.index >= 0)
    SetCurrentFocusInPage(unsigned(m_flash.index));
}

// The base handler has to run first, since m_flash is read right after it. A negative cell index
// is refused because the cast to unsigned would make it huge.
void PhoneTarget::OnButtonSelect(const char* value) {
  MouseEventBase::OnButtonSelect(value);
  if (m_flash.level == kCommand) {
    StoreChosenId(short(m_flash.index));
    ExitPhoneTarget(false);
  } else if (m_flash.level == kPersonCell && m_flash.index >= 0) {
    OnButtonSelectTuk(unsigned(m_flash.index));
  }
}

void PhoneTarget::OnButtonSelectTuk(unsigned cell) {
  const Neighbor* record = GetContactInList(cell);
  // An empty cell chooses nobody: the picker stays open.
  if (record == nullptr) return;
  StoreChosenId(record->GetID());
  ExitPhoneTarget(true);
}

void PhoneTarget::StoreChosenId(short id) {
  if (InGameTarget* arbiter = _gd.GetInGameTarget()) arbiter->GetQueltResult().first = id;
}

// Called after StoreChosenId, so the id is in place when the return code lets the behaviour go on.
void PhoneTarget::ExitPhoneTarget(bool result) {
  cXObject::SetOverrideDialogReturnCode(result ? kTreeTrue : kTreeFalse);
  RequestExit();
}

// ---- Pages and icons ----

void PhoneTarget::FirstUpdate() {
  GotoPage(0);
  // Installs the icons before telling the movie, so the list it draws already has its images.
  RefreshIcons();
  KelViewer_CallFunction("Engine_updatePhoneList_Flash", nullptr, kPhonePath, 0, nullptr);
}

void PhoneTarget::RefreshPage() {
  RefreshIcons();
  KelViewer_CallFunction("Engine_updatePhoneListProperties_Flash", nullptr, kPhonePath, 0,
                         nullptr);
}

// Position j is turned into a buffer cell: on the second page positions 0 to 4 are cells 5 to 9,
// and the first page's icons stay as they are. A cell without a person gets the blank shader,
// which replaces the relationship icon of whoever was there before.
void PhoneTarget::RefreshIcons() {
  for (unsigned j = 0; j < unsigned(kPageSize); ++j) {
    const unsigned cell = GetPageBufferId(j);
    Neighbor* record = GetContactInList(cell);
    InstallNPCIcon(m_leftIcons[int(cell)], record);
    const uint32_t state = record != nullptr
                               ? RelationshipUtil::GetSingleton()->GetRelationshipShader(record)
                               : get_blank_shader_id();
    Install2DObject(m_rightIcons[int(cell)], state, 0);
  }
}

}  // namespace UI
