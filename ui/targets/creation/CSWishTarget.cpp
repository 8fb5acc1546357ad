/*
 * Lets the player pick one lifetime wish from the wishes database through a paged list in the
 * creation screen's movie. A control name gives a buffer slot, the paging base turns the slot into
 * a database index, and GetWish turns the index into a wish whose event id finds its text keys in
 * a fixed table. The choice is kept as a database index, not a slot, so it does not depend on the
 * page shown. OnLoad restores the person's present wish, and the movie's ready variable then
 * starts the first drawing.
 */
#include "ui/targets/creation/CSWishTarget.h"

#include <cstring>

#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "ui/core/UIStaticTables.h"
#include "ui/core/UIStrings.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {

// Rows are matched by event id alone, so their order need not follow the database. A wish in the
// database without a row here can still be chosen, but its name and description both show the
// DEF_unknown text.
const CSWishTarget::stLTWishExtraData CSWishTarget::kLTWishExtraData[kExtraDataRows] = {
    {0xDE5B, "CS1_wishName_culinaryLibrarian", "CS1_wishDesc_culinaryLibrarian"},
    {0x6C35, "CS1_wishName_heartBreaker", "CS1_wishDesc_heartBreaker"},
    {0x0552, "CS1_wishName_emperorEvil", "CS1_wishDesc_emperorEvil"},
    {0xB258, "CS1_wishName_superSpy", "CS1_wishDesc_superSpy"},
    {0x18AB, "CS1_wishName_extremeAthlete", "CS1_wishDesc_extremeAthlete"},
    {0x21DA, "CS1_wishName_beachTycoon", "CS1_wishDesc_beachTycoon"},
    {0x0801, "CS1_wishName_jackOfAllTrades", "CS1_wishDesc_jackOfAllTrades"},
    {0x115E, "CS1_wishName_goldenTongueNFingers", "CS1_wishDesc_goldenTongueNFingers"},
    {0x9912, "CS1_wishName_pefectMindNBody", "CS1_wishDesc_pefectMindNBody"},
    {0xF6B5, "CS1_wishName_masterOfTheArts", "CS1_wishDesc_masterOfTheArts"},
    {0xE1F4, "CS1_wishName_tinkerer", "CS1_wishDesc_tinkerer"},
    {0x960A, "CS1_wishName_cash", "CS1_wishDesc_cash"},
    {0xD49F, "CS1_wishName_luxury", "CS1_wishDesc_luxury"},
    {0xF9F8, "CS1_wishName_surroundedByFamily", "CS1_wishDesc_surroundedByFamily"},
    {0xE42C, "CS1_wishName_celebratedChef", "CS1_wishDesc_celebratedChef"},
    {0x967B, "CS1_wishName_chessLegend", "CS1_wishDesc_chessLegend"},
    {0x13D2, "CS1_wishName_rockStar", "CS1_wishDesc_rockStar"},
    {0xBF2F, "CS1_wishName_goldDigger", "CS1_wishDesc_goldDigger"},
    {0xFF89, "CS1_wishName_perfectAquarium", "CS1_wishDesc_perfectAquarium"},
    {0xF3A6, "CS1_wishName_renaissanceTuk", "CS1_wishDesc_renaissanceTuk"},
    {0x6B25, "CS1_wishName_superPopular", "CS1_wishDesc_superPopular"},
    {0x9530, "CS1_wishName_commanderNemo", "CS1_wishDesc_commanderNemo"},
    {0x4CFC, "CS1_wishName_renownedSurgeon", "CS1_wishDesc_renownedSurgeon"},
};

// The title and info names are not registered here: OnLoad installs them and OnExit removes them,
// while these stay installed between visits.
CSWishTarget::CSWishTarget() {
  InitMultiPage(kPageSize);
  for (const char* name : {"CS1_lifeTimeWish_totalNumber", "CS1_lifeTimeWish_currentPage", "CS1_lifeTimeWish_selected"})
    InstallGetVariableCommand(name);
  for (int i = 0; i < kBufferSlots; ++i) {
    InstallGetVariableCommand(m_selectedFlags[i]);
    InstallGetLocalizableCommand(m_names[i]);
  }
  InstallGetLocalizableCommand("CS1_lifeTimeWishSelectedName");
  for (const char* name : {"CS1_4_ready", "CS1_lifeTimeWish_ScrollNext", "CS1_lifeTimeWish_ScrollPrev"})
    InstallSetVariableCommand(name);
}

CSWishTarget::~CSWishTarget() = default;

const CSWishTarget::stLTWishExtraData* CSWishTarget::FindExtraData(uint16_t eventId) {
  for (const stLTWishExtraData& row : kLTWishExtraData)
    if (row.eventId == eventId) return &row;
  return nullptr;
}

// With no database or an empty slot the result is a default wish, so callers test IsValid before
// using its shader or texts.
Wishes::LifetimeWish CSWishTarget::GetWish(uint32_t index) {
  const WishesDatabase* db = GetWishesDatabase();
  if (db == nullptr || index == kEmptySlot) return Wishes::LifetimeWish();
  return Wishes::LifetimeWish(db->GetLifetimeWishEventByIndex(int(index)));
}

// An index without a valid wish gives an empty string, while a valid wish without a table row
// gives the text of DEF_unknown.
ELocString CSWishTarget::GetWishText(uint32_t index, bool description) {
  const Wishes::LifetimeWish wish = GetWish(index);
  if (!wish.IsValid()) return ELocString();
  const stLTWishExtraData* row = FindExtraData(wish.GetEventId());
  return UIGetNewUIString(row == nullptr ? "DEF_unknown" : description ? row->descriptionKey : row->nameKey);
}

unsigned CSWishTarget::GetTotalInPages() const {
  const WishesDatabase* db = GetWishesDatabase();
  return db != nullptr ? unsigned(db->GetNumLifetimeWish()) : 0u;
}

char* CSWishTarget::GetVariable(const char* name) {
  if (name == nullptr) return Answer("");
  if (varcmp(name, "CS1_lifeTimeWish_totalNumber")) return AnswerInt(int(GetTotalInPages()));
  if (varcmp(name, "CS1_lifeTimeWish_currentPage")) return AnswerInt(int(GetPageNumber()));
  if (varcmp(name, "CS1_lifeTimeWish_selected")) return AnswerInt(int(GetFocus()));
  for (int i = 0; i < kBufferSlots; ++i) {
    if (!varcmp(name, m_selectedFlags[i])) continue;
    // Buffer slot i counts while it belongs to the current page.
    const bool onPage = unsigned(i) >= GetBufferOffset() && unsigned(i) < GetBufferOffset() + unsigned(kPageSize);
    const uint32_t shown = onPage ? GetIndexInBuffer(unsigned(i)) : kEmptySlot;
    // The comparison is made in 64 bits so that a negative selection, meaning no wish, stays
    // negative. Compared as unsigned 32-bit values, -1 would equal index 0xFFFFFFFF.
    return Answer(shown != kEmptySlot && int64_t(shown) == m_status.selected ? "1" : "0");
  }
  return Answer("");
}

unsigned short* CSWishTarget::GetLocalizable(const char* name) {
  if (name == nullptr) return WideAnswer(nullptr);
  if (varcmp(name, "CS1_lifeTimeWishSelectedName")) {
    if (m_status.selected < 0) return WideAnswer(nullptr);
    return WideAnswer(GetWishText(uint32_t(m_status.selected), false).c_str());
  }
  // Names and titles both answer with the wish's name, and only the infos give its description.
  for (int i = 0; i < kBufferSlots; ++i) {
    if (varcmp(name, m_names[i]) || varcmp(name, m_titles[i]))
      return WideAnswer(GetWishText(GetIndexInBuffer(unsigned(i)), false).c_str());
    if (varcmp(name, m_infos[i])) return WideAnswer(GetWishText(GetIndexInBuffer(unsigned(i)), true).c_str());
  }
  return WideAnswer(nullptr);
}

// The value is ignored; setting the variable is itself the signal.
void CSWishTarget::SetVariable(const char* name, const char*) {
  if (name == nullptr) return;
  if (varcmp(name, "CS1_4_ready")) {
    m_panelReady = true;
    FirstUpdate();
  } else if (varcmp(name, "CS1_lifeTimeWish_ScrollNext")) {
    // The page has to change first, because RefreshPage draws whatever page is current.
    OnNextPage();
    RefreshPage();
  } else if (varcmp(name, "CS1_lifeTimeWish_ScrollPrev")) {
    OnPrevPage();
    RefreshPage();
  }
}

// The digits start at position 5, just after "wish_". Any other control leaves the number as it
// was, so a later select without that prefix acts on the last wish control named.
void CSWishTarget::TakeNumber(const char* name) {
  if (name != nullptr && std::strncmp(name, "wish_", 5) == 0) m_status.number = GetVariableIndexAt(name, 5);
}

void CSWishTarget::OnHighlight(const char* name) { TakeNumber(name); }
void CSWishTarget::OnButtonBack(const char* name) { TakeNumber(name); }

void CSWishTarget::OnButtonSelect(const char* name) {
  TakeNumber(name);
  // Checked while still signed, since a negative number would become a huge slot in the cast
  // below.
  if (m_status.number < 0 || m_status.number >= kBufferSlots) return;
  const uint32_t index = GetIndexInBuffer(unsigned(m_status.number));
  const Wishes::LifetimeWish wish = GetWish(index);
  if (!wish.IsValid()) return;
  // Set before RefreshSelectedIcon, which reads the selection from here. An empty slot has already
  // returned, so it leaves the earlier choice in place.
  m_status.selected = int32_t(index);
  m_wishes.SetLifetimeWish(wish);
  if (m_pView != nullptr) m_pView->SetWishes(m_wishes);
  RefreshSelectedIcon();
}

// Without a selection the blank shader is installed, which replaces an icon left from before.
void CSWishTarget::RefreshSelectedIcon() {
  const Wishes::LifetimeWish wish = m_status.selected >= 0 ? GetWish(uint32_t(m_status.selected)) : Wishes::LifetimeWish();
  Install2DObject("CS1_wish_selected", wish.IsValid() ? wish.GetShader() : get_blank_shader_id(), 0);
  CallMovie("Engine_updateSelectedLifeTimeWish_Flash");
}

void CSWishTarget::OnLoad() {
  for (int i = 0; i < kBufferSlots; ++i) {
    InstallGetLocalizableCommand(m_titles[i]);
    InstallGetLocalizableCommand(m_infos[i]);
  }
  m_status = stCSWishStatus();
  ResetMultiPage();
  // The working copy starts afresh and takes over only the lifetime wish, and only if the database
  // lists it.
  m_wishes = Simulation::WishesManager();
  if (m_pView != nullptr && m_pView->GetTukDesc() != nullptr) {
    const Simulation::WishesManager& own = m_pView->GetTukDesc()->GetWishesManager();
    if (own.IsLifetimeWishChosen()) {
      const uint16_t id = own.GetLifetimeWish().GetEventId();
      // The person's wish is known by event id, but the panel needs its database index, so the
      // list is searched and the first match wins.
      for (unsigned i = 0; i < GetTotalInPages(); ++i) {
        if (GetWish(i).GetEventId() != id) continue;
        m_status.selected = int32_t(i);
        m_wishes.SetLifetimeWish(GetWish(i));
        break;
      }
    }
  }
  ShowTutorial(13, "Tutorial_LifetimeWishMenu", false);
}

void CSWishTarget::OnExit() {
  for (int i = 0; i < kBufferSlots; ++i) {
    UnInstallGetLocalizableCommand(m_titles[i]);
    UnInstallGetLocalizableCommand(m_infos[i]);
  }
}

// Runs on the movie's ready signal and relies on the selection OnLoad made. The list always opens
// on page 0, even if the selected wish is on a later page.
void CSWishTarget::FirstUpdate() {
  RefreshSelectedIcon();
  GotoPage(0);
  CallMovie("Engine_updateLifeTimeWishList_Flash");
  RefreshPage();
}

void CSWishTarget::RefreshPage() {
  for (unsigned i = 0; i < unsigned(kPageSize); ++i) {
    // Here i is the place on the page and slot the place in the icon buffer, so the wish is looked
    // up by i and its icon installed by slot.
    const unsigned slot = GetPageBufferId(i);
    const Wishes::LifetimeWish wish = GetWish(GetIndexInPages(i));
    // Places past the end of the list get the blank shader, so a short last page does not keep
    // icons from an earlier one.
    Install2DObject(m_icons[int(slot)], wish.IsValid() ? wish.GetShader() : get_blank_shader_id(), 0);
  }
  CallMovie("Engine_updateLifeTimeWishListProperties_Flash");
}

}  // namespace UI
