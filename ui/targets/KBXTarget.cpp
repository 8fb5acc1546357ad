/*
 * Runs the first-name keyboard from construction to its completion command and stores what was
 * typed. The constructor takes control and starts the keyboard on m_nameBuffer; "K2Y_done" comes
 * back through SetVariable, which writes the names to the neighbour's selector and person
 * description and then calls EndDialog. The neighbour is a static set before the command arrives
 * and cleared by the destructor, which also undoes the control, button filter and pointer changes.
 */
#include "ui/targets/KBXTarget.h"

#include <cstring>

#include "base/ELocString.h"
#include "base/memory/FPHeap.h"
#include "base/memory/QvHeap.h"
#include "game/app/EGlobal.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachineFlow.h"
#include "ui/core/CURTarget.h"
#include "ui/core/UIAMBIENT.h"
#include "ui/targets/K2YTarget.h"

Neighbor* KBXTarget::m_spNeighbor = nullptr;

namespace {

// Copies at most `count` units of the text; the rest of the `count` units are cleared, so a text
// of `count` units or more fills the field without a terminator (the description's name fields
// hold exactly 32 units).
void KBXTargetCopyName(unsigned short* out, const unsigned short* text, int count) {
  // Both loops share i: for "Ann" with count 32, units 0 to 2 are copied and 3 to 31 cleared. A
  // null text clears the whole field.
  int i = 0;
  for (; text && i < count && text[i]; ++i) out[i] = text[i];
  for (; i < count; ++i) out[i] = 0;
}

}  // namespace

KBXTarget::KBXTarget() {
  BindDefaultFunctors();
  m_name = "KBXTarget";
  UIObjectBaseInit();
  UITakeControl(UI_CONTROL_FULL_PAUSE);
  InstallSetVariableCommand("K2Y_done");
  m_buttonFilterHandle = pushKelButtonFilterALL(m_name);
  InstallUpdate(75);
  // Paired with the AddVisibilityRef in the destructor; dropping either one leaves the pointer's
  // visibility count off by one.
  CURTarget::Instance()->DelVisibilityRef(m_cursorHandle, "KBXTarget::KBXTarget");
  m_keyboard = new (MainHeap()) K2YTarget();
  LaunchKeyboard();
}

KBXTarget::~KBXTarget() {
  UIObjectBaseClean();
  UIReleaseControl();
  popKelButtonFilter(m_buttonFilterHandle);
  // DestroyKeyboard is empty, so this is where the keyboard is freed.
  delete m_keyboard;
  m_keyboard = nullptr;
  CURTarget::Instance()->AddVisibilityRef(m_cursorHandle, "KBXTarget::~KBXTarget");
  m_spNeighbor = nullptr;
}

void KBXTarget::LaunchKeyboard() {
  if (!m_keyboard) return;
  // A named local, so the pointer handed to the work order is still valid while StartUp runs.
  const ELocString initial = EGlobal::GetNewUIString("default_player1_first_name", true);
  K2YTarget::KeyboardWorkOrder order;
  order.Initialize("k2y_enter_first_name", initial.c_str(), m_nameBuffer);
  m_keyboard->StartUp(&order, 1, K2YTarget::K2Y_INPUT_MAXIMUM_DEFAULT);
  m_keyboard->SetRouterCompletionString("K2Y_done");
}

void KBXTarget::EndDialog(bool) {
  KelViewer_CallFunction("hideBlackPoly", nullptr, nullptr, 0, nullptr);
  StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_LIVE);
}

// Each lookup passes null on when the one before it failed, so the single selector test at the end
// covers every missing link.
BString2 KBXTarget::GetDefaultLastNameFromNeighborFamily(Neighbor* neighbor) {
  Family* family = neighbor ? neighbor->GetFamily() : nullptr;
  const FamilyMember* head = family ? family->GetIndexedMember(0) : nullptr;
  Neighborhood* hood = GetNeighborhood();
  Neighbor* found = head && hood ? hood->FindNeighborByGUID(head->guid) : nullptr;
  ObjSelector* selector = found ? found->GetSelector() : nullptr;
  if (!selector) return BString2();
  return selector->GetUserLastName();
}

void KBXTarget::SetVariable(const char* name, const char* value) {
  if (!name || std::strcmp(name, "K2Y_done") != 0) return;
  DestroyKeyboard();
  // A null value, or one other than "next", counts as backing out: nothing is stored, but
  // EndDialog still runs.
  const bool next = value && std::strcmp(value, "next") == 0;
  if (next && m_spNeighbor) {
    const BString2 lastName = GetDefaultLastNameFromNeighborFamily(m_spNeighbor);
    if (ObjSelector* selector = m_spNeighbor->GetSelector()) {
      selector->SetUserName(BString2(m_nameBuffer));
      selector->SetUserLastName(lastName);
    }
    cXObject* object = m_spNeighbor->GetPerson();
    // GetPerson gives a plain cXObject, so IsPerson must hold before the downcast. The description
    // is filled independently of the selector; either may be missing.
    cXPerson* person = object && object->IsPerson() ? static_cast<cXPerson*>(object) : nullptr;
    if (RuqTukDescription* description = person ? person->GetTukDescription() : nullptr) {
      KBXTargetCopyName(description->GetFirstName(), m_nameBuffer, RuqTukDescription::kNameLength);
      KBXTargetCopyName(description->GetLastName(), lastName.c_str(),
                        RuqTukDescription::kNameLength);
    }
  }
  EndDialog(next);
}

// The answer is a zeroed heap block, which reads as an empty string, or null when the allocation
// fails.
char* KBXTarget::GetVariable(const char*) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer) std::memset(answer, 0, kAnswerSize);
  return answer;
}

unsigned short* KBXTarget::GetLocalizable(const char*) { return nullptr; }

void KBXTarget::Update() { UIAMBIENT::Instance()->UpdateAmbientSounds(); }
