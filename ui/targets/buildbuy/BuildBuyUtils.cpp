/*
 * Collects the shell selectors of the object folder, sorts them by name and derives from the names
 * a table of model numbers per style. Construction has a fixed order: filter, sort, copy the
 * names, then FillModelTable, which reads each name through GetShellParameters and needs the names
 * of one style to lie next to each other. The position and model lookups afterwards only read that
 * table. GetShellMaxUpgrades stands apart: it uses no instance and asks the folder on each call.
 */
#include "ui/targets/buildbuy/BuildBuyUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "ui/core/ScreenTargetTables.h"

namespace UI {

namespace {

constexpr int kShellKind = 10;
BuildBuyUtils* s_buildBuyUtils = nullptr;

std::vector<std::string> SplitAt(const char* text, const char* separators) {
  // Each character of separators ends a field by itself, so splitting at "up" cuts at the 'u' and
  // again at the 'p': "x_up01" gives "x_", "" and "01". Empty text still gives one empty field.
  std::vector<std::string> fields(1);
  for (const char* c = text; *c != '\0'; ++c) {
    if (std::strchr(separators, *c) != nullptr)
      fields.emplace_back();
    else
      fields.back() += *c;
  }
  return fields;
}

}  // namespace

// An entry's index is the style number and also the row of m_models, so reordering the entries
// renumbers the styles.
const BuildBuyUtils::ShellStyleName BuildBuyUtils::shellStyleNames[kNumStyles] = {
    {"bab_art_deco", "ad"},         {"bab_california_bungalow", "cb"},
    {"bab_deconstructivism", "de"}, {"bab_miscellaneous", "mc"},
    {"bab_mission_revival", "mr"},  {"bab_wild_and_whacky", "ww"},
};

bool BuildBuyUtils::IsNotIncludedShell(int style, int model) {
  const ScreenTables::stShellRef& shell = ScreenTables::BuildBuyUtils::notIncludedShells;
  return shell.style == style && shell.model == model;
}

bool Utils_filter_object(int kind, ObjSelector* selector) {
  if (selector == nullptr || selector->GetIsMultiTileSubObject()) return false;
  const ObjDefinition* def = selector->GetDefinition();
  return def != nullptr && ObjDefFields::Word(*def, ObjDefFields::kBuildModeType) == kind;
}

int Utils_sort_selectors_by_selector_name(const void* a, const void* b) {
  // qsort passes the addresses of array elements, which are pointers themselves, hence the double
  // indirection.
  const ObjSelector* first = *static_cast<ObjSelector* const*>(a);
  const ObjSelector* second = *static_cast<ObjSelector* const*>(b);
  return strcasecmp(first->GetName(), second->GetName());
}

BuildBuyUtils* BuildBuyUtils::GetSingleton() {
  if (s_buildBuyUtils == nullptr) s_buildBuyUtils = new BuildBuyUtils();
  return s_buildBuyUtils;
}

void BuildBuyUtils::DestroySingleton() {
  delete s_buildBuyUtils;
  s_buildBuyUtils = nullptr;
}

BuildBuyUtils::BuildBuyUtils() : BuildBuyUtils([] {
  std::vector<ObjSelector*> shells;
  if (ObjectFolder* folder = GetObjectFolder()) {
    for (ObjSelector* s = folder->GetNextSelector(nullptr); s != nullptr;
         s = folder->GetNextSelector(s))
      if (Utils_filter_object(kShellKind, s)) shells.push_back(s);
  }
  if (!shells.empty())
    std::qsort(shells.data(), shells.size(), sizeof(ObjSelector*),
               Utils_sort_selectors_by_selector_name);
  return shells;
}()) {}

BuildBuyUtils::BuildBuyUtils(std::vector<ObjSelector*> shells) : m_shells(std::move(shells)) {
  std::vector<std::string> names;
  for (ObjSelector* shell : m_shells) {
    ObjSelector* master = shell->GetMasterSelector();
    names.push_back((master != nullptr ? master : shell)->GetName());
  }
  // m_models gets its first values here, so this call must run even when there are no shells.
  FillModelTable(names);
}

ObjSelector* BuildBuyUtils::GetShellItem(int i) const {
  return i >= 0 && i < GetShellCount() ? m_shells[size_t(i)] : nullptr;
}

int BuildBuyUtils::GetShellStyleFromName(const char* code) {
  if (code == nullptr) return -1;
  for (int i = 0; i < kNumStyles; ++i)
    if (strcasecmp(shellStyleNames[i].code, code) == 0) return i;
  return -1;
}

bool BuildBuyUtils::GetShellParameters(const char* name, int& style, int& model, int& upgrade) {
  if (name == nullptr) return false;
  const std::vector<std::string> fields = SplitAt(name, "_");
  if (fields.size() != 5) return false;
  if (strcasecmp(fields[0].c_str(), "shell") != 0 && strcasecmp(fields[2].c_str(), "shell") != 0)
    return false;
  const int code = GetShellStyleFromName(fields[1].c_str());
  if (code < 0) return false;
  const std::string& level = fields[4];
  const char* digits = strncasecmp(level.c_str(), "up", 2) == 0 ? level.c_str() + 2 : level.c_str();
  // The outputs are written only once the checks have passed. "shell_ad_any_03_up02" gives style
  // 0, model 2 and upgrade 1.
  style = code;
  model = std::atoi(fields[3].c_str()) - 1;
  upgrade = std::atoi(digits) - 1;
  return true;
}

void BuildBuyUtils::FillModelTable(const std::vector<std::string>& names) {
  for (auto& row : m_models)
    for (int32_t& model : row) model = -1;
  int position = 0;
  int lastStyle = -1;
  for (const std::string& name : names) {
    int style = 0, model = 0, upgrade = 0;
    if (!GetShellParameters(name.c_str(), style, model, upgrade) || upgrade != 0) continue;
    // Skipped before position and lastStyle change, so this shell neither takes a place nor starts
    // a new run.
    if (IsNotIncludedShell(style, model)) continue;
    if (style != lastStyle) position = 0;
    lastStyle = style;
    // A row holds eight models: later first-level shells of the style have no place.
    if (position >= kModelsPerStyle) continue;
    m_models[style][position++] = model;
  }
}

int BuildBuyUtils::GetShellModelPosition(int style, int model) const {
  // -1 marks a free place in the table, so a negative model is turned away before it can match
  // one.
  if (style < 0 || style >= kNumStyles || model < 0) return -1;
  for (int i = 0; i < kModelsPerStyle; ++i)
    if (m_models[style][i] == model) return i;
  return -1;
}

int BuildBuyUtils::GetActualModelIndex(int i) const {
  if (i < 0 || i >= kNumStyles * kModelsPerStyle) return 0;
  // Index 10 is row 1, place 2. A free place gives -1, unlike the 0 for an index out of range.
  return m_models[i / kModelsPerStyle][i % kModelsPerStyle];
}

ObjSelector* BuildBuyUtils::GetShellMaxUpgrades(const char* name, int& count) {
  count = 0;
  if (name == nullptr) return nullptr;
  const std::vector<std::string> fields = SplitAt(name, "up");
  if (fields.size() < 2) return nullptr;
  ObjectFolder* folder = GetObjectFolder();
  if (folder == nullptr) return nullptr;
  char level[256];
  for (int n = 1; n <= 5; ++n) {
    std::snprintf(level, sizeof level, "%sup%02d", fields[0].c_str(), n);
    if (folder->GetSelectorByName(level) != nullptr) ++count;
  }
  // With levels 01 to 03 known, count is 3 and the name looked up ends in "up03".
  std::snprintf(level, sizeof level, "%sup%02d", fields[0].c_str(), count);
  return folder->GetSelectorByName(level);
}

}  // namespace UI
