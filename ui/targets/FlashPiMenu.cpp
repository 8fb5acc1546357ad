/*
 * Builds the interaction pie menu from a list of objects and passes the player's pick to the
 * interactor. A build collects each object's interactions, sorts them by the separators in their
 * names and writes them into the arbiter's menu as nested AddMenu and CompleteMenu pairs. The
 * direct-control record is shared state: a direct build sets it, header and lock decisions read
 * it, and a pick or a reset clears it.
 */
#include "ui/targets/FlashPiMenu.h"

#include <memory>

#include "engine/graphics/ERShader.h"
#include "engine/resource/EResourceManager.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/Interactor.h"
#include "game/interactor/DirectInteractor.h"
#include "game/interactor/InteractorManager.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/ETuksCam.h"
#include "ui/core/MenuIcons.h"
#include "ui/core/UIAUDIO.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/PieMenu.h"

namespace {

using InteractorModule::InteractorManager;

constexpr unsigned short kPieMenuSeparator = '/';
// The rows counted before a compact build gives up on showing everything.
constexpr int kCompactRowLimit = 2;
// One more than kCompactRowLimit, which is just enough to tell that the limit is passed. Raising
// the limit means raising this too.
constexpr int kRowCountStop = 3;

std::shared_ptr<UI::PieMenu> FlashPieMenuScreen() {
  InGameTarget* arbiter = _gd.GetInGameTarget();
  return arbiter != nullptr ? arbiter->GetPieMenu() : nullptr;
}

// The first separator of the name searched from its second character; npos when there is none.
uint32_t FlashFirstSeparator(const BString2& name) {
  // Searching from index 1 makes a leading separator part of the label: "/Read" gives npos, while
  // "Cook/Stew" gives 4. The length test keeps the search start inside the name.
  return name.length() > 1 ? name.find(kPieMenuSeparator, 1) : BString2::npos;
}

// The custom icon of an interaction (0 when it shows none).
uint32_t FlashActionIcon(const Interaction* interaction) {
  return GetShaderForAction(interaction, nullptr);
}

void FlashPlaySound(const char* name) {
  if (UIAUDIO* audio = UIAUDIO::Existing()) audio->PlaySound(EResourceManager::CalcId(name, true));
}

// The top-level rows a list takes: a plain name one row, a group one row the first time it is met
// (two groups are remembered; later ones count each time). Counting stops at three.
int FlashCountRows(InteractionList& list) {
  // One or two entries can never take more than two rows, so the exact count is not needed: two
  // entries of one group return 2 here and still fit the limit.
  if (list.size() <= 2) return list.size();
  int rows = 0;
  // Two slots are enough, because a third distinct group brings the count to three and ends the
  // loop. "Eat", "Cook/Snack", "Cook/Stew" count 1, 2 and then nothing for the known group, so the
  // result is 2.
  BString2 groups[2];
  int remembered = 0;
  for (InteractionList::iterator it = list.begin(); it != list.end() && rows < kRowCountStop;
       it++) {
    const BString2& name = it->GetName(false);
    const uint32_t t = FlashFirstSeparator(name);
    if (t == BString2::npos) {
      ++rows;
      continue;
    }
    const BString2 group = name.substr(0, t);
    bool known = false;
    for (int g = 0; g < remembered; ++g) known = known || groups[g] == group;
    if (known) continue;
    ++rows;
    if (remembered < 2) groups[remembered++] = group;
  }
  return rows;
}

}  // namespace

bool FlashPiMenu::CreateObjectMenuFromObjList(TNodeList<cXObject*>& objects) {
  std::shared_ptr<UI::PieMenu> menu = FlashPieMenuScreen();
  if (_globals.GetSelectedPerson() == nullptr || menu == nullptr) return false;
  // Counts the list as given, before the loop skips anything. With two objects of which one is
  // skipped, the other still gets a header.
  const bool only = objects.GetCount() == 1;
  for (ENodeList::Position p = objects.Head(); p != nullptr; p = objects.Next(p)) {
    cXObject* object = TNodeList<cXObject*>::GetData(p);
    if (object == nullptr || object->GetSelector() == nullptr) continue;
    const ObjDefinition* def = object->GetDef();
    // An object already in the menu is passed over, so repeated builds or duplicates in the list
    // don't add its entries twice.
    if (def == nullptr || menu->IsObjectInMenu(object)) continue;
    if (ObjDefFields::Word(*def, ObjDefFields::kInteractionLeader) > 0 && !object->IsPerson())
      continue;
    AddObjectInteractionsToMenu(object, only, false);
  }
  return menu->ShowMenu(false);
}

bool FlashPiMenu::DirectControlCreateObjectMenuFromObjList(TNodeList<cXObject*>& objects,
                                                           bool compact, bool second, bool show) {
  std::shared_ptr<UI::PieMenu> menu = FlashPieMenuScreen();
  if (_globals.GetSelectedPerson() == nullptr || objects.IsEmpty() || menu == nullptr) return false;
  // Must be set before the interactions are added, since AddObjectInteractionsToMenu reads it to
  // leave out the header.
  m_directControl.directControl = true;
  const bool only = objects.GetCount() == 1;
  // While a full menu is locked and several objects are offered, the remembered object stays and
  // nothing is added; the menu is only shown again. A list with a single object always rebuilds.
  const bool keepLocked = objects.GetCount() > 1 && m_directControl.object != nullptr &&
                          m_directControl.expandedMenuLocked;
  if (!keepLocked) {
    cXObject* object = TNodeList<cXObject*>::GetData(objects.Head());
    if (object != nullptr) {
      m_directControl.expandedMenuLocked = !compact && !second;
      m_directControl.object = object;
      // Stored before the call below, which sets it back to false when all rows fit.
      m_directControl.compact = compact;
      AddObjectInteractionsToMenu(object, only, compact);
    }
  }
  return menu->ShowMenu(show);
}

void FlashPiMenu::AddObjectInteractionsToMenu(cXObject* object, bool only, bool compact) {
  std::shared_ptr<UI::PieMenu> menu = FlashPieMenuScreen();
  if (menu == nullptr) return;
  InteractionList list;
  _globals.CollectInteractionsForObject(object, list, MAX_INTERACTIONS);
  const int rows = FlashCountRows(list);
  // A compact request with three or more rows collects again with a limit of one and turns on the
  // "more" slot. Any other build keeps the full list and clears the compact mark.
  if (compact && rows > kCompactRowLimit) {
    list.clear();
    _globals.CollectInteractionsForObject(object, list, 1);
    menu->Set2LineMoreEnable(true);
  } else {
    menu->Set2LineMoreEnable(false);
    m_directControl.compact = false;
  }
  if (list.size() == 0) return;
  ERShader* shader = nullptr;
  const uint32_t icon = GetShaderForObject(object, &shader);
  // The directControl mark outlives its build, so headers stay off until the record is initialised
  // again.
  const bool header = !only && !m_directControl.directControl;
  if (header) {
    BString2 name;
    if (const unsigned short* text = GetObjectMenuName(object)) name = text;
    menu->AddMenu(object, name, icon, shader, false);
  }
  // The reference from GetShaderForObject is dropped only after AddMenu has received the shader,
  // and also when no header was made.
  if (shader != nullptr) shader->DelRef();
  CreateInteractionMenu(object, list);
  if (header) menu->CompleteMenu();
}

bool FlashPiMenu::CreateInteractionMenu(cXObject* object, InteractionList& list) {
  std::shared_ptr<UI::PieMenu> menu = FlashPieMenuScreen();
  if (menu == nullptr) return false;
  // Each round places the block of the first remaining interaction. That head always leaves the
  // list, either as a member or through its second-level group, so the loop ends.
  while (list.size() > 0) {
    Interaction* head = list.begin();
    // A copy, because the group name is still compared after the head itself has been removed from
    // the list.
    const BString2 headName = head->GetName(false);
    const uint32_t headSep = FlashFirstSeparator(headName);
    const BString2 group = headSep != BString2::npos ? headName.substr(0, headSep) : headName;
    if (headSep != BString2::npos)
      menu->AddMenu(object, group, FlashActionIcon(head), nullptr, false);
    InteractionList::iterator it = list.begin();
    while (it != list.end()) {
      Interaction* m = it;
      const BString2 name = m->GetName(false);
      const uint32_t t = FlashFirstSeparator(name);
      const uint32_t r = t != BString2::npos ? name.find(kPieMenuSeparator, t + 1) : BString2::npos;
      if (t != BString2::npos && r != BString2::npos && name.substr(0, t) == group) {
        // A second-level group: every entry of the same first and second level, then the walk
        // starts again.
        const BString2 levels = name.substr(0, r + 1);
        // For "Cook/Dinner/Lobster" t is 4 and r is 11, so levels is "Cook/Dinner/", this label is
        // "Dinner" and the entry below is "Lobster".
        menu->AddMenu(m->GetIconObject(), name.substr(t + 1, r - t - 1), FlashActionIcon(m),
                      nullptr, false);
        InteractionList::iterator e = list.begin();
        while (e != list.end()) {
          Interaction* entry = e;
          // Steps on before the entry is removed, so the iterator never stands on a removed node.
          e++;
          const BString2 entryName = entry->GetName(false);
          const uint32_t et = FlashFirstSeparator(entryName);
          const uint32_t er =
              et != BString2::npos ? entryName.find(kPieMenuSeparator, et + 1) : BString2::npos;
          if (er == BString2::npos || entryName.substr(0, er + 1) != levels) continue;
          menu->AddMenuItem(object, entry, entryName.substr(er + 1), FlashActionIcon(entry),
                            nullptr, entry->GetDisabled(), false);
          list.remove(InteractionList::iterator(entry));
        }
        menu->CompleteMenu();
        // The inner walk may have removed the node that it stood on, so the outer walk starts
        // again from the head.
        it = list.begin();
        continue;
      }
      // With a plain head, every name without a separator belongs to the block. With head
      // "Cook/Snack", a name belongs when its separator is also at 4 and the text before it is
      // "Cook".
      const bool member = t == headSep && (headSep == BString2::npos || name.substr(0, t) == group);
      it++;
      if (!member) continue;
      const BString2 label = headSep == BString2::npos ? name : name.substr(t + 1);
      if (!label.empty())
        menu->AddMenuItem(object, m, label, FlashActionIcon(m), nullptr, m->GetDisabled(), false);
      // Done even for an empty label such as that of "Cook/", otherwise the entry would stay and
      // the outer loop would not end.
      list.remove(InteractionList::iterator(m));
    }
    if (headSep != BString2::npos) menu->CompleteMenu();
  }
  return true;
}

bool FlashPiMenu::ChooseAction(cXObject* object, Interaction* interaction, bool close) {
  // Clears the direct-control record on every path, refused picks included.
  m_directControl.Init();
  if (object == nullptr) {
    m_closing = true;
    Die();
    return true;
  }
  // Returns before the sound and the closing step, so a disabled pick is silent and leaves the
  // cycle open even when close is set.
  if (interaction == nullptr || interaction->GetDisabled()) return false;
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return false;
  bool accepted = false;
  // The person or the target may have left the world since the menu was built, so both are checked
  // before the interactor sees the interaction. A failure here, or no interactor, ends in the
  // "UI_OUT_OF_BOUNDS" sound.
  if (objects->IsValidObject(interaction->GetPerson()) &&
      objects->IsValidObject(interaction->GetStackObject())) {
    InteractorManager& manager = InteractorManager::GetSingleton();
    if (InteractorModule::Interactor* interactor =
            manager.GetPlayerInteractor(0, InteractorModule::kInteractorNone))
      accepted = interactor->ChooseAction(interaction);
  }
  FlashPlaySound(accepted ? "UI_SELECT" : "UI_OUT_OF_BOUNDS");
  if (close) {
    // Die does nothing unless this flag is set first.
    m_closing = true;
    Die();
  }
  return accepted;
}

void FlashPiMenu::Die() {
  if (!m_closing) return;
  cXPerson* person = _globals.GetSelectedPerson();
  // The camera state is reset only for a selected person outside a vehicle; the closing flag is
  // cleared in either case.
  if (person != nullptr && !person->IsInVehicle()) {
    if (ETuksCam* camera = _gd.GetPlayerCamera()) camera->SetState(0);
  }
  m_closing = false;
}

void FlashPiMenu::SwitchToExpandedMenu() {
  InteractorManager& manager = InteractorManager::GetSingleton();
  if (!manager.IsInitialized() ||
      manager.GetPlayerInteractorType(0) != InteractorModule::kDirectInteractor)
    return;
  // Hands over the object remembered by the last direct build, so this has to run before
  // ChooseAction or a reset clears it.
  if (auto* direct = dynamic_cast<InteractorModule::DirectInteractor*>(
          manager.GetPlayerInteractor(0, InteractorModule::kDirectInteractor)))
    direct->SetExpandedMenuITuk(m_directControl.object);
}
