/*
 * Turns choices on a grid of Tuks and relation kinds into consistent family relations for one
 * household. The movie sends names to SetVariable, which the highlight and select handlers act on,
 * and it reads state back through GetVariable and GetLocalizable. The family tree holds the
 * relations themselves; m_relations holds bit sets over the grid, mostly worked out again for
 * whichever Tuk is highlighted. Tuks are listed first, then the movie's ready signal fills the
 * grid for the current Tuk, and later highlights and choices refresh it and tell the movie to read
 * again.
 */
#include "ui/targets/creation/CFRelationTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/memory/FPHeap.h"
#include "game/ruq/RuqTukDescription.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIStrings.h"

namespace UI {

namespace {

constexpr const char* kRelationPath = "_root.RSC";
// The relation titles by kind, for a male and a female highlighted Tuk.
constexpr const char* kRelationTitle[CFRelationTarget::kRelationTypes][2] = {
    {"RSC_hisParent", "RSC_herParent"},
    {"RSC_hisPartner", "RSC_herPartner"},
    {"RSC_hisChild", "RSC_herChild"},
    {"RSC_hisSibling", "RSC_herSibling"},
};
// Indexed by kind, so the order must follow eRSCRelationTypes: entry 2 is the child title and
// pairs with row 2 of kRelationTitle.
constexpr const char* kRelationTitleNames[CFRelationTarget::kRelationTypes] = {
    "RSC_tuk_parent", "RSC_tuk_partner", "RSC_tuk_child", "RSC_tuk_sibling"};

}  // namespace

CFRelationTarget::CFRelationTarget() {
  BindDefaultFunctors();
  m_name = "CFRelationTarget";
  UIObjectBaseInit();
  m_moviePath = kRelationPath;
  InstallUpdate(75);
  // The names registered from here on are those that GetVariable, SetVariable and GetLocalizable
  // compare against, so both sides have to change together.
  for (const char* name : {"RSC_exists", "RSC_lvl0_selected", "RSC_relationship_selected", "RSC_continue_selected",
                           "RSC_lvl0_maxTuks"})
    InstallGetVariableCommand(name);
  for (int i = 0; i < kMaxRelations; ++i) {
    InstallGetVariableCommand(m_relationEnables[i]);
    InstallGetVariableCommand(m_relationActives[i]);
  }
  for (const char* name :
       {"pvn7_relationship_connection_ready", "RSC_Highlight", "RSC_Choice", "RSC_mouseOver", "RSC_mouseOut"})
    InstallSetVariableCommand(name);
  for (int i = 0; i < kMaxTuks; ++i) InstallGetLocalizableCommand(m_tukTitles[i]);
  for (const char* name : kRelationTitleNames) InstallGetLocalizableCommand(name);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
}

CFRelationTarget::~CFRelationTarget() {
  ClearTuks();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
}

// The screen owns the nodes that AddTukToList creates. The list and the tree hold plain pointers
// to them, so both are emptied in the same call and no deleted node stays reachable as the current
// one.
void CFRelationTarget::ClearTuks() {
  for (auto it = m_tuks.Begin(); it != m_tuks.End(); ++it) delete *it;
  m_tuks.Clear();
  m_tree.ClearCurrentNode();
  m_tree.DestroyAllFamilyList();
}

// ---- The household ----

FamilyNode* CFRelationTarget::AddTukToList(const RuqTukDescription* description, ERShader* faceShader) {
  // A missing description or a seventh Tuk returns null and leaves the list unchanged, so callers
  // must check the result.
  if (description == nullptr || m_tuks.Size() >= size_t(kMaxTuks)) return nullptr;
  auto* node = new FamilyNode();
  // The identifier equals the position in the list, 0 to 5. Cell numbers are built from it and
  // GetNode looks up by position, so the two must stay equal.
  node->identifier = int32_t(m_tuks.Size());
  // Starts equal to the identifier, but differs where a household member was left out of the list:
  // if member 0 is skipped, the first node stands for member 1.
  node->memberIndex = node->identifier;
  node->firstName = description->GetFirstName();
  node->lastName = description->GetLastName();
  node->species = description->GetSpecies();
  node->ageFlags = description->GetAge();
  m_tuks.Add(node);
  const int id = node->identifier;
  // The enabled set records what this Tuk can be by itself, whoever is highlighted. Child and
  // sibling are open to everyone here because their limits depend on the pair, which the
  // unavailable set covers.
  SetBit(m_relations.enabled, GetRelationIndex(id, kParent), node->CanBeParent());
  SetBit(m_relations.enabled, GetRelationIndex(id, kPartner), node->CanBePartner());
  SetBit(m_relations.enabled, GetRelationIndex(id, kChild), true);
  SetBit(m_relations.enabled, GetRelationIndex(id, kSibling), true);
  if (faceShader != nullptr) {
    // One face serves the Tuk's own icon and its cell in each relation row: Tuk 2 fills cells 2,
    // 8, 14 and 20.
    Install2DObject(m_tukIcons[id], faceShader, 0);
    for (int kind = 0; kind < kRelationTypes; ++kind)
      Install2DObject(m_relationIcons[GetRelationIndex(id, kind)], faceShader, 0);
  }
  return node;
}

// ---- Cells ----

int CFRelationTarget::GetRelationIndex(int tuk, int kind) {
  // A result outside the grid falls back to cell 0, which is also the real cell of Tuk 0 as
  // parent. For example, Tuk 0 with kind 4 gives 24 and so returns 0; callers cannot tell the two
  // apart.
  const int cell = tuk + kMaxTuks * kind;
  return cell >= kMaxRelations || cell < 0 ? 0 : cell;
}

// Reverses GetRelationIndex: cell 15 gives kind 2 and Tuk 3. The kind is capped but the Tuk is
// not, so cell 25 gives kind 3 and Tuk 7, and the caller has to check the Tuk.
void CFRelationTarget::GetTukIndexNRelationType(int cell, int& tuk, int& kind) {
  kind = cell / kMaxTuks;
  if (kind > kSibling) kind = kSibling;
  tuk = cell - kMaxTuks * kind;
}

void CFRelationTarget::SetBit(uint32_t& set, int cell, bool on) {
  // Keeps the shift below within the 24 cells.
  if (cell < 0 || cell >= kMaxRelations) return;
  if (on)
    set |= 1u << cell;
  else
    set &= ~(1u << cell);
}

// Cells of places with no listed Tuk were never enabled, so they are invalid without a separate
// check.
bool CFRelationTarget::IsRelationValid(int cell) const {
  return GetBit(m_relations.enabled, cell) && !GetBit(m_relations.unavailable, cell);
}

bool CFRelationTarget::IsRelationActive(int cell) const { return GetBit(m_relations.active, cell); }

// Moves the stored selection forward as it searches, so asking for it can change it. It stops at
// cell 23 even if that one is invalid. With two adults and a child listed and Tuk 1 highlighted,
// cells 0 to 5 all fail and the answer is 6, Tuk 0 as partner.
int CFRelationTarget::GetFirstValidRelationSelected() {
  while (!IsRelationValid(m_input.relation) && m_input.relation < kMaxRelations - 1) ++m_input.relation;
  return m_input.relation;
}

// ---- The movie ----

void CFRelationTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (value == nullptr) value = "";
  if (varcmp(name, "pvn7_relationship_connection_ready")) {
    // The ready mark comes before FirstUpdate, which already calls into the movie.
    SetFlashReady(kScreen);
    FirstUpdate();
  } else if (varcmp(name, "RSC_Highlight")) {
    OnHighlight(value);
  } else if (varcmp(name, "RSC_Choice")) {
    OnButtonSelect(value);
  } else if (varcmp(name, "RSC_mouseOver")) {
    OnMouseOver(value);
  } else if (varcmp(name, "RSC_mouseOut")) {
    OnMouseOut();
  }
}

// Returns a buffer from TuksKelMalloc that the caller releases with TuksKelFreeFunc, or null if
// the allocation fails. It is zeroed first, so an unknown name reads as an empty string.
char* CFRelationTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  int value = 0;
  if (varcmp(name, "RSC_exists")) {
    std::strcpy(answer, "loaded");
    return answer;
  } else if (varcmp(name, "RSC_lvl0_selected")) {
    value = m_input.tuk;
  } else if (varcmp(name, "RSC_relationship_selected")) {
    value = GetFirstValidRelationSelected();
  } else if (varcmp(name, "RSC_continue_selected")) {
    value = 0;
  } else if (varcmp(name, "RSC_lvl0_maxTuks")) {
    value = int(m_tuks.Size());
  } else {
    for (int i = 0; i < kMaxRelations; ++i) {
      if (varcmp(name, m_relationEnables[i])) std::strcpy(answer, IsRelationValid(i) ? "1" : "0");
      if (varcmp(name, m_relationActives[i])) std::strcpy(answer, IsRelationActive(i) ? "1" : "0");
    }
    return answer;
  }
  std::snprintf(answer, kAnswerSize, "%d", value);
  return answer;
}

// The buffer belongs to the caller, as with GetVariable. A null or unknown name, or a title place
// with no Tuk, gives an empty text.
unsigned short* CFRelationTarget::GetLocalizable(const char* name) {
  auto* text = static_cast<unsigned short*>(TuksKelMalloc(kWideBufferSize * sizeof(unsigned short)));
  if (text == nullptr) return nullptr;
  text[0] = 0;
  if (name == nullptr) return text;
  for (int i = 0; i < kMaxTuks; ++i) {
    if (!varcmp(name, m_tukTitles[i])) continue;
    const FamilyNode* node = GetNode(i);
    if (node == nullptr) return text;
    // First name, a space and the last name, cut to the buffer.
    int n = 0;
    for (const unsigned short* u = node->firstName; u != nullptr && *u != 0 && n < kWideBufferSize - 1; ++u)
      text[n++] = *u;
    // Each write stops one short of the buffer size, which leaves room for the final zero.
    if (n < kWideBufferSize - 1) text[n++] = u' ';
    for (const unsigned short* u = node->lastName; u != nullptr && *u != 0 && n < kWideBufferSize - 1; ++u)
      text[n++] = *u;
    text[n] = 0;
    return text;
  }
  for (int kind = 0; kind < kRelationTypes; ++kind) {
    if (!varcmp(name, kRelationTitleNames[kind])) continue;
    const FamilyNode* current = GetNode(m_input.tuk);
    // With nobody listed at the selected place the male titles are used.
    const bool male = current == nullptr || current->IsMale();
    WideStrCopy(text, UIGetNewUIString(kRelationTitle[kind][male ? 0 : 1]).c_str());
  }
  return text;
}

void CFRelationTarget::FirstUpdate() {
  KelViewer_CallFunction("Engine_updateMenuLvl0_Flash", nullptr, kRelationPath, 0, nullptr);
  OnHighlightTuks();
}

// ---- Input ----

void CFRelationTarget::UpdateFromFlash(const char* value) {
  if (value == nullptr) return;
  // Names that start with a letter convert to 0, so only a plain negative number such as "-1"
  // counts as back.
  const int number = std::atoi(value);
  if (number < 0) {
    m_flash.level = kLevelBack;
    m_flash.index = number;
  } else if (std::strncmp(value, "lvl0_", 5) == 0) {
    m_flash.level = kLevelTuk;
    // The offsets are the prefix lengths: "lvl0_3" gives 3, and "relationship_7" gives 7 below.
    m_flash.index = GetVariableIndexAt(value, 5);
  } else if (std::strncmp(value, "relationship_", 13) == 0) {
    m_flash.level = kLevelRelation;
    m_flash.index = GetVariableIndexAt(value, 13);
  } else if (std::strcmp(value, "continue") == 0) {
    m_flash.level = kLevelContinue;
    m_flash.index = 0;
  }
}

void CFRelationTarget::OnHighlight(const char* value) {
  MouseEventBase::OnHighlight(value);
  if (m_flash.level == kLevelTuk) {
    m_input.tuk = m_flash.index;
    // Starts the search for a usable cell from the beginning again, since the old selection was
    // found for another Tuk.
    m_input.relation = 0;
    OnHighlightTuks();
  } else if (m_flash.level == kLevelRelation) {
    m_input.relation = m_flash.index;
  }
}

void CFRelationTarget::OnButtonSelect(const char* value) {
  MouseEventBase::OnButtonSelect(value);
  if (m_flash.level == kLevelRelation) {
    m_input.relation = m_flash.index;
    OnButtonSelectRelationship();
  } else if (m_flash.level == kLevelContinue) {
    // Set before the exit request, because back requests the same exit and only this flag tells
    // the two apart.
    m_input.toContinue = true;
    RequestExit();
  } else if (m_flash.level == kLevelBack) {
    RequestExit();
  }
}

void CFRelationTarget::OnHighlightTuks() {
  if (m_input.tuk < 0 || size_t(m_input.tuk) >= m_tuks.Size()) return;
  FamilyNode* current = GetNode(m_input.tuk);
  m_tree.SetCurrentNode(current);
  // RefreshRelationship only adds bits, so the previous Tuk's limits must be cleared first. The
  // enabled set survives Reset.
  m_relations.Reset();
  for (int kind = 0; kind < kRelationTypes; ++kind)
    SetBit(m_relations.unavailable, GetRelationIndex(m_input.tuk, kind), true);
  for (int i = 0; i < int(m_tuks.Size()); ++i) {
    if (i == m_input.tuk) continue;
    // The enabled set covers what the other Tuk can be; these two lines cover the highlighted one,
    // who must be able to be a parent to have a child and a partner to have a partner.
    if (!current->CanBeParent()) SetBit(m_relations.unavailable, GetRelationIndex(i, kChild), true);
    if (!current->CanBePartner()) SetBit(m_relations.unavailable, GetRelationIndex(i, kPartner), true);
  }
  RefreshRelationship();
}

void CFRelationTarget::RefreshRelationship() {
  FamilyNode* current = m_tree.GetCurrentNode();
  if (current != nullptr) {
    // Strictly older, so two Tuks of the same age can never be parent and child.
    const auto older = [](const FamilyNode* a, const FamilyNode* b) { return a->ageFlags > b->ageFlags; };
    for (int i = 0; i < int(m_tuks.Size()); ++i) {
      FamilyNode* other = GetNode(i);
      if (other == current) continue;
      bool parentOk = older(other, current);
      // Siblings share their parents, so a new parent must be older than every one of them. A
      // young adult with an adult sister cannot take an adult as father, though an elder still
      // fits.
      if (current->siblings != nullptr)
        for (auto it = current->siblings->Begin(); it != current->siblings->End(); ++it)
          parentOk = parentOk && older(other, *it);
      bool childOk = older(current, other);
      if (other->siblings != nullptr)
        for (auto it = other->siblings->Begin(); it != other->siblings->End(); ++it)
          childOk = childOk && older(current, *it);
      bool siblingOk = true;
      // Becoming siblings passes on parents, so the parents of each must be older than the other.
      for (const FamilyNode* parent : {other->father, other->mother})
        if (parent != nullptr) siblingOk = siblingOk && older(parent, current);
      for (const FamilyNode* parent : {current->father, current->mother})
        if (parent != nullptr) siblingOk = siblingOk && older(parent, other);
      if (!parentOk) SetBit(m_relations.unavailable, GetRelationIndex(i, kParent), true);
      if (!childOk) SetBit(m_relations.unavailable, GetRelationIndex(i, kChild), true);
      if (!siblingOk) SetBit(m_relations.unavailable, GetRelationIndex(i, kSibling), true);
    }
    const auto activate = [this](const FamilyNode* node, int kind) {
      if (node != nullptr) SetBit(m_relations.active, GetRelationIndex(node->identifier, kind), true);
    };
    activate(current->father, kParent);
    activate(current->mother, kParent);
    activate(current->partner, kPartner);
    if (current->children != nullptr)
      for (auto it = current->children->Begin(); it != current->children->End(); ++it) activate(*it, kChild);
    if (current->siblings != nullptr)
      for (auto it = current->siblings->Begin(); it != current->siblings->End(); ++it)
        if (*it != current) activate(*it, kSibling);
  }
  // Comes last so that the movie reads finished sets.
  KelViewer_CallFunction("Engine_updateMenuRelation_Flash", nullptr, kRelationPath, 0, nullptr);
}

void CFRelationTarget::OnButtonSelectRelationship() {
  const int cell = m_input.relation;
  // A cell the grid shows as unavailable (a child as partner, a younger Tuk as parent, the
  // highlighted Tuk itself) changes nothing, whoever names it.
  if (cell < 0 || cell >= kMaxRelations || !IsRelationValid(cell)) return;
  int tuk = 0, kind = 0;
  GetTukIndexNRelationType(cell, tuk, kind);
  FamilyNode* node = GetNode(tuk);
  if (node == nullptr || node == m_tree.GetCurrentNode()) return;
  // A Tuk holds one relation with the highlighted Tuk, so the old one is removed before any other
  // is set. Choosing the active cell again therefore ends with no relation, because kind equals
  // oldKind and nothing is added.
  int oldKind = -1;
  for (int k = 0; k < kRelationTypes && oldKind < 0; ++k)
    if (IsRelationActive(GetRelationIndex(tuk, k))) oldKind = k;
  if (oldKind >= 0) ToggleRelationship(node, oldKind, false);
  if (kind != oldKind) {
    if (kind == kParent || kind == kPartner) {
      for (int i = 0; i < int(m_tuks.Size()); ++i) {
        if (!IsRelationActive(GetRelationIndex(i, kind))) continue;
        FamilyNode* holder = GetNode(i);
        // A father and a mother live side by side; a second parent of one sex or a second
        // partner takes the place of the first.
        if (!(kind == kParent && holder->IsMale() != node->IsMale())) ToggleRelationship(holder, kind, false);
        break;
      }
    }
    ToggleRelationship(node, kind, true);
  }
  // One choice can change several relations, so the active set is rebuilt from the tree. If Tuk 3
  // takes Tuk 2 as sibling (cell 20) and Tuk 2 has parents 0 and 1, cells 0 and 1 become active
  // too.
  m_relations.active = 0;
  RefreshRelationship();
}

// The tree applies the change to its current node, so the highlighted Tuk must be set there first.
// With kParent, node becomes or stops being a parent of that Tuk.
void CFRelationTarget::ToggleRelationship(FamilyNode* node, int kind, bool on) {
  switch (kind) {
    case kParent:
      if (on) m_tree.AddParent(node); else m_tree.RemoveParent(node);
      break;
    case kPartner:
      if (on) m_tree.AddPartner(node); else m_tree.RemovePartner(node);
      break;
    case kChild:
      if (on) m_tree.AddChild(node); else m_tree.RemoveChild(node);
      break;
    case kSibling:
      if (on) m_tree.AddSibling(node); else m_tree.RemoveSibling(node);
      break;
    // Leaves before the bit is written, since GetRelationIndex would turn an unknown kind into
    // cell 0.
    default: return;
  }
  if (node != nullptr) SetBit(m_relations.active, GetRelationIndex(node->identifier, kind), on);
}

}  // namespace UI
