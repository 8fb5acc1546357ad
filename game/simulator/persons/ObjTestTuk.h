// The menu tester: whether one person may do the interactions of one object. It runs each
// tree-table entry's check tree (and the table's prefix check tree) on the person as a check tree,
// with the object as stack object, and turns the verdict and the person's menu state (object data
// field 50) into the interaction's availability, visibility and colour. A menu collects the offered
// interactions, and while it does check trees may add items of their own through the action-string
// primitive. A tester lives for one test or one menu; it saves the person's temps before its first
// tree and puts them back when it goes.
//
// It works on the interaction records and so lives with them, above the behaviour machine; the
// primitives reach the menu through the primitive hooks.
// The person tested is held as its live object (a person is a cXObject).
#pragma once

#include "game/simulator/persons/Interaction.h"

class StackElem;
class TTabScratchEntry;
class cXObject;

class ObjTestTuk {
 public:
  // Menu states of data field 50.
  enum MenuState : short {
    kMenuNormal = 0,
    kMenuHidden = 1,
    kMenuDisabled = 2,
    kMenuColor1 = 3,
    kMenuColor2 = 4,
    kMenuColor3 = 5,
  };
  static constexpr int kMenuStateField = 50;
  // The commodity kind of motive 12, which a burning person's interactions must advertise.
  static constexpr int kBurningMotiveAd = 0x0100000C;

  ObjTestTuk(cXObject* person, cXObject* stackObject);
  ~ObjTestTuk();
  ObjTestTuk(const ObjTestTuk&) = delete;
  ObjTestTuk& operator=(const ObjTestTuk&) = delete;

  // The object tested is the interaction leader of the object given.
  void SetStackObject(cXObject* object);
  cXObject* GetStackObject() const { return m_stackObject; }

  // Sets the interaction's available, checked, disabled and colour flags.
  void TestInteraction(Interaction* interaction, bool autonomous, bool runPrefix, bool runCheck,
                       TTabScratchEntry** scratch = nullptr);
  // Appends the offered interactions of the object for the person, at most `maxItems` items.
  void AppendInteractionsForMenu(InteractionList& list, int maxItems, bool nearOnly);
  // Tests the interaction for a menu; the number of list entries it added.
  int RunMenuCheckTree(InteractionList& list, Interaction& interaction);

  // Adds a menu item while a menu is collected; nothing otherwise.
  static void MakeNewMenuItem(const unsigned short* text, const short* args, StackElem* frame,
                              short menuState, unsigned int shaderIcon, bool iconHidden);
  static bool IsMenuInProgress() {
    return sMenuBuilder != nullptr && sMenu != nullptr && sInteraction != nullptr;
  }
  static bool IsAllowedToMakeActionString();
  // Hidden exactly for 1, disabled exactly for 2, text colours 4, 1, 2, 3 for 2 to 5, else 0.
  static void SetupInteractionColors(Interaction* interaction, short menuState);

  static ObjTestTuk* sMenuBuilder;
  static InteractionList* sMenu;
  static Interaction* sInteraction;

 private:
  // Runs a tree of the object's behaviour on the person as a check tree, the temps saved first.
  bool RunTree(short treeID, short* args, int argCount);
  bool IsSelectedPerson() const;

  cXObject* m_person;
  cXObject* m_stackObject = nullptr;
  short m_savedTemps[8] = {};
  cXObject* m_tempsOwner = nullptr;
};
