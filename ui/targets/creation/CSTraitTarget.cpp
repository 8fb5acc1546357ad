/*
 * Edits a working list of traits, m_traits, and hands it to the 3D view as a whole at certain
 * points, such as after an archetype or random choice and on exit. The movie sends control names,
 * which UpdateCurrentStatus turns into a kind and a number for the highlight, select and back
 * handlers to act on. The choosable traits are shown one filter and one page at a time. Replacing
 * a trait takes two selections: first one of the person's slots, then a row of the list.
 */
#include "ui/targets/creation/CSTraitTarget.h"

#include <cstring>

#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/ruq/RuqTukDescription.h"
#include "platform/libc/libc.h"
#include "platform/os/os.h"
#include "ui/core/UIStrings.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {

using Simulation::TraitManager;

namespace {

constexpr const char* kTraitGetNames[] = {
    "CS1_myTraits_max",        "CS1_myTraits_num",       "CS1_traits_cat_selected",    "CS1_traits_totalNumber",
    "CS1_traits_currentFilter", "CS1_traits_currentPage", "CS1_myTrait_selected",       "CS1_traits_filter_selected",
    "CS1_trait_selected"};
constexpr const char* kTraitSetNames[] = {"CS1_1_ready", "CS1_traits_ScrollNext", "CS1_traits_ScrollPrev"};

bool TraitStartsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

// The target must hold kWideBufferSize units, as a WideAnswer block does. Longer text is cut, and
// a null text gives an empty string.
void TraitCopyText(unsigned short* out, const unsigned short* text) {
  if (out == nullptr) return;
  int i = 0;
  for (; text != nullptr && text[i] != 0 && i < UIObjectBase::kWideBufferSize - 1; ++i) out[i] = text[i];
  out[i] = 0;
}

}  // namespace

CSTraitTarget::CSTraitTarget() {
  InitMultiPage(kPageSize);
  for (const stCSTrait& row : CSTraitTable::kTraits) {
    m_filters[0].push_back(&row);
    // List 0 holds every row and the others only their own filter, all in table order. The entries
    // point into the static table, so the lists own nothing.
    if (row.filter >= 1 && row.filter < uint32_t(kNumFilters)) m_filters[row.filter].push_back(&row);
  }
  // Seeds the generator that AddRandomizedTraits draws from.
  clib::srand(unsigned(OSGetTime()));
  for (const char* name : kTraitGetNames) InstallGetVariableCommand(name);
  for (int i = 0; i < kBufferSlots; ++i) InstallGetVariableCommand(m_enabled[i]);
  for (int i = 0; i < CSTraitTable::kNumTraits; ++i) InstallGetVariableCommand(m_valid[i]);
  for (int i = 0; i < CSTraitTable::kNumEntries; ++i) InstallGetVariableCommand(m_archetypeEnabled[i]);
  for (const char* name : kTraitSetNames) InstallSetVariableCommand(name);
  // The title and info names are not installed here: OnLoad adds them and OnExit takes them away
  // again.
  for (int i = 0; i < kBufferSlots; ++i) InstallGetLocalizableCommand(m_names[i]);
}

CSTraitTarget::~CSTraitTarget() {
  m_traits.RemoveAllTraits();
  for (auto& list : m_filters) list.clear();
}

// ---- Lists --------------------------------------------------------------------------------------------

const CSTraitTarget::stCSTrait* CSTraitTarget::GetTrait(int filter, uint32_t index) const {
  // Null stands for an empty row, which callers show as a blank icon and treat as not enabled. A
  // negative number cast to unsigned also ends here.
  if (filter < 0 || filter >= kNumFilters || index >= m_filters[filter].size()) return nullptr;
  return m_filters[filter][index];
}

unsigned CSTraitTarget::GetTotalInPages() const {
  return m_status.filter == 0 ? unsigned(CSTraitTable::kNumTraits) : unsigned(GetFilterLength(m_status.filter));
}

bool CSTraitTarget::IsEnabled(uint32_t value, bool byListIndex) const {
  uint32_t code = value;
  // A list index counts within the current filter: index 0 is trait 0x00 under filter 0 but trait
  // 0x01 under filter 1. Callers that already hold a code pass false, and the filter then plays no
  // part.
  if (byListIndex) {
    const stCSTrait* row = GetTrait(m_status.filter, value);
    if (row == nullptr) return false;
    code = row->code;
  }
  const Simulation::Trait& trait = TraitManager::GetTrait(code);
  if (!trait.HasRow() || m_pView == nullptr) return false;
  const RuqTukDescription* person = m_pView->GetTukDesc();
  // The person has to have reached the trait's lowest visible age group; without a person nothing
  // is enabled.
  if (person == nullptr || person->GetAge() < trait.GetAgeGroupVisible()) return false;
  return m_traits.CanAddTrait(code, -1);
}

// ---- Movie names --------------------------------------------------------------------------------------

char* CSTraitTarget::GetVariable(const char* name) {
  if (name == nullptr) return Answer("");
  if (varcmp(name, "CS1_myTraits_max")) return AnswerInt(kMySlots);
  if (varcmp(name, "CS1_myTraits_num")) return AnswerInt(m_traits.GetNumTraits());
  if (varcmp(name, "CS1_traits_cat_selected")) return Answer("0");
  if (varcmp(name, "CS1_traits_totalNumber")) return AnswerInt(int(GetTotalInPages()));
  if (varcmp(name, "CS1_traits_currentFilter") || varcmp(name, "CS1_traits_filter_selected"))
    return AnswerInt(m_status.filter);
  if (varcmp(name, "CS1_traits_currentPage")) return AnswerInt(int(GetPageNumber()));
  if (varcmp(name, "CS1_myTrait_selected")) return AnswerInt(m_status.myTrait);
  if (varcmp(name, "CS1_trait_selected")) return AnswerInt(int(GetFocus()));
  for (int i = 0; i < kBufferSlots; ++i) {
    if (!varcmp(name, m_enabled[i])) continue;
    const stCSTrait* row = GetTrait(m_status.filter, GetIndexInBuffer(unsigned(i)));
    // This answer tells only whether the trait is already among the chosen ones. Age and conflicts
    // with the working list are left to the m_valid names below, which ask IsEnabled.
    return Answer(row != nullptr && m_traits.HasTrait(row->code) ? "0" : "1");
  }
  for (int i = 0; i < CSTraitTable::kNumTraits; ++i) {
    if (!varcmp(name, m_valid[i])) continue;
    // Only the ten buffer slots show traits; the further numbers are never valid.
    return Answer(i < kBufferSlots && IsEnabled(GetIndexInBuffer(unsigned(i)), true) ? "1" : "0");
  }
  for (int i = 0; i < CSTraitTable::kNumEntries; ++i) {
    if (!varcmp(name, m_archetypeEnabled[i])) continue;
    const bool child = m_pView != nullptr && m_pView->IsChild();
    // The numbers are category entries, which equal archetype identifiers: entry 4 is the row
    // named CS1_archetype3 and entry 6 the one named CS1_archetype5.
    return Answer(child && (i == 4 || i == 6) ? "0" : "1");
  }
  return Answer("");
}

unsigned short* CSTraitTarget::GetLocalizable(const char* name) {
  // The empty answer is allocated at full size first and filled in place, so an unknown name or an
  // empty row returns an empty string, not null.
  unsigned short* text = WideAnswer(nullptr);
  if (text == nullptr || name == nullptr) return text;
  for (int i = 0; i < kBufferSlots; ++i) {
    if (varcmp(name, m_names[i])) {
      if (const stCSTrait* row = GetTrait(m_status.filter, GetIndexInBuffer(unsigned(i))))
        TraitCopyText(text, localization::GetLocalizedString(int(TraitManager::GetTraitName(row->code))));
      return text;
    }
    if (varcmp(name, m_titles[i])) {
      OnGetInfoPanel(0, i, text);
      return text;
    }
    if (varcmp(name, m_infos[i])) {
      OnGetInfoPanel(1, i, text);
      return text;
    }
  }
  return text;
}

void CSTraitTarget::SetVariable(const char* name, const char*) {
  if (name == nullptr) return;
  if (varcmp(name, "CS1_1_ready")) {
    m_panelReady = true;
  } else if (varcmp(name, "CS1_traits_ScrollNext")) {
    OnNextPage();
  } else if (varcmp(name, "CS1_traits_ScrollPrev")) {
    OnPrevPage();
  }
}

void CSTraitTarget::OnGetInfoPanel(int part, int n, unsigned short* out) const {
  // The control under the mouse goes before the highlighted one. The kind also decides what n
  // means: an archetype identifier, a slot of the working list or a page buffer slot.
  const int kind = m_pointerKind != kKindNone ? m_pointerKind : m_status.kind;
  uint32_t code = 0;
  if (kind == kKindCategory) {
    const uint32_t row = CSTraitTable::GetIndexOfArchetype(uint32_t(n));
    // Custom (0) and random (7) are not archetypes, so their text stays as the caller prepared it,
    // which is empty.
    if (row == CSTraitTable::kNone) return;
    const CSTraitTable::stCSArchetype& archetype = CSTraitTable::kArchetypes[row];
    const ELocString text = UIGetNewUIString(part == 0 ? archetype.nameKey : archetype.descriptionKey);
    TraitCopyText(out, text.c_str());
    return;
  }
  if (kind == kKindMyTrait) {
    code = m_traits.GetNthTrait(n);
  } else if (kind == kKindTrait) {
    const stCSTrait* row = GetTrait(m_status.filter, GetIndexInBuffer(unsigned(n)));
    if (row == nullptr) return;
    code = row->code;
  } else {
    return;
  }
  const Simulation::Trait& trait = TraitManager::GetTrait(code);
  if (!trait.HasRow()) return;
  TraitCopyText(out, localization::GetLocalizedString(int(part == 0 ? trait.GetName() : trait.GetDescription())));
}

// ---- Status, highlight and selection ------------------------------------------------------------------

void CSTraitTarget::UpdateCurrentStatus(const char* name) {
  if (name == nullptr) return;
  // The offsets below are the prefix lengths: "traits_filter_2" is read at 14 and gives 2. A name
  // that fits no branch leaves the earlier status in place.
  if (TraitStartsWith(name, "lvl1")) {
    m_status.kind = kKindEntry;
    m_status.number = 0;
  } else if (varcmp(name, "traits_cat")) {
    m_status.kind = kKindCategory;
    m_status.number = 0;
  } else if (TraitStartsWith(name, "traits_cat_")) {
    m_status.kind = kKindCategory;
    m_status.number = GetVariableIndexAt(name, 11);
  } else if (varcmp(name, "myTrait")) {
    m_status.kind = kKindMyTrait;
    m_status.number = 0;
  } else if (TraitStartsWith(name, "myTrait_")) {
    const int n = GetVariableIndexAt(name, 8);
    m_status.kind = kKindMyTrait;
    m_status.number = n;
    // Later code uses myTrait to index the slot icons, so a number out of range falls back to slot
    // 0, while number keeps the raw value.
    m_status.myTrait = n >= 0 && n < kMySlots ? n : 0;
  } else if (TraitStartsWith(name, "traits_filter_")) {
    const int n = GetVariableIndexAt(name, 14);
    m_status.kind = kKindFilter;
    m_status.number = n;
    // The filter indexes m_filters, so it is kept in range here; an unknown number shows the full
    // list.
    m_status.filter = n >= 0 && n < kNumFilters ? n : 0;
  } else if (TraitStartsWith(name, "trait_")) {
    const int n = GetVariableIndexAt(name, 6);
    m_status.kind = kKindTrait;
    m_status.number = n;
    // Besides the status this moves the page focus, from which OnButtonSelectTrait finds the row.
    // A negative number becomes 0 first, as the unsigned cast would turn it into a huge position.
    SetCurrentFocusInPage(unsigned(n < 0 ? 0 : n));
  }
}

void CSTraitTarget::OnMouseOver(const char* name) {
  // Only the kind under the pointer is recorded, for OnGetInfoPanel; m_status does not change, so
  // hovering never moves the selection.
  if (name == nullptr) m_pointerKind = kKindNone;
  else if (TraitStartsWith(name, "myTrait_")) m_pointerKind = kKindMyTrait;
  else if (TraitStartsWith(name, "trait_")) m_pointerKind = kKindTrait;
  else if (TraitStartsWith(name, "traits_cat_")) m_pointerKind = kKindCategory;
  else m_pointerKind = kKindNone;
}

void CSTraitTarget::OnHighlight(const char* name) {
  UpdateCurrentStatus(name);
  switch (m_status.kind) {
    case kKindCategory: OnHighlightCat(); break;
    case kKindMyTrait: OnHighlightMyTrait(); break;
    case kKindFilter: OnHighlightFilter(); break;
    default: break;
  }
}

void CSTraitTarget::OnHighlightCat() {
  const uint32_t row = CSTraitTable::GetIndexOfArchetype(uint32_t(m_status.number));
  if (m_status.number < 1 || m_status.number > CSTraitTable::kNumArchetypes || row == CSTraitTable::kNone) {
    // Custom and random have nothing to preview, so the slots go back to the working traits,
    // replacing the preview of an archetype highlighted before.
    RefreshMyTraits();
    return;
  }
  // A preview of the archetype, whatever the current filter.
  for (int i = 0; i < kMySlots; ++i)
    SetTraitShader(m_myIcons[i], CSTraitTable::GetIndexOfTrait(CSTraitTable::kArchetypes[row].traits[i]), 0);
}

void CSTraitTarget::OnHighlightMyTrait() {
  if (m_traits.GetNumTraits() == 0) return;
  const uint32_t code = m_traits.GetNthTrait(m_status.myTrait);
  if (code < kFirstTraitCode || code > kFirstTraitCode + 0x34) return;
  const uint32_t index = CSTraitTable::GetIndexOfTrait(code);
  // A code inside the range above can still be missing from the table, so the lookup needs its own
  // check.
  if (index == CSTraitTable::kNone) return;
  // The list jumps to the highlighted trait. The index counts over the whole table, so it is only
  // right for filter 0, and the filter has to change before the page is computed.
  m_status.filter = 0;
  GotoPage(CalcPage(index));
  CallMovie("Engine_updateTraitsFilter_Flash");
  RefreshPage();
}

void CSTraitTarget::OnHighlightFilter() {
  // The new filter may have fewer rows than the old one, so focus and page start again at 0.
  SetCurrentFocusInPage(0);
  // Without this OnGetInfoPanel would fall back to the filter kind, for which it gives no text.
  m_pointerKind = kKindTrait;
  GotoPage(0);
  CallMovie("Engine_updateTraitsList_Flash");
  RefreshPage();
}

void CSTraitTarget::OnButtonSelect(const char* name) {
  UpdateCurrentStatus(name);
  switch (m_status.kind) {
    case kKindCategory: OnButtonSelectCat(); break;
    case kKindMyTrait:
      // The next selection picks the slot's replacement from the list.
      m_status.kind = kKindTrait;
      // Cleared so that OnGetInfoPanel follows the kind just set and describes the list, no longer
      // the slot.
      m_pointerKind = kKindNone;
      break;
    case kKindTrait: OnButtonSelectTrait(); break;
    default: break;
  }
}

void CSTraitTarget::OnButtonSelectCat() {
  const int entry = m_status.number;
  if (entry == CSTraitTable::kEntryCustom) {
    // With no traits there is no slot to edit, so the player goes to the filters; otherwise the
    // current slot is highlighted and the list turns to its trait.
    if (m_traits.GetNumTraits() == 0) {
      m_status.kind = kKindFilter;
      GotoPage(0);
      CallMovie("Engine_updateTraitsFilter_Flash");
    } else {
      m_status.kind = kKindMyTrait;
      m_pointerKind = kKindMyTrait;
      OnHighlightMyTrait();
    }
  } else if (entry == CSTraitTable::kEntryRandom) {
    AddRandomizedTraits();
    GiveTraitsToView();
  } else if (entry >= 1 && entry <= CSTraitTable::kNumArchetypes) {
    AddArchetypeTraits(uint32_t(entry));
    // The slots show what was added: an archetype may give fewer than its five.
    RefreshMyTraits();
    GiveTraitsToView();
  }
}

void CSTraitTarget::OnButtonSelectTrait() {
  if (m_status.myTrait < 0 || m_status.myTrait >= kMySlots || m_traits.GetNumTraits() < 1) return;
  const uint32_t old = m_traits.GetNthTrait(m_status.myTrait);
  if (old < kFirstTraitCode || old >= kFirstTraitCode + 0x35) return;
  const uint32_t index = GetCurrentIndexInPages();
  const stCSTrait* row = GetTrait(m_status.filter, index);
  // The row is checked again here, because the movie can also send the selection of a row that is
  // shown as not valid.
  if (row == nullptr || !IsEnabled(row->code, false)) return;
  // A refused replacement ends here, before any icon, page or animation changes.
  if (!m_traits.ReplaceTrait(m_status.myTrait, row->code)) return;
  GotoPage(GetPageNumber());
  SetTraitShader(m_myIcons[m_status.myTrait], row->code);
  // Taking one trait and giving up another can change which rows are enabled, so the whole page is
  // renewed.
  RefreshPage();
  // Only the animation reaches the view now. The changed list follows with the next
  // GiveTraitsToView, at the latest on exit.
  if (m_pView != nullptr) m_pView->PlayPersonnalityAnim(row->code);
}

void CSTraitTarget::OnButtonBack(const char* name) {
  UpdateCurrentStatus(name);
  if (m_status.kind == kKindEntry) {
    // Puts the working traits back where an archetype preview may still be showing.
    RefreshMyTraits();
  } else if (m_status.kind == kKindCategory) {
    m_status.myTrait = 0;
    GiveTraitsToView();
  } else if (m_status.kind == kKindMyTrait) {
    OnHighlightMyTrait();
  }
}

// ---- Working traits -----------------------------------------------------------------------------------

void CSTraitTarget::AddArchetypeTraits(uint32_t id) {
  const uint32_t row = CSTraitTable::GetIndexOfArchetype(id);
  // Checked before the clearing, so an unknown identifier leaves the working traits as they were.
  if (row == CSTraitTable::kNone) return;
  m_traits.RemoveAllTraits();
  for (uint32_t code : CSTraitTable::kArchetypes[row].traits) m_traits.AddTrait(code);
}

void CSTraitTarget::AddRandomizedTraits() {
  m_traits.RemoveAllTraits();
  while (m_traits.GetNumTraits() < kMySlots) {
    // Draw only while some row can still be taken: without trait data, without a person or with
    // too few traits for its age, five are never found.
    bool any = false;
    for (uint32_t i = 0; i < uint32_t(CSTraitTable::kNumTraits) && !any; ++i)
      any = IsEnabled(CSTraitTable::kTraits[i].code, false);
    if (!any) break;
    // The draw picks a table row, not a trait number, so the gaps in the numbering do not matter.
    // A row that cannot be taken is simply drawn again, which can end because the scan above found
    // at least one that can.
    const uint32_t row = unsigned(clib::rand()) % unsigned(CSTraitTable::kNumTraits);
    const uint32_t code = CSTraitTable::kTraits[row].code;
    if (!IsEnabled(code, false)) continue;
    // Read before the add, which raises the count: the first trait is added at count 0 and its
    // icon goes to slot 0.
    const int slot = m_traits.GetNumTraits();
    if (m_traits.AddTrait(code)) SetTraitShader(m_myIcons[slot], code);
  }
}

void CSTraitTarget::InitMyTraits() {
  m_traits.RemoveAllTraits();
  RuqTukDescription* person = m_pView != nullptr ? m_pView->GetTukDesc() : nullptr;
  // Traits the person already has are copied as they are. Random ones are made only for a person
  // without any, and not while the editing cheat is on, which leaves such a person empty.
  if (person != nullptr && person->GetTraitManager().GetNumTraits() > 0) {
    for (uint32_t code : person->GetTraitManager().GetTraits()) m_traits.AddTrait(code);
    RefreshMyTraits();
    return;
  }
  if (_globals.GetCheatRecord().enable_tuk_npc_editing == 0) {
    AddRandomizedTraits();
    GiveTraitsToView();
  }
  RefreshMyTraits();
}

void CSTraitTarget::RefreshMyTraits() {
  for (int i = 0; i < kMySlots; ++i) {
    // Slots beyond the count are blanked, so icons of a longer earlier list do not stay.
    if (i < m_traits.GetNumTraits())
      SetTraitShader(m_myIcons[i], m_traits.GetNthTrait(i));
    else
      Install2DObject(m_myIcons[i], get_blank_shader_id(), 0);
  }
}

void CSTraitTarget::GiveTraitsToView() {
  if (m_pView != nullptr) m_pView->SetTraits(m_traits);
}

void CSTraitTarget::SetTraitShader(const char* name, uint32_t index, int filter) {
  // An index outside the list, kNone included, finds no row and gives the blank icon.
  const stCSTrait* row = GetTrait(filter, index);
  if (row == nullptr) {
    Install2DObject(name, get_blank_shader_id(), 0);
    return;
  }
  SetTraitShader(name, row->code);
}

void CSTraitTarget::SetTraitShader(const char* name, uint32_t code) {
  // This overload takes a code and needs no list row, so it also serves traits of the person that
  // the panel does not offer.
  const Simulation::Trait& trait = TraitManager::GetTrait(code);
  Install2DObject(name, trait.HasRow() ? trait.GetThumbnailIcon() : get_blank_shader_id(), 0);
}

void CSTraitTarget::RefreshPage() {
  // A place on the page and the buffer that shows it are separate numbers: the data index is taken
  // by place, the icon by buffer. The movie's name queries arrive by buffer and go back through
  // GetIndexInBuffer. Places past the end of the list turn blank.
  for (unsigned i = 0; i < unsigned(kPageSize); ++i)
    SetTraitShader(m_icons[int(GetPageBufferId(i))], GetIndexInPages(i), m_status.filter);
  CallMovie("Engine_updateTraitsListProperties_Flash");
}

// ---- Life cycle ---------------------------------------------------------------------------------------

void CSTraitTarget::OnLoad() {
  for (int i = 0; i < kBufferSlots; ++i) {
    InstallGetLocalizableCommand(m_titles[i]);
    InstallGetLocalizableCommand(m_infos[i]);
  }
  // Status and pointer are reset before the traits are set up, so nothing highlighted in an
  // earlier visit carries over.
  m_status = stCSTraitStatus();
  m_pointerKind = kKindNone;
  InitMyTraits();
  ResetMultiPage();
  if (OptionsRecon* options = _globals.GetOptions()) options->SetTutorialPlayed(kTutorialTraits, true);
}

void CSTraitTarget::OnExit() {
  for (int i = 0; i < kBufferSlots; ++i) {
    // Mirrors the loop in OnLoad; a name added to one has to be added to the other.
    UnInstallGetLocalizableCommand(m_titles[i]);
    UnInstallGetLocalizableCommand(m_infos[i]);
  }
  m_status.myTrait = 0;
  // Hands over replacements made slot by slot, which have not reached the view until now unless
  // the player went back through the category row.
  GiveTraitsToView();
}

}  // namespace UI
