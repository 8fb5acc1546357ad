/*
 * Small animation indices become animation references here, mostly through the shared tables at
 * sTables, which InitSkillLookup builds and fills and DestroySkillLookup frees. A person's
 * standard lookup picks tables by kind and sex, the misc, stock and global lookups share
 * LookupOrReport, and an object's lookup reads its selector's tables or a social animation set. A
 * reference with id 0 means none. A miss is latched on the person through ReportMissingAnimation,
 * except in the standard and passive influence lookups.
 */
#include "game/simulator/persons/cXPersonAnimRefs.h"

#include "engine/resource/EResourceManager.h"
#include "engine/resource/ESocialAnimationSetManager.h"
#include "game/simulator/objects/AnimTable.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

struct TableResource {
  int table;
  short resource;
};
// Get does not check its index, so each table number must stay below kNumTables.
constexpr TableResource kLoadedTables[] = {{0, 150}, {1, 152}, {2, 153}, {3, 151},
                                           {4, 170}, {7, 130}, {10, 157}, {13, 156}};
// The social table of an object's selector.
constexpr int kSocialAnimTable = 5;

// None also stands for tables not yet initialised, so callers need only test the id.
AnimRef TableEntry(int table, int index) {
  GlobalSkillTables* tables = GlobalSkillTables::sTables;
  if (tables == nullptr || tables->Get(table) == nullptr) return AnimRef();
  return tables->Get(table)->GetEntry(index);
}

int LookupOrReport(cXPerson* person, int table, int index, const char* kind, AnimRef& out) {
  out = TableEntry(table, index);
  if (out.id != 0) return 1;
  // With no person to latch the error on, a miss still returns 1, so such a caller has to look at
  // out.id.
  if (person == nullptr) return 1;
  ReportMissingAnimation(person, kind, index);
  return -1;
}

}  // namespace

GlobalSkillTables* GlobalSkillTables::sTables = nullptr;
AnimRef GlobalSkillTables::sHackedAnimRef;

GlobalSkillTables::GlobalSkillTables() {
  for (AnimTable*& table : m_tables) table = AnimTable::CreateInstance();
}

GlobalSkillTables::~GlobalSkillTables() {
  for (AnimTable*& table : m_tables) {
    AnimTable::DestroyInstance(table);
    table = nullptr;
  }
}

void GlobalSkillTables::Replace(int table, AnimTable* replacement) {
  // The old table goes first, so the replacement must not be the one already held in that slot.
  AnimTable::DestroyInstance(m_tables[table]);
  m_tables[table] = replacement;
}

void InitSkillLookup() {
  // Frees the tables of an earlier call, which the assignment below would otherwise leak.
  DestroySkillLookup();
  GlobalSkillTables::sTables = new GlobalSkillTables;
  for (const TableResource& t : kLoadedTables)
    GlobalSkillTables::sTables->Get(t.table)->Load(ObjectFolder::GetGlobNamespaceID(), t.resource);
}

void DestroySkillLookup() {
  delete GlobalSkillTables::sTables;
  // Null makes a second call harmless and lets TableEntry answer none from here on.
  GlobalSkillTables::sTables = nullptr;
}

int GetStdAnimRef(cXPerson* person, int index, AnimRef& out) {
  out = AnimRef();
  const int type = person->GetTukType();
  // A child does not fall back on the adults' table; a miss returns 1 with out none.
  if (type == Neighbor::kChild) {
    out = TableEntry(GlobalSkillTables::kStdChild, index);
    return 1;
  }
  // There is no return here, so an elder's miss goes on to the tables below. With 104 at index 3
  // for elders, 101 at 1 for males and 200 at 2 for adults, a male elder gets 104, 101 and 200 for
  // indices 3, 1 and 2.
  if (type == Neighbor::kElder) out = TableEntry(GlobalSkillTables::kStdElder, index);
  if (type == Neighbor::kTukBuddy) {
    out = TableEntry(GlobalSkillTables::kStdTukBuddy, index);
    if (out.id == 0) {
      GlobalSkillTables::sHackedAnimRef.id = EResourceManager::CalcId("O_MAGICGNOME_IDLE", true);
      out = GlobalSkillTables::sHackedAnimRef;
    }
    return 1;
  }
  if (type == Neighbor::kBaby) return 1;
  // One pass through the sex's table and then the adults': a reference missing from both stays
  // none.
  if (out.id == 0)
    out = TableEntry(person->IsFemale() ? GlobalSkillTables::kStdFemale
                                        : GlobalSkillTables::kStdMale,
                     index);
  if (out.id == 0) out = TableEntry(GlobalSkillTables::kStdAdult, index);
  return 1;
}

int GetMiscSkillTableForType(int tukType) {
  // Numbers other than 0, 1 and 6, even one out of range such as 40, take kMiscOther, so the
  // result is a valid index for Get.
  switch (tukType) {
    case 0: return GlobalSkillTables::kMiscBaby;
    case 1: return GlobalSkillTables::kMiscChild;
    case 6: return GlobalSkillTables::kMiscTukBuddy;
    default: return GlobalSkillTables::kMiscOther;
  }
}

int GetMiscAnimRef(cXPerson* person, int index, AnimRef& out) {
  const int table = person != nullptr ? GetMiscSkillTableForType(person->GetTukType())
                                      : GlobalSkillTables::kMiscOther;
  return LookupOrReport(person, table, index, "misc", out);
}

int GetPersonStockAnimRef(cXPerson* person, int index, AnimRef& out) {
  return LookupOrReport(person, GlobalSkillTables::kPersonStock, index, "pers", out);
}

int GetGlobalAnimRef(cXPerson* person, int index, AnimRef& out) {
  return LookupOrReport(person, GlobalSkillTables::kGlobal, index, "glob", out);
}

// The first match wins. On false, out keeps what it held, so the caller clears it beforehand.
bool FindSocialAnim(const ERSocialAnimationSet& set, int key, AnimRef& out) {
  const TArray<AnimSetIndex>& entries = set.GetEntries();
  for (int i = 0; i < entries.GetSize(); ++i)
    if (entries[i].index == (key & 0xFF)) {
      out = entries[i].anim;
      return true;
    }
  return false;
}

int GetObjectAnimRef(cXObject* obj, cXPerson* person, int index, bool social, AnimRef& out) {
  out = AnimRef();
  ObjSelector* selector = obj->GetSelector();
  const int type = person != nullptr ? person->GetTukType() : Neighbor::kAdult;
  if (social && person != nullptr && person->GetCurrentInteractionStackObject() == obj) {
    cXObject* partner = person->GetCurrentAction().GetIconObject();
    AnimTable* table = selector != nullptr ? selector->GetAnimTable(kSocialAnimTable) : nullptr;
    const AnimRef setRef = table != nullptr ? table->GetEntry(index) : AnimRef();
    // The entry names a social animation set, held (not referenced again) while it is loaded.
    const ERSocialAnimationSet* set =
        setRef.id != 0
            ? dynamic_cast<const ERSocialAnimationSet*>(g_socialanimationsetman.GetRef(setRef.id))
            : nullptr;
    // Failing here returns -1 without a look at the object's own tables, whereas a loaded set that
    // lacks the pair's key goes on to them.
    if (partner == nullptr || !partner->IsPerson() || set == nullptr || setRef.id == 0) {
      ReportMissingAnimation(obj, person, table, index);
      return -1;
    }
    // The order of the kinds matters: an adult (4) with a child (1) gives 4 * 8 + 1 = 33, a child
    // with an adult 12.
    const int key = SocialAnimKey(type, static_cast<cXPerson*>(partner)->GetTukType());
    if (FindSocialAnim(*set, key, out)) return 1;
  }
  const int tableIndex = ObjSelector::GetNewAnimTableIndex(type);
  AnimTable* table = selector != nullptr ? selector->GetAnimTable(tableIndex) : nullptr;
  if (table != nullptr) out = table->GetEntry(index);
  if (out.id == 0 && selector != nullptr) {
    AnimTable* semi = selector->GetSemiAnimTable(tableIndex);
    if (semi != nullptr) out = semi->GetEntry(index);
  }
  if (out.id != 0) return 1;
  ReportMissingAnimation(obj, person, table, index);
  return -1;
}

int GetObjectAnimRefPassiveInfluence(cXObject* obj, int index, AnimRef& out) {
  ObjSelector* selector = obj->GetSelector();
  // Only table 0 is read, with no semi table behind it, and a miss returns -1 without a report.
  AnimTable* table = selector != nullptr ? selector->GetAnimTable(0) : nullptr;
  out = table != nullptr ? table->GetEntry(index) : AnimRef();
  return out.id != 0 ? 1 : -1;
}

void ReportMissingAnimation(cXPerson* person, const char* kind, int index) {
  (void)kind, (void)index;
  if (person == nullptr) return;
  person->SetTreeError(cXPerson::kErrMissingAnimation);
  person->Error(cXPerson::kErrMissingAnimation);
}

void ReportMissingAnimation(cXObject* obj, cXPerson* person, AnimTable* table, int index) {
  (void)obj, (void)table;
  ReportMissingAnimation(person, "obj", index);
}
