/*
 * Decides whether a person may use an object's interactions and collects those on offer into a
 * menu. A tester holds the person and the object's interaction leader; a menu walks the object's
 * tree table in order, wraps each entry in a temporary interaction and tests it. The test first
 * applies plain rules such as fire and age, then runs the object's trees on the person, who hands
 * back a menu state through a data field. Static pointers link the running menu to the check
 * trees, which may append items of their own.
 */
#include "game/simulator/persons/ObjTestTuk.h"

#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/InfluenceMap.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/vm/TreeTuk.h"

// These pointers borrow the running menu and are shared by all testers. sMenuBuilder is the
// switch: with it null the menu counts as closed, whatever the other two still point at.
ObjTestTuk* ObjTestTuk::sMenuBuilder = nullptr;
InteractionList* ObjTestTuk::sMenu = nullptr;
Interaction* ObjTestTuk::sInteraction = nullptr;

namespace {

constexpr int kTestDataIdleCountdown = 25;

// The age group 0 (baby) to 5 (elder) of the person's record; -1 without one.
int TestAgeGroup(cXObject* person) {
  Neighbor* record = person->GetNeighbor();
  if (record == nullptr) return -1;
  const uint32_t type = record->GetAgeType();
  // The age type must be exactly one bit: 1 gives group 0 and 32 gives group 5. A value with no
  // bit or several matches nothing and ends as -1, which TestAvailableToAge refuses.
  for (int group = 0; group <= 5; ++group)
    if (type == 1u << group) return group;
  return -1;
}

bool TestAvailableToAge(const ITreeTableEntry& entry, int group) {
  switch (group) {
    case 0:
      return entry.GetAvailableToBabies();
    case 1:
      return entry.GetAvailableToChildren();
    case 2:
      return entry.GetAvailableToTeens();
    case 3:
      // Young adults are also offered whatever adults may use, so an entry needs no young-adult
      // mark of its own to reach them.
      return entry.GetAvailableToYoungAdults() || entry.GetAvailableToAdults();
    case 4:
      return entry.GetAvailableToAdults();
    case 5:
      return entry.GetAvailableToElders();
    default:
      return false;
  }
}

}  // namespace

ObjTestTuk::ObjTestTuk(cXObject* person, cXObject* stackObject) : m_person(person) {
  SetStackObject(stackObject);
}

ObjTestTuk::~ObjTestTuk() {
  // The owner is set by the first RunTree, so a tester that ran no tree writes nothing back. The
  // person must still exist at this point.
  if (m_tempsOwner != nullptr)
    for (int i = 0; i < 8; ++i) m_tempsOwner->SetTemp(i, m_savedTemps[i]);
}

void ObjTestTuk::SetStackObject(cXObject* object) {
  m_stackObject = object != nullptr ? object->GetInteractionLeader() : nullptr;
}

bool ObjTestTuk::IsSelectedPerson() const {
  cSimulator* simulator = GetSimulator();
  return m_person != nullptr && simulator != nullptr &&
         simulator->GetGlobal(cSimulator::kSelectedPerson) == m_person->GetObjectID();
}

bool ObjTestTuk::RunTree(short treeID, short* args, int argCount) {
  // Only the first tree triggers the save. Later trees of the same tester therefore see the temps
  // left by earlier ones, while the destructor still restores the values from before them all.
  if (m_tempsOwner == nullptr) {
    m_tempsOwner = m_person;
    for (int i = 0; i < 8; ++i) m_savedTemps[i] = m_person->GetTemp(i);
  }
  return m_person->RunCheckTree(m_stackObject->GetBehavior(), m_stackObject->GetObjectID(), treeID,
                                args, argCount);
}

void ObjTestTuk::SetupInteractionColors(Interaction* interaction, short menuState) {
  // Both flags are assigned, not merely raised, so state 0 also clears what an earlier test left
  // on the interaction.
  interaction->SetHidden(menuState == kMenuHidden);
  interaction->SetDisabled(menuState == kMenuDisabled);
  uint32_t color = 0;
  switch (menuState) {
    case kMenuDisabled:
      color = 4;
      break;
    case kMenuColor1:
      color = 1;
      break;
    case kMenuColor2:
      color = 2;
      break;
    case kMenuColor3:
      color = 3;
      break;
    default:
      break;
  }
  interaction->SetTextColor(static_cast<Interaction::tColor>(color));
}

void ObjTestTuk::TestInteraction(Interaction* interaction, bool autonomous, bool runPrefix,
                                 bool runCheck, TTabScratchEntry** scratch) {
  (void)scratch;
  // Starts as refused but tested, so the early return below leaves a definite answer when the
  // entry, the object or the person is null.
  interaction->SetAvailable(false);
  interaction->SetChecked(true);
  cXObject* object = interaction->GetStackObject();
  const ITreeTableEntry* entry = interaction->GetEntry();
  if (entry == nullptr || object == nullptr || m_person == nullptr) return;
  if (entry->GetIgnorePrefixTree()) runPrefix = false;
  // The field is the trees' return channel. Without this reset, the state written for one entry
  // would hide or colour the next one in the menu.
  m_person->SetData(kMenuStateField, 0);

  bool available = object->IsInitDone() && m_person->IsInitDone();
  // A person carrying a baby may use only what can be used with a baby in arms.
  GameFlowService* flow = GetGameFlowService();
  if (available && flow->HaveInteractionWithBabyInArms(m_person, object) &&
      !flow->IsInteractionValidWithBabyInArms(m_person, object))
    available = false;
  if (available && object->IsBurning() && !object->IsPerson()) available = false;
  if (available) {
    cXObject* container = object->GetContainer();
    if (container != nullptr && container->IsBurning()) available = false;
  }
  // A burning person skips the countdown test below, since the two are branches of one choice: an
  // entry with the right ad stays open even to an autonomous test.
  if (available && m_person->IsBurning()) {
    // A burning person may only do what answers motive 12, and nothing with a baby.
    available = !object->IsBaby() && entry->ContainsAd(kBurningMotiveAd);
  } else if (available && autonomous && object->GetData(kTestDataIdleCountdown) > 0) {
    available = false;
  }
  if (available && !TestAvailableToAge(*entry, TestAgeGroup(m_person))) available = false;
  if (available && !IsSelectedPerson() && entry->GetManualOnly()) available = false;

  if (available) {
    // Tree ID 0 stands for no tree. With neither a check nor a prefix tree, the plain rules alone
    // decide.
    const short check = runCheck ? entry->GetCheckTreeID() : 0;
    ITreeTable* table = object->GetTreeTab();
    const short prefix = runPrefix && table != nullptr ? table->GetPrefixCheckTreeID() : 0;
    if (check != 0 || prefix != 0) {
      // The trees receive 1 or 0 for autonomous in the first argument and for a join in the
      // second; the other two are 0.
      short args[4] = {static_cast<short>(autonomous ? 1 : 0),
                       static_cast<short>(interaction->IsJoin() ? 1 : 0), 0, 0};
      bool verdict = true;
      if (prefix != 0) verdict = RunTree(prefix, args, 4);
      // A failed prefix tree settles the matter, and the check tree does not run.
      if (verdict && check != 0) verdict = RunTree(check, args, 4);
      available = verdict;
    }
    // The override beats the trees' verdict and their menu state, but not the plain rules: it is
    // reached only if those passed.
    if (interaction->GetDebugOverride()) {
      available = true;
      m_person->SetData(kMenuStateField, 0);
    }
  }
  const short state = m_person->GetData(kMenuStateField);
  if (IsSelectedPerson() && state == kMenuDisabled) interaction->SetDisabled(true);
  interaction->SetAvailable(available);
  // Without runCheck the hidden flag and the colour stay as the caller had them.
  if (runCheck) SetupInteractionColors(interaction, state);
}

int ObjTestTuk::RunMenuCheckTree(InteractionList& list, Interaction& interaction) {
  sInteraction = &interaction;
  const int before = list.size();
  // The prefix is off because AppendInteractionsForMenu has already run it once for the whole
  // table.
  TestInteraction(&interaction, false, false, true);
  // An unchanged size means the check tree added no items; if it did, they replace the interaction
  // itself. A disabled interaction is listed even when its test failed, so that it can be shown
  // greyed, whereas an available one must also not be hidden.
  if (list.size() == before &&
      (interaction.GetDisabled() || (interaction.GetAvailable() && !interaction.GetHidden())))
    list.push_back(interaction);
  return list.size() - before;
}

void ObjTestTuk::AppendInteractionsForMenu(InteractionList& list, int maxItems, bool nearOnly) {
  if (m_stackObject == nullptr || m_person == nullptr) return;
  // A part other than the lead of a multi-tile object offers nothing: the stack object is already
  // the group's interaction leader, so this is a part whose group has no leader to hand over to.
  if (!m_stackObject->IsInteractionLeader()) return;
  ITreeTable* table = m_stackObject->GetTreeTab();
  if (table == nullptr) return;
  bool prefixFailed = false;
  const short prefix = table->GetPrefixCheckTreeID();
  // Runs before the menu is opened below, so action strings made by the prefix tree add no items
  // here. A failure does not end the menu, as entries that ignore the prefix are still tested.
  if (prefix != 0) prefixFailed = !RunTree(prefix, nullptr, 0);
  sMenuBuilder = this;
  sMenu = &list;
  // Another person whose current action can be joined offers the join first.
  auto* other = dynamic_cast<cXPerson*>(m_stackObject);
  if (other != nullptr && other != m_person && maxItems > 0) {
    const Interaction& current = other->GetCurrentAction();
    const ITreeTableEntry* currentEntry = current.GetEntry();
    if (currentEntry != nullptr && currentEntry->GetCanJoin()) {
      Interaction join(m_person, current);
      // The join uses up part of the maximum, leaving fewer places for the table's entries.
      maxItems -= RunMenuCheckTree(list, join);
    }
  }
  // Near-only menus of the selected person, while the player has a tool in hand, keep to the
  // entries whose affected area the person stands in.
  GameFlowService* flow = GetGameFlowService();
  const cFixedWorld* world = GetFixedWorld();
  InfluenceMap* reach = world != nullptr ? world->GetInfluenceMap() : nullptr;
  // If any of these conditions fails, the menu is simply not filtered by distance.
  const bool nearFilter = nearOnly && reach != nullptr && flow != nullptr &&
                          flow->GetSelectedPerson() == m_person && flow->HasPlayerInteractor();
  int remaining = maxItems;
  const int entries = table->CountEntries();
  for (int n = 0; n < entries && remaining > 0; ++n) {
    // n is the position in display order, not the entry's index, so the interaction below is built
    // from GetIndex().
    ITreeTableEntry* entry = table->GetNthOrderedEntry(n);
    if (entry == nullptr) continue;
    if (prefixFailed && !entry->GetIgnorePrefixTree()) continue;
    if (entry->GetDebugOnly()) continue;
    if (nearFilter) {
      FTileRect area;
      reach->CalculateAffectedArea(m_stackObject, entry, area);
      if (!area.ContainsPt(m_person->GetLocation())) continue;
    }
    Interaction interaction(m_person, m_stackObject, entry->GetIndex(), 50);
    remaining -= RunMenuCheckTree(list, interaction);
  }
  // Closes the menu; from here on MakeNewMenuItem returns without touching the list.
  sMenuBuilder = nullptr;
}

bool ObjTestTuk::IsAllowedToMakeActionString() {
  return IsMenuInProgress() || TreeTuk::IsExecutingInMainTuk();
}

void ObjTestTuk::MakeNewMenuItem(const unsigned short* text, const short* args, StackElem* frame,
                                 short menuState, unsigned int shaderIcon, bool iconHidden) {
  if (!IsMenuInProgress()) return;
  // Works on a copy, so the interaction under test stays unchanged and one check tree can add
  // several items from it.
  Interaction item(*sInteraction);
  SetupInteractionColors(&item, menuState);
  BString2 name(text);
  item.SetName(name);
  item.SetStackVars(args);
  item.SetChecked(true);
  item.SetShaderIcon(shaderIcon);
  item.SetIconHidden(iconHidden);
  cXObject* person = item.GetPerson();
  cSimulator* simulator = GetSimulator();
  if (menuState == kMenuDisabled && person != nullptr && simulator != nullptr &&
      simulator->GetGlobal(cSimulator::kSelectedPerson) == person->GetObjectID())
    item.SetDisabled(true);
  if (frame != nullptr && frame->GetNumLocals() > 0)
    item.SetLocalVars(frame->GetLocals(), frame->GetNumLocals());
  // RunMenuCheckTree notices this growth of the list and then leaves out the interaction under
  // test.
  sMenu->push_back(item);
}
