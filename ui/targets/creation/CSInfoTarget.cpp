/*
 * Turns control names sent by the creation movie into changes of the person in the shared 3D view,
 * and answers the movie's queries about that person. Editing a name is a round trip: selecting a
 * name control takes input away from the creation screen and opens the keyboard, and the variable
 * K2Y_done closes it, saves unless the player left with "prev", and gives input back. A change of
 * gender or age goes through a new species and a new random person. Two smaller panels at the end
 * use the same view and base class.
 */
#include "ui/targets/creation/CSInfoTarget.h"

#include <cstring>

#include "game/app/EGlobal.h"
#include "game/ruq/RuqTukDescription.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIScreenManager.h"
#include "ui/targets/CreateATukTarget.h"
#include "ui/targets/K2YTarget.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {

namespace {

constexpr UIScreenID kCsInfoScreenCS1 = 3;

void CsInfoSetCreationInput(bool on) {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetHandlesInput(kCsInfoScreenCS1, on);
}

bool CsInfoIsEmpty(const unsigned short* text) { return text == nullptr || text[0] == 0; }

}  // namespace

CSInfoTarget::CSInfoTarget() {
  for (const char* name : {"CS1_basicFirstName_selected", "CS1_basicLastName_selected", "CS1_basicRandom_selected",
                           "CS1_basicGender_selected", "CS1_basicAgeGroup_selected"})
    InstallGetVariableCommand(name);
  InstallGetLocalizableCommand("CS1_firstName");
  InstallGetLocalizableCommand("CS1_lastName");
  InstallSetVariableCommand("CS1_6_ready");
  InstallSetVariableCommand("K2Y_done");
}

// Defined here, where K2YTarget is a complete type, because the unique_ptr needs that to delete
// it.
CSInfoTarget::~CSInfoTarget() { m_keyboard.reset(); }

Character::eSpecies CSInfoTarget::GetSpeciesFromAgeGroup(int ageGroup, bool male) {
  switch (ageGroup) {
    case 0: return male ? Character::kChildMale : Character::kChildFemale;
    case 1: return male ? Character::kTeenMale : Character::kTeenFemale;
    case 3: return male ? Character::kElderMale : Character::kElderFemale;
    default: return male ? Character::kAdultMale : Character::kAdultFemale;
  }
}

// Undoes GetSpeciesFromAgeGroup for groups 0 to 3, apart from the sex, which the number does not
// carry.
int CSInfoTarget::GetFlashAgeGroup(int species) {
  switch (species) {
    case Character::kChildMale: case Character::kChildFemale: return 0;
    case Character::kTeenMale: case Character::kTeenFemale: return 1;
    case Character::kElderMale: case Character::kElderFemale: return 3;
    default: return 2;
  }
}

char* CSInfoTarget::GetVariable(const char* name) {
  if (name == nullptr) return Answer("");
  // Gender is read from the person, not from m_status, which holds only the number of the last
  // gender control. Without a view the answer is empty.
  if (varcmp(name, "CS1_basicGender_selected")) return Answer(m_pView == nullptr ? "" : m_pView->IsMale() ? "0" : "1");
  if (varcmp(name, "CS1_basicAgeGroup_selected")) return AnswerInt(m_status.ageGroup);
  return Answer("0");
}

unsigned short* CSInfoTarget::GetLocalizable(const char* name) {
  if (m_pView == nullptr || name == nullptr) return WideAnswer(nullptr);
  if (varcmp(name, "CS1_firstName")) return WideAnswer(m_pView->GetFirstName());
  if (varcmp(name, "CS1_lastName")) return WideAnswer(m_pView->GetLastName());
  return WideAnswer(nullptr);
}

void CSInfoTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (varcmp(name, "CS1_6_ready")) {
    m_panelReady = true;
    FirstUpdate();
  } else if (varcmp(name, "K2Y_done")) {
    // Only the exact value "prev" discards the typed name; a null value or other text counts as
    // confirmed.
    RemoveKeyboard(value == nullptr || std::strcmp(value, "prev") != 0);
  }
}

void CSInfoTarget::UpdateStatus(const char* name) {
  if (name == nullptr) return;
  static const struct {
    const char* prefix;
    eCSInfoStates state;
  } kControls[] = {{"basicFirstName_", kFirstName}, {"basicLastName_", kLastName}, {"basicRandom_", kRandom},
                   {"basicGender_", kGender},       {"basicAgeGroup_", kAgeGroup}};
  for (const auto& control : kControls) {
    const size_t length = std::strlen(control.prefix);
    if (std::strncmp(name, control.prefix, length) != 0) continue;
    m_status.control = control.state;
    // The number starts right after the prefix: "basicAgeGroup_3" is read at offset 14 and gives
    // 3.
    const int number = GetVariableIndexAt(name, unsigned(length));
    if (control.state == kGender) m_status.gender = number;
    if (control.state == kAgeGroup) m_status.ageGroup = number;
    return;
  }
}

void CSInfoTarget::OnHighlight(const char* name) { UpdateStatus(name); }

void CSInfoTarget::OnButtonSelect(const char* name) {
  UpdateStatus(name);
  switch (m_status.control) {
    case kFirstName:
    case kLastName:
      LaunchKeyboard(m_status.control);
      break;
    case kRandom:
      if (m_pView != nullptr) m_pView->Randomize();
      CallMovie("Engine_updateFirstName_Flash");
      CallMovie("Engine_updateLastName_Flash");
      break;
    case kGender: {
      if (m_pView == nullptr || m_pView->GetTukDesc() == nullptr) break;
      int species = m_pView->GetTukDesc()->GetSpecies();
      const bool male = m_pView->IsMale();
      // This relies on each female species lying four above the male one of the same age. Choosing
      // the gender the person already has leaves the species as it is, but still makes a new
      // random person.
      if (male && m_status.gender == 1) species += 4;
      if (!male && m_status.gender == 0) species -= 4;
      ChangeSpeciesAndRandomize(static_cast<Character::eSpecies>(species));
      break;
    }
    case kAgeGroup:
      if (m_pView != nullptr) ChangeSpeciesAndRandomize(GetSpeciesFromAgeGroup(m_status.ageGroup, m_pView->IsMale()));
      // Comes after the species change, so the screen refreshes its first level with the new age
      // already set. A gender change does not need this step.
      if (m_pTarget != nullptr) m_pTarget->RefreshLevel0();
      break;
    default:
      break;
  }
}

// Copies the household's name over the edited last name in the string database, from where
// SaveName takes it into the person. With no family name stored yet, the person's last name is
// left alone.
void CSInfoTarget::KeepFamilyName() {
  const unsigned short* family = UIDB::UIDBGetString("FamilyName");
  if (CsInfoIsEmpty(family) || m_pView == nullptr) return;
  UIDB::UIDBSetString("Player1LastName", family);
  m_pView->SaveName(CreateATukView::kSaveLastName);
}

void CSInfoTarget::ChangeSpeciesAndRandomize(Character::eSpecies species) {
  if (m_pView == nullptr) return;
  m_pView->SetAgeGroup(species);
  KeepFamilyName();
  m_pView->Randomize();
  // The movie is told last, when species, looks and both names are settled.
  CallMovie("Engine_updateFirstName_Flash");
  CallMovie("Engine_updateLastName_Flash");
}

void CSInfoTarget::LaunchKeyboard(int state) {
  if (m_pView == nullptr) return;
  // While a keyboard screen is still loaded, the running keyboard and its purpose stay untouched.
  if (UIScreenManager* screens = UIScreenManager::Get(); screens != nullptr && !screens->IsUIScreenUnloaded(K2YTarget::kScreen))
    return;
  K2YTarget::KeyboardWorkOrder order;
  bool made = false;
  if (state == kFirstName && !CsInfoIsEmpty(m_pView->GetFirstName())) {
    order.Initialize("k2y_enter_first_name", m_pView->GetFirstName(), UIDB::UIDBGetString("Player1FirstName"));
    m_keyboardPurpose = CreateATukView::kSaveFirstName;
    made = true;
  } else if (state == kLastName && !CsInfoIsEmpty(m_pView->GetLastName())) {
    order.Initialize("k2y_enter_last_name", m_pView->GetLastName(), UIDB::UIDBGetString("Player1LastName"));
    m_keyboardPurpose = CreateATukView::kSaveLastName;
    made = true;
  }
  // Leaving here, before input is switched off, keeps the creation screen usable when the name is
  // empty and no keyboard opens.
  if (!made) return;
  CsInfoSetCreationInput(false);
  m_keyboard.reset(new K2YTarget());
  m_keyboard->StartUp(&order, 1, K2YTarget::K2Y_INPUT_MAXIMUM_SHORT);
  // This string must match the name that the constructor installs and SetVariable compares,
  // because it is what leads to RemoveKeyboard and gives input back.
  m_keyboard->SetRouterCompletionString("K2Y_done");
}

void CSInfoTarget::RemoveKeyboard(bool confirmed) {
  m_keyboard.reset();
  if (m_pView != nullptr && confirmed) {
    int flags = m_keyboardPurpose;
    // While no person has been created yet, the save also carries the family-name flag, added to
    // the purpose whether the first or the last name was typed.
    if (m_pTarget != nullptr && m_pTarget->GetNumCreatedTuks() == 0) flags |= CreateATukView::kSaveFamilyName;
    m_pView->SaveName(flags);
    CallMovie(m_status.control == kLastName ? "Engine_updateLastName_Flash" : "Engine_updateFirstName_Flash");
  }
  // Outside the condition on purpose: input was taken in LaunchKeyboard and has to return after a
  // cancelled edit too.
  CsInfoSetCreationInput(true);
}

void CSInfoTarget::OnLoad() {
  if (m_pView != nullptr && m_pView->GetTukDesc() != nullptr) {
    // Taken from the person, so that the movie's query for the selected age group matches who is
    // shown.
    m_status.ageGroup = GetFlashAgeGroup(m_pView->GetTukDesc()->GetSpecies());
    KeepFamilyName();
  }
  if (_globals.GetCheatRecord().enable_tuk_npc_editing != 0) FirstUpdate();
}

void CSInfoTarget::FirstUpdate() {
  // OnLoad may run before the movie has reported the panel ready. The call is then dropped here
  // and made when CS1_6_ready arrives.
  if (m_panelReady) CallMovie("Engine_updateBasicValues_Flash");
}

// ---- Randomise --------------------------------------------------------------------------------------

CSRandomizeTarget::CSRandomizeTarget() {
  InstallSetVariableCommand("CS1_5_ready");
  InstallSetVariableCommand("CS1_randomizeTuk");
}

void CSRandomizeTarget::SetVariable(const char* name, const char* value) {
  (void)value;
  if (name == nullptr) return;
  if (varcmp(name, "CS1_5_ready")) m_panelReady = true;
  // The request itself is the trigger; its value is ignored.
  if (varcmp(name, "CS1_randomizeTuk") && m_pView != nullptr) m_pView->Randomize();
}

// ---- Validate ---------------------------------------------------------------------------------------

CSValidateTarget::CSValidateTarget() { InstallSetVariableCommand("CS1_7_ready"); }

void CSValidateTarget::SetVariable(const char* name, const char*) {
  if (name != nullptr && varcmp(name, "CS1_7_ready")) m_panelReady = true;
}

void CSValidateTarget::OnButtonSelect(const char* name) {
  if (name != nullptr && std::strcmp(name, "validate") == 0) RequestExit();
}

}  // namespace UI
