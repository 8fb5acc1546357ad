// The player's pie-menu builder: turns the objects the player points at into the contents of the
// interaction pie menu and the player's pick back into an action for the selected Tuk. One exists
// per player (the player record makes it, GameData::GetPlayerPiMenu hands it out); it owns no
// screen: the pie menu screen is the in-game arbiter's (InGameTarget::GetPieMenu), and every
// operation does nothing (false) while there is no arbiter or no pie menu.
//
// An interaction's name places it in the menu, "/" separating the levels (searched from the second
// character on): "Name" is an entry at the object's level, "Group/Name" an entry in the sub-menu
// Group, "Group/Sub/Name" an entry in the sub-menu Sub of Group.
// The "more" slot hands the object of the last direct-control build to direct control, which
// shows its expanded menu (SwitchToExpandedMenu).
#pragma once

#include <cstdint>

#include "base/ENodeList.h"

class Interaction;
class InteractionList;
class cXObject;

class FlashPiMenu {
 public:
  // The most interactions collected for one object.
  static constexpr int MAX_INTERACTIONS = 10000;

  // The state of the last direct-control menu build.
  struct DirectControlData {
    DirectControlData() { Init(); }
    void Init() {
      object = nullptr;
      compact = false;
      expandedMenuLocked = false;
      directControl = false;
    }
    // The object whose menu the last direct-control build filled (not owned).
    cXObject* object;
    // The compact request of the last direct-control build.
    bool compact;
    // Set when the last direct-control build asked for neither the compact nor the second menu.
    bool expandedMenuLocked;
    // Set by every direct-control build: no object headers, the object's sub-menu left open.
    bool directControl;
  };

  FlashPiMenu() { InitDirectControlData(); }
  virtual ~FlashPiMenu() = default;
  virtual void Update() {}

  // Builds and shows the menu for the objects under the cursor: the result of showing it; false
  // without a selected Tuk, an arbiter or its pie menu.
  bool CreateObjectMenuFromObjList(TNodeList<cXObject*>& objects);
  // Builds the menu of the list's first object for the Tuk under direct control and shows it.
  bool DirectControlCreateObjectMenuFromObjList(TNodeList<cXObject*>& objects, bool compact,
                                                bool second, bool show);
  // Adds one object's interactions for the selected Tuk to the menu under construction.
  void AddObjectInteractionsToMenu(cXObject* object, bool only, bool compact);
  // Sorts a collected list into groups and entries; empties the list of what it placed.
  bool CreateInteractionMenu(cXObject* object, InteractionList& list);
  // Carries out the player's pick: true when the player's interactor took the interaction.
  // Without object the menu went away: the builder's cycle ends.
  bool ChooseAction(cXObject* object, Interaction* interaction, bool close);
  void SwitchToExpandedMenu();
  // Ends the builder's menu cycle when the closing flag is set.
  void Die();

  void InitDirectControlData() { m_directControl.Init(); }
  void ResetDirectControlData() { m_directControl.Init(); }
  bool IsExpandedMenuLocked() const { return m_directControl.expandedMenuLocked; }
  DirectControlData& GetDirectControlData() { return m_directControl; }
  bool IsClosing() const { return m_closing; }

 private:
  bool m_closing = false;
  DirectControlData m_directControl;
};
