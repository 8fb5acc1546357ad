/*
 * Reports the selected Tuk's needs to the movie as states, fill fractions and texts. A movie index
 * picks a row of kNeedRows, whose commodity kind is the key both for the texts and for the value
 * in the commodity manager. OnLoad installs the names, then InitGridData stores that manager and
 * tells the movie which needs to switch off. Values are not cached, so each question reads the
 * current one. The selection is only an index that highlighting and selecting record.
 */
#include "ui/targets/personmenu/SMNeedsTarget.h"

#include <cstring>

#include "game/app/EGlobal.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

namespace {
constexpr const char* kNeedsPath = "_root.SM1";
constexpr const char* kUnknownKey = "DEF_unknown";

// Returns the first match, so each kind may stand in the table only once. Kind 0, which marks an
// index out of range, matches no row and gives null.
const SMNeedsTarget::stNeedRow* NeedRowOfKind(uint32_t kind) {
  for (const SMNeedsTarget::stNeedRow& row : SMNeedsTarget::kNeedRows)
    if (row.commodityKind == kind) return &row;
  return nullptr;
}
}  // namespace

// The row order is the movie's index order, and CanShowNeed counts on fun being at index 5. In
// each row the three levels must fall from left to right, because the state is found by testing
// them from the top.
const SMNeedsTarget::stNeedRow SMNeedsTarget::kNeedRows[kNeeds] = {
    {0x01000001u, "sm1_Hunger", "sm1_HungerDescription", -30, -60, -80},
    {0x01000002u, "sm1_Energy", "sm1_EnergyDescription", -50, -70, -90},
    {0x0100000Bu, "sm1_Social", "sm1_SocialDescription", -60, -75, -90},
    {0x01000000u, "sm1_Bladder", "sm1_BladderDescription", -60, -75, -90},
    {0x01000003u, "sm1_Hygiene", "sm1_HygieneDescription", -30, -45, -60},
    {0x01000004u, "sm1_Fun", "sm1_FunDescription", -20, -35, -50},
};

SMNeedsTarget::SMNeedsTarget() {
  BindDefaultFunctors();
  m_name = "SMNeedsTarget";
  UIObjectBaseInit();
  m_moviePath = kNeedsPath;
}

SMNeedsTarget::~SMNeedsTarget() { UIObjectBaseClean(); }

void SMNeedsTarget::InstallCommands() {
  InstallGetVariableCommand("SM1_needs_selected");
  for (int i = 0; i < kNeeds; ++i) {
    InstallGetVariableCommand(m_stateNames[i]);
    InstallGetVariableCommand(m_percentageNames[i]);
    InstallGetVariableCommand(m_effectNames[i]);
  }
  for (int i = 0; i < kNeeds; ++i) {
    InstallGetLocalizableCommand(m_nameNames[i]);
    InstallGetLocalizableCommand(m_descriptionNames[i]);
  }
}

void SMNeedsTarget::UnInstallCommands() {
  UnInstallGetVariableCommand("SM1_needs_selected");
  for (int i = 0; i < kNeeds; ++i) {
    UnInstallGetVariableCommand(m_stateNames[i]);
    UnInstallGetVariableCommand(m_percentageNames[i]);
    UnInstallGetVariableCommand(m_effectNames[i]);
    UnInstallGetLocalizableCommand(m_nameNames[i]);
    UnInstallGetLocalizableCommand(m_descriptionNames[i]);
    UnInstall2DObject(m_iconNames[i]);
  }
}

void SMNeedsTarget::OnLoad() {
  InstallCommands();
  InitGridData();
}

// Only needs to be hidden are reported; the others get no call. This happens once per load, so the
// movie is not told here of a later change.
void SMNeedsTarget::InitGridData() {
  m_neighbor = PanelSelectedRecord();
  m_commodities = m_neighbor != nullptr ? m_neighbor->GetCommodityManager() : nullptr;
  for (unsigned i = 0; i < unsigned(kNeeds); ++i) {
    if (CanShowNeed(i)) continue;
    // One character holds the index, which works for up to ten needs.
    char index[4] = {char('0' + i), 0};
    const char* args[] = {index, "0"};
    KelViewer_CallFunction("Engine_setNeedEnable", nullptr, kNeedsPath, 2, args);
  }
}

// The age test uses the globally selected person, not m_neighbor, as the method is static. Without
// a selected person fun is hidden as well, and indices from 6 up are refused.
bool SMNeedsTarget::CanShowNeed(unsigned index) {
  if (index < 5) return true;
  if (index != 5) return false;
  const cXPerson* person = _globals.GetSelectedPerson();
  return person != nullptr && !person->IsBaby();
}

uint32_t SMNeedsTarget::GetNeedsCommodityKind(unsigned index) {
  return index < unsigned(kNeeds) ? kNeedRows[index].commodityKind : 0;
}

// Does not ask CanShowNeed, so fun keeps its name even while it is hidden. An index out of range
// becomes kind 0, finds no row and gives the unknown text.
const char* SMNeedsTarget::GetNeedsName(unsigned index) {
  const stNeedRow* row = NeedRowOfKind(GetNeedsCommodityKind(index));
  return row != nullptr ? row->nameKey : kUnknownKey;
}

const char* SMNeedsTarget::GetNeedsDesc(unsigned index) {
  const stNeedRow* row = NeedRowOfKind(GetNeedsCommodityKind(index));
  return row != nullptr ? row->descriptionKey : kUnknownKey;
}

// Each limit belongs to the higher state. With hunger's -30, -60 and -80, a value of -45 fails the
// first two tests and gives 3, -80 gives 2 and -81 gives 1.
int SMNeedsTarget::GetNeedsStateByThreshold(int value, int max, int t4, int t3, int t2) {
  if (value >= max) return 5;
  if (value >= t4) return 4;
  if (value >= t3) return 3;
  if (value >= t2) return 2;
  return 1;
}

int SMNeedsTarget::GetNeedsState(unsigned index) const {
  // A need that cannot be shown or read gets the lowest state, the same answer as a very low
  // value.
  if (!CanShowNeed(index) || m_commodities == nullptr) return 1;
  const uint32_t kind = GetNeedsCommodityKind(index);
  const stNeedRow* row = NeedRowOfKind(kind);
  if (row == nullptr) return 1;
  // The cast cuts toward zero before the compare: -30.7 becomes -30 and still reaches hunger's
  // state 4, while 99.9 becomes 99 and misses state 5.
  const int value = int(m_commodities->GetCommodity(Simulation::CommodityKind(kind)));
  return GetNeedsStateByThreshold(value, 100, row->level4, row->level3, row->level2);
}

float SMNeedsTarget::GetNeedsPercentage(unsigned index) const {
  const uint32_t kind = GetNeedsCommodityKind(index);
  if (!CanShowNeed(index) || kind == 0 || m_commodities == nullptr) return 0.0f;
  const float value = m_commodities->GetCommodity(Simulation::CommodityKind(kind));
  // Maps -100 to 100 onto 0 to 1, so -50 gives 50 / 200 = 0.25 and 0 gives 0.5. The result is not
  // clamped and relies on the value's range.
  return (value + 100.0f) / 200.0f;
}

// The index after the prefix is kept unchecked and only reported back. Names without the prefix
// change nothing, and a reload does not reset it.
void SMNeedsTarget::UpdateCurrentStatus(const char* name) {
  if (name != nullptr && std::strncmp(name, "needs_", 6) == 0)
    m_selected = unsigned(GetVariableIndexAt(name, 6));
}

char* SMNeedsTarget::GetVariable(const char* name) {
  if (name == nullptr) return NewPanelAnswer();
  if (std::strcmp(name, "SM1_needs_selected") == 0) return NewPanelAnswerf("%d", int(m_selected));
  if (std::strncmp(name, "SM1_needsState_", 15) == 0)
    return NewPanelAnswerf("%d", GetNeedsState(unsigned(GetVariableIndexAt(name, 15))));
  if (std::strncmp(name, "SM1_needsPercentage_", 20) == 0)
    return NewPanelAnswerf("%f",
                           double(GetNeedsPercentage(unsigned(GetVariableIndexAt(name, 20)))));
  // The installed moodlet effect names have no branch above and get this plain answer, as unknown
  // names do.
  return NewPanelAnswer();
}

unsigned short* SMNeedsTarget::GetLocalizable(const char* name) {
  unsigned short text[kWideBufferSize];
  text[0] = 0;
  if (name == nullptr) {
  } else if (std::strncmp(name, "SM1_needsName", 13) == 0) {
    // This prefix has no underscore at its end, unlike the description's, so the index follows
    // directly at position 13.
    AppendPanelUIString(text, GetNeedsName(unsigned(GetVariableIndexAt(name, 13))));
  } else if (std::strncmp(name, "SM1_needsDescription_", 21) == 0) {
    AppendPanelUIString(text, GetNeedsDesc(unsigned(GetVariableIndexAt(name, 21))));
  }
  return CopyPanelText(text);
}

}  // namespace UI
