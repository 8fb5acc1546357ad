/*
 * Lists the selected Tuk's moodlets for the movie, with an icon and several texts for each. OnLoad
 * installs the names, and InitGridData then copies the manager's list into m_moodlets and puts up
 * the icons. The movie's later questions carry an index at the end of the name, which Shown checks
 * against the copied list, so a moodlet added while the panel is open stays out until the next
 * load. Highlighting or selecting an entry only records its index in m_selected.
 */
#include "ui/targets/personmenu/SMMoodletsTarget.h"

#include <cstring>

#include "engine/resource/EQuickdataManager.h"
#include "game/simulator/needs/Moodlet.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

namespace {
constexpr const char* kMoodletsPath = "_root.SM1";
}  // namespace

SMMoodletsTarget::SMMoodletsTarget() {
  BindDefaultFunctors();
  m_name = "SMMoodletsTarget";
  UIObjectBaseInit();
  m_moviePath = kMoodletsPath;
}

SMMoodletsTarget::~SMMoodletsTarget() { UIObjectBaseClean(); }

void SMMoodletsTarget::InstallCommands() {
  for (const char* name :
       {"SM1_moodletsPercentage", "SM1_needsMoodletsMax", "SM1_tuk_menu_moods_selected"})
    InstallGetVariableCommand(name);
  // Names for all twelve places are installed whatever the Tuk has now, since the list is not read
  // until InitGridData; places beyond the list answer without a moodlet's data.
  for (int i = 0; i < kMaxMoodlets; ++i) InstallGetVariableCommand(m_stateNames[i]);
  for (int i = 0; i < kMaxMoodlets; ++i) {
    InstallGetLocalizableCommand(m_nameNames[i]);
    InstallGetLocalizableCommand(m_descriptionNames[i]);
    InstallGetLocalizableCommand(m_timeNames[i]);
    InstallGetLocalizableCommand(m_pointsNames[i]);
  }
}

void SMMoodletsTarget::UnInstallCommands() {
  for (const char* name :
       {"SM1_moodletsPercentage", "SM1_needsMoodletsMax", "SM1_tuk_menu_moods_selected"})
    UnInstallGetVariableCommand(name);
  for (int i = 0; i < kMaxMoodlets; ++i) {
    UnInstallGetVariableCommand(m_stateNames[i]);
    UnInstallGetLocalizableCommand(m_nameNames[i]);
    UnInstallGetLocalizableCommand(m_descriptionNames[i]);
    UnInstallGetLocalizableCommand(m_timeNames[i]);
    UnInstallGetLocalizableCommand(m_pointsNames[i]);
    // DisplayIcons installed these, as many as there were moodlets. All twelve names are covered
    // here, so the removal does not depend on the current count.
    UnInstall2DObject(m_iconNames[i]);
  }
}

void SMMoodletsTarget::OnLoad() {
  InstallCommands();
  InitGridData();
}

void SMMoodletsTarget::InitGridData() {
  m_neighbor = PanelSelectedRecord();
  // Cleared first so that without a Tuk or a manager the panel is empty instead of keeping the
  // previous Tuk's list.
  m_moodlets.clear();
  const Simulation::Moodlets::MoodletManager* manager =
      m_neighbor != nullptr ? m_neighbor->GetMoodletManager() : nullptr;
  if (manager != nullptr) m_moodlets = manager->GetCurrentMoodlets();
  DisplayIcons();
}

// An entry without a moodlet gets shader 0, so icon i keeps matching list entry i and no later
// icon moves up.
void SMMoodletsTarget::DisplayIcons() {
  for (unsigned i = 0; i < GetCurrentMoodletsCount(); ++i) {
    const Simulation::Moodlets::Moodlet* moodlet = m_moodlets[i]->GetMoodlet();
    Install2DObject(m_iconNames[int(i)], moodlet != nullptr ? moodlet->Shader() : 0u, 0);
  }
}

// The limit for the icons, for the count told to the movie and, through Shown, for each indexed
// answer: fifteen moodlets give 12, two give 2.
unsigned SMMoodletsTarget::GetCurrentMoodletsCount() const {
  return m_moodlets.size() < size_t(kMaxMoodlets) ? unsigned(m_moodlets.size())
                                                  : unsigned(kMaxMoodlets);
}

// The index is unsigned, so a negative one parsed from a name wraps to a huge value and fails the
// same single test.
const Simulation::Moodlets::MoodletInstance* SMMoodletsTarget::Shown(unsigned i) const {
  return i < GetCurrentMoodletsCount() ? m_moodlets[i] : nullptr;
}

// Appends to out, which must already hold an ended text, and leaves it as it is when there is
// nothing to show.
void SMMoodletsTarget::GetTimeText(unsigned i, unsigned short* out) const {
  const Simulation::Moodlets::MoodletInstance* instance = Shown(i);
  const Simulation::Moodlets::MoodletManager* manager =
      m_neighbor != nullptr ? m_neighbor->GetMoodletManager() : nullptr;
  if (instance == nullptr || manager == nullptr) return;
  const int hours = manager->GetExactTimeLeft(instance);
  // A moodlet without a time limit ends here and has no time text, while one with 30 minutes left
  // counts as 1 hour and goes on.
  if (hours < 1) return;
  unsigned short number[kPanelAnswerSize] = {};
  makeNumberString(hours, number);
  AppendPanelText(out, number);
  // Asked on each call, so a language change shows with the next request and needs no reload.
  if (_quickdataman.GetCurrentLanguage() != kNoHourTextLanguage)
    AppendPanelUIString(out, "SM1_Hour");
}

// Needs no manager, as the value comes from the instance itself. The sign is kept: an effect of
// -20 gives "-20", a space and the points text.
void SMMoodletsTarget::GetPointsText(unsigned i, unsigned short* out) const {
  const Simulation::Moodlets::MoodletInstance* instance = Shown(i);
  if (instance == nullptr) return;
  unsigned short number[kPanelAnswerSize] = {};
  makeNumberString(instance->EffectValue(), number);
  AppendPanelText(out, number);
  AppendPanelAscii(out, " ");
  AppendPanelUIString(out, "HLM_points");
}

// The 15 is the prefix's length, where the index starts. The index is stored without a check
// against the list, so "tuk_menu_moods_4" selects 4 even with one moodlet. Other names leave the
// selection alone, and it survives a reload.
void SMMoodletsTarget::UpdateCurrentStatus(const char* name) {
  if (name != nullptr && std::strncmp(name, "tuk_menu_moods_", 15) == 0)
    m_selected = unsigned(GetVariableIndexAt(name, 15));
}

char* SMMoodletsTarget::GetVariable(const char* name) {
  if (name == nullptr) return NewPanelAnswer();
  if (std::strcmp(name, "SM1_moodletsPercentage") == 0)
    return NewPanelAnswerf("%f", double(UISimulatorSupport::GetMoodFlashValue(m_neighbor)));
  if (std::strcmp(name, "SM1_needsMoodletsMax") == 0)
    return NewPanelAnswerf("%d", int(GetCurrentMoodletsCount()));
  if (std::strcmp(name, "SM1_tuk_menu_moods_selected") == 0)
    return NewPanelAnswerf("%d", int(m_selected));
  if (std::strncmp(name, "SM1_moodletsState_", 18) == 0) {
    const Simulation::Moodlets::MoodletInstance* instance =
        Shown(unsigned(GetVariableIndexAt(name, 18)));
    // An index beyond the list falls through to the plain answer at the end, so the movie gets
    // neither polarity.
    if (instance != nullptr)
      return NewPanelAnswerf("%s", instance->IsPositive() ? "positive" : "negative");
  }
  return NewPanelAnswer();
}

unsigned short* SMMoodletsTarget::GetLocalizable(const char* name) {
  unsigned short text[kWideBufferSize];
  text[0] = 0;
  // In each branch the number is the length of the prefix just matched and must change with it. A
  // null or unknown name, or an index beyond the list, leaves the text empty.
  if (name == nullptr) {
  } else if (std::strncmp(name, "SM1_moodsName_", 14) == 0) {
    if (const auto* instance = Shown(unsigned(GetVariableIndexAt(name, 14))))
      AppendPanelText(text, instance->MoodletName());
  } else if (std::strncmp(name, "SM1_moodsDescription_", 21) == 0) {
    if (const auto* instance = Shown(unsigned(GetVariableIndexAt(name, 21))))
      AppendPanelText(text, instance->Description());
  } else if (std::strncmp(name, "SM1_moodletTime_", 16) == 0) {
    GetTimeText(unsigned(GetVariableIndexAt(name, 16)), text);
  } else if (std::strncmp(name, "SM1_moodsPts_", 13) == 0) {
    GetPointsText(unsigned(GetVariableIndexAt(name, 13)), text);
  }
  return CopyPanelText(text);
}

}  // namespace UI
