// What a person record knows and owns and its small daily routines: recipes, compositions and
// books, buying and moving ingredients and books, interests, the traits that act at midnight, two
// milestone counters and the curfew of children and teens.
#include <algorithm>
#include <vector>

#include "engine/utility/Localization.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/goals/TownProgressionManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Interests.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/InventoryTables.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/LiveModeHUD.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/stTNSParams.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/TokenItem.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/RelationshipManager.h"
#include "platform/libc/libc.h"

namespace {

// Wishes notifications.
constexpr uint32_t kKnowNoticeRecipeLearned = 19698;
constexpr uint32_t kKnowNoticeAllRecipes = 16647;
constexpr uint32_t kKnowNoticeComposition = 42375;
constexpr uint32_t kKnowNoticeBookBought = 27703;
constexpr uint32_t kKnowNoticeSkillBookBought = 36347;
constexpr uint32_t kKnowNoticeOtherBookBought = 8842;
constexpr uint32_t kKnowNoticeIngredientType4 = 41770;
constexpr uint32_t kKnowNoticeIngredientBought = 45915;
// The ingredient type whose purchase is announced on its own.
constexpr int16_t kKnowAnnouncedIngredientType = 4;
// Person data: times married, kite-surf distance, the curfew's first and last check.
constexpr int kKnowTimesMarried = 99;
constexpr int kKnowKiteSurfDistance = 100;
constexpr int kKnowCurfewFirstCheck = 105;
constexpr int kKnowCurfewLastCheck = 106;
constexpr int kKnowKiteSurfMilestone = 5000;
// The traits that act at midnight and what they give.
constexpr uint32_t kKnowMidnightTraitA = 0x11000021;
constexpr uint32_t kKnowMidnightTraitB = 0x11000031;
constexpr float kKnowMidnightChance = 0.25f;
// Curfew: minutes between rolls, the divisor of the catch roll, simulator globals of the time.
constexpr int kKnowCurfewRollGap = 30;
// The divisor turns minutes away into a chance of being caught: a roll from 0 to 599 catches when
// it is below the minutes elapsed, so 30 minutes give 30 in 600, or 5 percent, and 120 minutes
// give 20 percent.
constexpr int kKnowCurfewCatchDivisor = 600;
constexpr short kKnowGlobalHour = 0;
constexpr short kKnowGlobalMinute = 5;
constexpr int kKnowMinutesInADay = 24 * 60;

// Cached count of skill books in the book table. Zero doubles as "not counted yet", so
// GetNbSkillBookAvailable scans the table again whenever it finds zero here.
int sNbSkillBookAvailable = 0;

// Sends a notice with only its type and first parameter filled in. A record without a wishes
// manager is passed over silently, so callers hand over m_wishes unchecked.
void KnowNotify(Simulation::WishesManager* wishes, uint32_t type, int param) {
  if (wishes == nullptr) return;
  Wishes::Notification notice;
  notice.type = type;
  notice.param = param;
  wishes->Notify(notice);
}

void KnowTownEvent(Simulation::TownProgressionManager::EEventType event) {
  if (Simulation::TownProgressionManager* town = GetTownProgressionManager()) town->Notify(event);
}

// A person without a skill manager counts as level 0, so table rows that ask for level 0 are still
// open to it.
int KnowSkillLevel(const Neighbor* person, Simulation::Skills::SkillNames skill) {
  const Simulation::Skills::SkillManager* skills = person->GetSkillManager();
  return skills != nullptr ? skills->GetCurrentLevel(skill) : 0;
}

short KnowGlobal(short index) {
  cSimulator* simulator = GetSimulator();
  return simulator != nullptr ? simulator->GetGlobal(index) : short{0};
}

// Minutes from one packed time (hour x 256 + minute) to another, a day added when negative.
int KnowMinutesBetween(int from, int to) {
  // The hour sits above the low eight bits and the minute in the low seven, which is enough for 0
  // to 59. From 22:40 (5672) to 0:10 (10) this gives a = 1360 and b = 10, a difference of -1350,
  // and the added day makes it 90 minutes. Spans of a day or more cannot be told from shorter
  // ones.
  const int a = (from >> 8) * 60 + (from & 0x7F);
  const int b = (to >> 8) * 60 + (to & 0x7F);
  const int d = b - a;
  return d < 0 ? d + kKnowMinutesInADay : d;
}

}  // namespace

// ---- Recipes ------------------------------------------------------------------------------------

void Neighbor::AddRecipe(short id) {
  // Known recipes are skipped before anything is sent, so UpdateRecipeKnowledge can offer the same
  // rows again without duplicates or repeated notices.
  if (HasRecipe(id)) return;
  m_knownRecipes.push_back(id);
  KnowNotify(m_wishes.get(), kKnowNoticeRecipeLearned, id);
  // Tested after the recipe has been added, so that the last missing one counts towards the full
  // set.
  if (HasLearnedAllRecipes())
    KnowNotify(m_wishes.get(), kKnowNoticeAllRecipes, Wishes::kGenericParam);
}

// Takes out every entry with the ID and does nothing when there is none. No notice is sent, and
// learning the recipe again later announces it as new.
void Neighbor::RemoveRecipe(short id) {
  m_knownRecipes.erase(std::remove(m_knownRecipes.begin(), m_knownRecipes.end(), id),
                       m_knownRecipes.end());
}

bool Neighbor::HasRecipe(short id) const {
  return std::find(m_knownRecipes.begin(), m_knownRecipes.end(), id) != m_knownRecipes.end();
}

// Linear search by the row's own id field, not by its position in the table. Callers have to
// handle null, which is the answer for an ID without a row.
const FoodResult* Neighbor::GetRecipeData(short id) {
  const auto rows = InventoryTables::Recipes();
  for (int i = 0; i < rows.Count(); ++i)
    if (rows[i].id == id) return &rows[i];
  return nullptr;
}

int Neighbor::GetMaxNumberOfRecipe() { return InventoryTables::Recipes().Count(); }

// Compares counts only, not which recipes are known, so it relies on the known list holding no
// duplicates, which AddRecipe ensures.
bool Neighbor::HasLearnedAllRecipes() const {
  return GetNumberOfKnownRecipes() >= GetMaxNumberOfRecipe();
}

// Finds the first recipe, in the order this person learned them, that the other lacks and has the
// cooking level for. The level tested is the learner's, not the teacher's. On false, id keeps
// whatever the caller put in it.
bool Neighbor::GetRecipeForOtherTukToLearn(const Neighbor* other, short& id) const {
  if (other == nullptr) return false;
  const int level = KnowSkillLevel(other, Simulation::Skills::kCooking);
  for (short recipe : m_knownRecipes) {
    if (other->HasRecipe(recipe)) continue;
    const FoodResult* row = GetRecipeData(recipe);
    // A known recipe without a table row has no level to compare, so it is never offered.
    if (row == nullptr || row->level > level) continue;
    id = recipe;
    return true;
  }
  return false;
}

bool Neighbor::HasRecipeForOtherTukToLearn(const Neighbor* other) const {
  short id = 0;
  return GetRecipeForOtherTukToLearn(other, id);
}

// Grants the recipes that come from the cooking skill, up to the present level. It only adds: a
// lower level later takes nothing away, and rows with another fromCookingSkill value have to be
// learned some other way.
void Neighbor::UpdateRecipeKnowledge() {
  const int level = KnowSkillLevel(this, Simulation::Skills::kCooking);
  const auto rows = InventoryTables::Recipes();
  for (int i = 0; i < rows.Count(); ++i)
    if (rows[i].fromCookingSkill == 1 && rows[i].level <= level) AddRecipe(rows[i].id);
}

// ---- Compositions -------------------------------------------------------------------------------

bool Neighbor::KnowsComposition(int id) const {
  return std::find(m_knownCompositions.begin(), m_knownCompositions.end(), id) !=
         m_knownCompositions.end();
}

// The ID is stored in 16 bits while KnowsComposition compares it as an int, so it has to fit in an
// int16_t to be found again and kept from being added twice.
void Neighbor::AddComposition(int id) {
  if (KnowsComposition(id)) return;
  m_knownCompositions.push_back(static_cast<int16_t>(id));
  KnowNotify(m_wishes.get(), kKnowNoticeComposition, id);
}

// The guitar counterpart of UpdateRecipeKnowledge: rows from other sources are left out whatever
// the level, and AddComposition ignores those already known.
void Neighbor::UpdateCompositionKnowledge() {
  const int level = KnowSkillLevel(this, Simulation::Skills::kGuitar);
  const auto rows = InventoryTables::Compositions();
  for (int i = 0; i < rows.Count(); ++i) {
    const CompositionsData& row = rows[i];
    if (row.source == CompositionsData::kFromSkill && row.level <= level) AddComposition(row.id);
  }
}

// ---- Books --------------------------------------------------------------------------------------

short Neighbor::GetBookProgress(short id) const {
  // Looked up with find so that asking about an unopened book leaves no entry in m_books; such a
  // book reads as progress 0.
  const auto found = m_books.find(id);
  return found != m_books.end() ? found->second.progress : short{0};
}

// The index operator creates the entry on first use, so a book needs no earlier registration.
void Neighbor::SetBookProgress(short id, short progress) { m_books[id].progress = progress; }

bool Neighbor::HasReadOnce(short id) const {
  const auto found = m_books.find(id);
  return found != m_books.end() && found->second.readOnce != 0;
}

// Needs both the table row and the read flag: an ID without a row, or a book of another kind, is
// not counted even if it has been read.
bool Neighbor::IsReadSkillBook(short id) const {
  const BooksData* row = GetBookDataFromID(id);
  return row != nullptr && row->kind == BooksData::kSkillBook && HasReadOnce(id);
}

void Neighbor::SetReadOnce(short id) {
  // The flag is set before the count below, so the book just finished is part of it. The count is
  // rebuilt from m_books each time instead of being stored, and rereading a book cannot raise it.
  m_books[id].readOnce = 1;
  int read = 0;
  for (const auto& [book, data] : m_books)
    if (IsReadSkillBook(book)) ++read;
  // The town hears of it when the number read equals the number in the table. With the full set
  // read, each further call sends the event again, also for a book that is no skill book.
  if (read == GetNbSkillBookAvailable())
    KnowTownEvent(Simulation::TownProgressionManager::kAllSkillBooksRead);
}

// Counts the skill books in the table once and serves the cached number afterwards. The count goes
// straight into the cache, which is known to be zero at that point.
int Neighbor::GetNbSkillBookAvailable() {
  if (sNbSkillBookAvailable != 0) return sNbSkillBookAvailable;
  const auto rows = InventoryTables::Books();
  for (int i = 0; i < rows.Count(); ++i)
    if (rows[i].kind == BooksData::kSkillBook) ++sNbSkillBookAvailable;
  return sNbSkillBookAvailable;
}

// Has to be called when the book table changes after a count; otherwise SetReadOnce goes on
// comparing against the old total.
void Neighbor::ResetNbSkillBookAvailable() { sNbSkillBookAvailable = 0; }

// ---- Buying, selling and moving -----------------------------------------------------------------

InventoryItems* Neighbor::GetFamilyInventory() const {
  return m_family != nullptr ? m_family->GetInventory() : nullptr;
}

// The row is matched by address, so it has to point into the book table itself; a copy with equal
// contents would not be recognised.
bool Neighbor::BuyBook(const BooksData* row, int price) {
  if (row == nullptr) return false;
  // The row's index in "BooksData" is the book's ID.
  const auto books = InventoryTables::Books();
  short id = -1;
  for (int i = 0; i < books.Count(); ++i)
    if (&books[i] == row) id = static_cast<short>(i);
  const short index = AddBookToTukInventory(this, id);
  InventoryItem* item = m_inventory.GetItem(index);
  // Data slot 41 keeps the price paid, cut to 16 bits. BuySupermarketExtraItem uses the same slot
  // for its items.
  if (item != nullptr) item->SetData(41, static_cast<short>(price));
  KnowNotify(m_wishes.get(), kKnowNoticeBookBought, Wishes::kGenericParam);
  // Skill books are announced with the row's level plus one, so a row at level 0 is sent as 1.
  // Every purchase also sends the general book notice above, and kinds other than these two get
  // nothing more.
  if (row->kind == BooksData::kSkillBook)
    KnowNotify(m_wishes.get(), kKnowNoticeSkillBookBought, row->level + 1);
  else if (row->kind == BooksData::kOtherBook)
    KnowNotify(m_wishes.get(), kKnowNoticeOtherBookBought, Wishes::kGenericParam);
  return item != nullptr;
}

// Translates the ingredient into inventory tokens: each token row whose ingredientID matches adds
// count tokens of the given quality. If an added item cannot be fetched, the method stops with
// false and the general notice is not sent.
bool Neighbor::BuyIngredient(const IngredientToken* token, int count, int price,
                             eToken_Quality quality) {
  if (token == nullptr) return false;
  const auto rows = InventoryTables::Tokens();
  for (int i = 0; i < rows.Count(); ++i) {
    if (rows[i].ingredientID != static_cast<uint16_t>(token->id.Get())) continue;
    const int index =
        m_inventory.AddTokenItem(static_cast<short>(rows[i].tokenID.Get()), count, quality, 0);
    InventoryItem* item = m_inventory.GetItem(index);
    if (item == nullptr) return false;
    // The one-argument SetData belongs to TokenItem, so the category is checked before the cast;
    // an item of another category would make the cast invalid.
    if (item->GetCategory() == InventoryItem::kTokenItem)
      static_cast<TokenItem*>(item)->SetData(static_cast<short>(price));
    const IngredientType* type = token->GetType();
    if (type != nullptr && type->GetType() == kKnowAnnouncedIngredientType)
      KnowNotify(m_wishes.get(), kKnowNoticeIngredientType4, token->id);
  }
  KnowNotify(m_wishes.get(), kKnowNoticeIngredientBought, token->id);
  return true;
}

bool Neighbor::BuySupermarketExtraItem(int objectKind, int price, int unused) {
  (void)unused;
  InventoryItem* item = m_inventory.GetItem(m_inventory.AddObjectItem(objectKind, kQuality_Normal));
  if (item == nullptr) return false;
  item->SetData(41, static_cast<short>(price));
  return true;
}

// Takes one piece away and nothing else: no money is paid out here, and the same holds for
// SellIngredient.
void Neighbor::SellInventoryItemByInstanceID(short id) { m_inventory.RemoveItemByInstanceID(id, 1); }

// Removes a single token by ID and quality, so it need not come from the very stack passed in.
// PutIngredientIntoFridge also uses it to take a token from the person.
void Neighbor::SellIngredient(const InventoryItem* item) {
  if (item == nullptr) return;
  m_inventory.RemoveTokenItem(item->GetID(), 1, static_cast<eToken_Quality>(item->GetQuality()));
}

bool Neighbor::TakeOutIngredientFromFridge(short id, int count, eToken_Quality quality) {
  InventoryItems* fridge = m_family != nullptr ? m_family->GetFridgeInventory() : nullptr;
  if (fridge == nullptr) return false;
  // The tokens leave the fridge before they reach the person, and only as many as it holds: a
  // fridge without them gives nothing.
  InventoryItem* stack = fridge->GetItem(fridge->GetTokenItemIndex(id, quality));
  // The person's inventory is tested for room before the fridge is touched, since tokens already
  // removed would be lost if they could not be added.
  if (stack == nullptr || count <= 0 || m_inventory.InventoryFull()) return false;
  // A request for 5 from a stack of 3 moves 3 and still succeeds; the caller is not told the
  // smaller number.
  const int taken = std::min(count, stack->GetCount());
  if (!fridge->RemoveTokenItem(id, taken, quality)) return false;
  return m_inventory.AddTokenItem(id, taken, quality, 0) >= 0;
}

// Moves one token. The fridge receives it first and the person loses it only after that worked, so
// a failed add costs nothing. The fridge gets the id and quality given, while the removal goes by
// the item's own, so the caller has to pass matching values.
bool Neighbor::PutIngredientIntoFridge(const InventoryItem* item, short id,
                                       eToken_Quality quality) {
  InventoryItems* fridge = m_family != nullptr ? m_family->GetFridgeInventory() : nullptr;
  if (fridge == nullptr) return false;
  if (fridge->AddTokenItem(id, 1, quality, 0) < 0) return false;
  SellIngredient(item);
  return true;
}

// ---- Interests, traits at midnight and milestones -----------------------------------------------

void Neighbor::ResetInterests() { Interests::SetInterests(m_personData); }

// Meant to be called once for each trait kind. The roll is made only for a person who has the
// trait, and a kind other than the two known ones adds no moodlet even when the roll succeeds.
void Neighbor::UpdateTraitAtMidnight(uint32_t kind) {
  if (!HasTrait(kind) || m_moodlets == nullptr) return;
  if (!Simulation::RandomUtil::RandomChance01(kKnowMidnightChance)) return;
  using Simulation::Moodlets::MoodletNames;
  using Simulation::Moodlets::Origin;
  if (kind == kKnowMidnightTraitA) m_moodlets->AddElement(MoodletNames(67), Origin(96));
  if (kind == kKnowMidnightTraitB) m_moodlets->AddElement(MoodletNames(68), Origin(154));
}

void Neighbor::IncreaseNbTimeMarried() {
  m_personData[kKnowTimesMarried] = static_cast<short>(m_personData[kKnowTimesMarried] + 1);
  // Tested for equality, so the event comes with the third marriage and not with the fourth or
  // later ones. A third marriage outside the player's household is counted but not reported.
  if (m_personData[kKnowTimesMarried] == 3 && IsInPlayerHousehold())
    KnowTownEvent(Simulation::TownProgressionManager::kThirdMarriage);
}

void Neighbor::AddKiteSurfMilage(short distance) {
  m_personData[kKnowKiteSurfDistance] =
      static_cast<short>(m_personData[kKnowKiteSurfDistance] + distance);
  // Compared with "at least" because distances come in uneven amounts: 4990 plus 20 gives 5010 and
  // would step over an exact test. Every later call past the mark sends the event again.
  if (m_personData[kKnowKiteSurfDistance] >= kKnowKiteSurfMilestone)
    KnowTownEvent(Simulation::TownProgressionManager::kKiteSurfDistance);
}

// ---- Curfew -------------------------------------------------------------------------------------

int Neighbor::GetCurfewStartTime() const { return IsChild() ? 22 : IsTeen() ? 23 : 0; }

int Neighbor::GetCurfewEndTime() const { return IsChild() || IsTeen() ? 6 : 0; }

bool Neighbor::IsTimeViolatingCurfew(int hour) const {
  const int start = GetCurfewStartTime();
  const int end = GetCurfewEndTime();
  if (start == 0 && end == 0) return false;
  // The span runs over midnight, so either side of it counts. For a child with 22 to 6, the hours
  // 23 and 3 violate the curfew, while 6 and 21 do not. An hour of 24 also passes, through the
  // first test.
  if (start >= end) return hour >= start || hour < end;
  return start <= hour && hour < end;
}

// Looks about half an hour ahead by rounding the time up past the half hour. For a child, 21:30
// stays at 21 and is fine, while 21:31 becomes 22 and counts. The same rounding ends the curfew
// early: 5:31 becomes 6.
bool Neighbor::IsAboutToViolateCurfew() const {
  int hour = KnowGlobal(kKnowGlobalHour);
  if (KnowGlobal(kKnowGlobalMinute) > 30) ++hour;
  // Rounding up hour 23 gives 24, which stays as it is and still falls after the start hour; only
  // values above 24 are brought back.
  if (hour > 24) hour -= 24;
  return IsTimeViolatingCurfew(hour);
}

// Uses the plain hour without the look-ahead of IsAboutToViolateCurfew. Without a lot argument the
// person's current lot is taken, and being on no lot counts as being away from home. A person
// without a home lot cannot violate the curfew.
bool Neighbor::IsViolatingCurfew(const AbstractLot* lot) const {
  const cXPerson* person = GetLivePerson();
  if (person == nullptr || person->GetHomeLot() == nullptr) return false;
  if (lot == nullptr) lot = person->GetCurrentLot();
  return lot != person->GetHomeLot() && IsTimeViolatingCurfew(KnowGlobal(kKnowGlobalHour));
}

// Runs one step of the curfew and is meant to be called repeatedly. The first call away from home
// stores the time and warns the player; later calls roll for being caught at least 30 minutes
// apart; a catch sends the person home and clears both times. The state lives in two person data
// fields, where a first check of 0 means no warning has been given.
void Neighbor::ApplyCurfew() {
  cXPerson* person = GetLivePerson();
  if (person == nullptr) return;
  // Outside the curfew hours both times are cleared, so the next evening starts with a fresh
  // warning.
  if (!IsAboutToViolateCurfew()) {
    m_personData[kKnowCurfewFirstCheck] = 0;
    m_personData[kKnowCurfewLastCheck] = 0;
    return;
  }
  // At home nothing is rolled, but the stored times stay. Someone who goes home and leaves again
  // the same night gets no second warning, and the minutes go on counting from the first check.
  if (person->GetCurrentLot() == person->GetHomeLot()) return;
  const int now = KnowGlobal(kKnowGlobalHour) * 256 + KnowGlobal(kKnowGlobalMinute);
  if (m_personData[kKnowCurfewFirstCheck] == 0) {
    m_personData[kKnowCurfewFirstCheck] = static_cast<short>(now);
    m_personData[kKnowCurfewLastCheck] = static_cast<short>(now);
    // The player hears of it through an in-game notice, when the live-mode screens take one.
    if (LiveModeHUD* hud = GetLiveModeHUD()) {
      const char* key = IsChild() ? "CS1_Curfew_Message_Child_Description"
                                  : "CS1_Curfew_Message_Teen_Description";
      UI::stTNSParams notice;
      notice.kind = UI::kTNSCurfew;
      notice.text.SetPtrKey(key);
      notice.text.SetPtr(localization::GetLocalizedUIString(key));
      hud->AddNotification(notice);
    }
    return;
  }
  // The gap is measured from the last roll, the total below from the first check. That way rolls
  // stay spaced out while the chance keeps growing through the night.
  if (KnowMinutesBetween(m_personData[kKnowCurfewLastCheck], now) < kKnowCurfewRollGap) return;
  const int total = KnowMinutesBetween(m_personData[kKnowCurfewFirstCheck], now);
  // Not caught when the roll reaches the total. 90 minutes after the warning, rolls of 0 to 89
  // catch the person, which is 15 percent. Only the last check moves on, as moving the first would
  // reset the growing chance.
  if (clib::rand() % kKnowCurfewCatchDivisor >= total) {
    m_personData[kKnowCurfewLastCheck] = static_cast<short>(now);
    return;
  }
  // Caught: the person goes to its home lot's mailbox position, when the home lot has one.
  if (const AbstractLot* home = person->GetHomeLot()) {
    // A missing home or logical lot skips only the move; the message is still shown and the times
    // are still cleared.
    if (const LogicalLot* lot = home->GetLogicalLot())
      person->Teleport(lot->GetMailBoxPosition(), true, true, true, false, nullptr, false);
  }
  const LifeEventScreens& screens = GetLifeEventScreens();
  if (screens.showTutorialWindow != nullptr) {
    screens.showTutorialWindow(IsChild() ? "CS1_Curfew_Message_Child_Busted"
                                         : "CS1_Curfew_Message_Teen_Busted",
                               nullptr);
  }
  m_personData[kKnowCurfewFirstCheck] = 0;
  m_personData[kKnowCurfewLastCheck] = 0;
}

// ---- Bookshelves and items in hand ------------------------------------------------------------

namespace {

// The live object with the ID; null for none.
cXObject* KnowObject(short id) {
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  return objects != nullptr ? objects->GetObjectFromID(id) : nullptr;
}

// The interaction of the person's own tree table that puts an inventory item in its hand.
constexpr int kKnowSpawnInHandEntry = 27;
constexpr int kKnowSpawnInHandPriority = 100;
// Attribute 1 of a bookshelf at 1: a book taken out goes to the person's hand.
constexpr int kKnowShelfHandAttribute = 1;
// Object data of the lot an object stands on.
constexpr int kKnowObjectLotData = 72;
// A person sees as far as 6 tiles: squared distance at most 36 tiles squared, in the fixed-point
// units of tile positions (16 to a tile).
constexpr int kKnowSightSquared = 36 * 16 * 16;
constexpr uint32_t kKnowNoticeSwimming = 20587;
constexpr int32_t kKnowEventSwimming = 194;

}  // namespace

// The transfer names the receiving inventory first and returns the item's index there, which is
// what SpawnInventoryItemInHand needs. Once the book has been moved the result is true, even if
// putting it in the hand fails.
bool Neighbor::TakeOutBookFromBookshelf(short objectID, short instanceID) {
  cXObject* shelf = KnowObject(objectID);
  if (shelf == nullptr) return false;
  const int index = DoInventoryTransfer(&m_inventory, shelf->GetInventory(), instanceID);
  if (index < 0) return false;
  if (shelf->GetAttr(kKnowShelfHandAttribute) == 1) SpawnInventoryItemInHand(index);
  return true;
}

bool Neighbor::PutBookIntoBookshelf(short objectID, short instanceID) {
  cXObject* shelf = KnowObject(objectID);
  if (shelf == nullptr) return false;
  // The transfer takes the item out of the person's inventory itself: taking it out once more
  // would cost a stack a second item.
  return DoInventoryTransfer(shelf->GetInventory(), &m_inventory, instanceID) >= 0;
}

// Queues the interaction that puts the item in the hand; the item does not appear during this
// call. The inventory index travels as the first stack variable, so it has to stay valid until the
// interaction runs.
bool Neighbor::SpawnInventoryItemInHand(int index) {
  if (index == -1) return false;
  auto* person = dynamic_cast<cXPerson*>(m_person);
  ITreeTable* table = person != nullptr ? person->GetTreeTab() : nullptr;
  ITreeTableEntry* entry = table != nullptr ? table->GetEntryByIndex(kKnowSpawnInHandEntry) : nullptr;
  if (entry == nullptr) return false;
  // A check tree ID of 0 means the entry has no condition. Otherwise the tree runs with the person
  // as its object and may refuse the interaction.
  const short check = entry->GetCheckTreeID();
  if (check != 0 && !person->RunCheckTree(person->GetBehavior(), person->GetObjectID(), check,
                                          nullptr, 0)) {
    return false;
  }
  Interaction action(person, person, kKnowSpawnInHandEntry, kKnowSpawnInHandPriority);
  const short vars[4] = {static_cast<short>(index), 0, 0, 0};
  action.SetStackVars(vars);
  return person->AddAction(&action, true);
}

// ---- Sight --------------------------------------------------------------------------------------

bool Neighbor::CanSeeTuk(const Neighbor* other) const {
  return other != nullptr && other->GetPerson() != nullptr && CanSeeObject(other->GetPerson());
}

// In a room other than 0, the object has to be on the person's current lot and in the same room,
// since room numbers are compared together with the lot. A person in room 0 skips both tests and
// is limited by distance alone.
bool Neighbor::CanSeeObject(const cXObject* object) const {
  auto* person = dynamic_cast<cXPerson*>(m_person);
  if (person == nullptr || object == nullptr) return false;
  const int room = person->GetRoom();
  if (room != 0) {
    AbstractLot* lot = person->GetCurrentLot();
    if (lot == nullptr || object->GetData(kKnowObjectLotData) != lot->GetLotID()) return false;
    if (object->GetRoom() != room) return false;
  }
  // Squared values are compared, which avoids a root: the limit is 9216, the square of 96 units or
  // 6 tiles, and an object at exactly that distance is still seen.
  return person->GetLocation().SquareDist(object->GetLocation()) <= kKnowSightSquared;
}

bool Neighbor::IsInSameRoomWithAChild() const {
  auto* person = dynamic_cast<cXPerson*>(m_person);
  AbstractLot* lot = person != nullptr ? person->GetCurrentLot() : nullptr;
  if (lot == nullptr) return false;
  // Goes through the people on the current lot only. The person itself is skipped, so a child
  // alone in a room gets false, and objects without a neighbor record are ignored.
  for (cXObject* other : lot->GetTuks()) {
    if (other == person || other->GetRoom() != person->GetRoom()) continue;
    const Neighbor* record = other->GetNeighbor();
    if (record != nullptr && record->IsChildOrBelow()) return true;
  }
  return false;
}

void Neighbor::OnStartSwimming() {
  KnowNotify(m_wishes.get(), kKnowNoticeSwimming, 0);
  if (Simulation::Events::EventManager* events = GetEventManager())
    events->Notify(kKnowEventSwimming, 0, m_person);
}

// ---- Drinking alone at a rabbit hole ------------------------------------------------------------

namespace {

// Person data: the rabbit hole the person is in.
constexpr int kBarRabbitHole = 80;
// Traits: never socialises at the bar; friendly; flirty.
constexpr uint32_t kBarLonerTrait = 0x1100001D;
constexpr uint32_t kBarFriendlyTrait = 0x1100002B;
constexpr uint32_t kBarFlirtyTrait = 0x1100000C;
// Chances of meeting a stranger: the base and what each trait adds.
constexpr float kBarStrangerChance = 0.1f;
constexpr float kBarStrangerTraitBonus = 0.5f;
constexpr float kBarFlirtChance = 0.1f;
constexpr float kBarFriendlyChance = 0.15f;
// The liking a meeting adds: a random amount in this range.
constexpr float kBarLikingLow = 25.0f;
constexpr float kBarLikingHigh = 40.0f;

// Gives 0 for a record without a live object, so the personId reported by
// SocializeWhileDrinkingAlone can be 0 even though a meeting took place.
short BarObjectID(const Neighbor* record) {
  const cXObject* person = record->GetPerson();
  return person != nullptr ? person->GetObjectID() : short{0};
}

}  // namespace

// Known people come before strangers: with one present, a random one gains liking and result is 1.
// Otherwise a stranger may be met, ending in 2 for flirting, 3 for a friendly turn, or 0 for
// neither. With 0, personId may still have been set by that meeting; when nobody is met it is left
// untouched.
void Neighbor::SocializeWhileDrinkingAlone(short& result, short& personId) {
  result = 0;
  if (HasTrait(kBarLonerTrait)) return;
  Simulation::Socializing::RelationshipManager* relations = GetRelationshipManager();
  if (relations == nullptr || m_person == nullptr) return;
  std::vector<Neighbor*> there;
  LotsLayout::GetInstance()->GetTuksInRabbitHole(m_person->GetLocationVec(),
                                                 m_personData[kBarRabbitHole], there);
  std::vector<Neighbor*> known;
  std::vector<Neighbor*> strangers;
  for (Neighbor* other : there) {
    // The loner trait works both ways: its owner meets nobody, and nobody meets its owner.
    if (other == this || other->HasTrait(kBarLonerTrait)) continue;
    const Simulation::Socializing::Relationship* met =
        relations->GetRelationship(other, this, false);
    // A relationship that exists but is still at the strangers stage is sorted with the strangers,
    // just like a missing one.
    if (met != nullptr && !met->GetLTR()->AreStrangers()) {
      known.push_back(other);
    } else {
      strangers.push_back(other);
    }
  }
  if (!known.empty()) {
    Neighbor* friendOfOld = known[static_cast<size_t>(clib::rand()) % known.size()];
    relations->GetRelationship(this, friendOfOld, true)
        ->GetLTR()
        ->UpdateLiking(Simulation::RandomUtil::GetFloat(kBarLikingLow, kBarLikingHigh));
    result = 1;
    personId = BarObjectID(friendOfOld);
    return;
  }
  if (strangers.empty()) return;
  // The base of 0.1 becomes 0.6 with one of the two traits. With both it would be 1.1, which is
  // why it is capped at 1.0 before the roll.
  float chance = kBarStrangerChance;
  if (HasTrait(kBarFriendlyTrait)) chance += kBarStrangerTraitBonus;
  if (HasTrait(kBarFlirtyTrait)) chance += kBarStrangerTraitBonus;
  if (!Simulation::RandomUtil::RandomChance01(std::min(chance, 1.0f))) return;
  Neighbor* stranger = strangers[static_cast<size_t>(clib::rand()) % strangers.size()];
  Simulation::Socializing::Relationship* met = relations->GetRelationship(this, stranger, true);
  // The acquaintance and the liking come before the romance and friendly rolls, so they remain
  // even when both of those fail and result stays 0.
  met->MakeAcquaintances();
  met->GetLTR()->UpdateLiking(Simulation::RandomUtil::GetFloat(kBarLikingLow, kBarLikingHigh));
  personId = BarObjectID(stranger);
  // Flirting needs both sides without a partner, romance possible between them, and this person's
  // gender preference to agree. If any of these fails the chance is 0, whatever the traits.
  const bool romance = GetPartnerGUID() == 0 && stranger->GetPartnerGUID() == 0 &&
                       CanHaveRomanceWith(stranger) && CheckAutonomousGenderPreference(stranger);
  const float flirt = !romance ? 0.0f : HasTrait(kBarFlirtyTrait) ? 1.0f : kBarFlirtChance;
  // The short-term context moves to the top of the desired context (nowhere without its row).
  auto moveTowards = [&](Simulation::Socializing::STC::Names desired) {
    Simulation::Socializing::Commodity::Names commodity = Simulation::Socializing::Commodity::kNone;
    const float delta = met->GetSTC()->GetDeltaForDesiredSTC(this, desired, commodity);
    // The commodity starts as kNone and is filled in by the call above. If it is still kNone there
    // is nothing to move, yet the caller's result is set all the same.
    if (commodity != Simulation::Socializing::Commodity::kNone)
      met->UpdateSTCFromOutsideConversation(this, stranger, commodity, delta);
  };
  if (Simulation::RandomUtil::RandomChance01(flirt)) {
    moveTowards(Simulation::Socializing::STC::kFlirty);
    result = 2;
    return;
  }
  // Rolled only after flirting failed. Without either trait but with romance possible, that gives
  // 10 percent flirting, 15 percent of the remaining 90, or 13.5, friendly, and 76.5 neither.
  const float friendly = HasTrait(kBarFriendlyTrait) ? 1.0f : kBarFriendlyChance;
  if (Simulation::RandomUtil::RandomChance01(friendly)) {
    moveTowards(Simulation::Socializing::STC::kFriendly);
    result = 3;
  }
}

// Looks at the furniture on the lot where the person is now, which need not be its home, and not
// at its inventory. One object of the group is enough; without a live person or a current lot the
// answer is false.
bool Neighbor::PossessObjectCategory(short group) const {
  auto* person = dynamic_cast<cXPerson*>(m_person);
  const AbstractLot* lot = person != nullptr ? person->GetCurrentLot() : nullptr;
  return lot != nullptr && lot->GetCountOfFurnitureObjectsFromGroup(group) > 0;
}
