// The pause menu's family labels with a person being played: on the quit page they name the played
// family (its name cut at 32 units) and its funds, on the other pages and without a selected
// person the slots' families. (Kept apart from the menu's movie tests: a person and the movie
// loader cannot share a file.)
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/memory/FPHeap.h"
#include "base/memory/HeapLayout.h"
#include "game/app/EGlobal.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/UI2D.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/targets/PauseMenuTarget.h"

namespace {

std::string PauseQuitPageText(UI::PauseMenuTarget& menu, const std::string& name) {
  unsigned short* answer = menu.GetLocalizable(name.c_str());
  std::string text;
  for (const unsigned short* c = answer; c != nullptr && *c != 0; ++c) text += char(*c);
  TuksKelFreeFunc(answer);
  return text;
}

std::string PauseQuitPageMoney(int amount) {
  unsigned short out[256] = {};
  UIObjectBase::makeMoneyString(amount, out, true);
  std::string text;
  for (const unsigned short* c = out; *c != 0; ++c) text += char(*c);
  return text;
}

TEST(PauseMenuQuitPageTest, TheQuitPageNamesTheFamilyBeingPlayedAndOtherPagesTheSlots) {
  InitHeapLayout();
  Neighborhood hood;
  ObjSelector selector;
  Neighbor* record = hood.AddNewNeighbor(&selector);
  FamilyImpl family(1);
  std::u16string name(40, u'a');
  name[31] = u'Z';
  unsigned short buffer[64];
  StringBuffer2 familyName(buffer, 64);
  familyName.copy(reinterpret_cast<const unsigned short*>(name.c_str()));
  family.SetName(&familyName);
  family.SetFunds(1234, nullptr);
  record->SetFamily(&family);
  auto person = std::make_unique<cXPerson>(&selector);
  person->SetNeighbor(record);
  record->SetPerson(person.get());
  {
    UI::PauseMenuTarget menu(UI::kPauseMenuLiveMode, CBFunctor0());
    // The slots have not been read: every slot is free and its labels empty.
    const struct {
      const char* page;
      bool selected;
      std::string name;
      std::string funds;
    } cases[] = {
        {"lvl0_0", true, std::string(31, 'a') + "Z", PauseQuitPageMoney(1234)},
        {"lvl0_2", true, "", ""},
        {"lvl0_0", false, "", ""},
    };
    for (const auto& c : cases) {
      _globals.SetSelectedPerson(c.selected ? person.get() : nullptr);
      menu.SetVariable("PA1_Highlight", c.page);
      for (int slot = 0; slot < 3; ++slot) {
        const std::string n = std::to_string(slot);
        EXPECT_EQ(PauseQuitPageText(menu, "PA1_familyName_" + n), c.name) << c.page << c.selected;
        EXPECT_EQ(PauseQuitPageText(menu, "PA1_funds_" + n), c.funds) << c.page << c.selected;
      }
    }
    _globals.SetSelectedPerson(nullptr);
  }
  record->SetPerson(nullptr);
  person->SetNeighbor(nullptr);
  person.reset();
  record->SetFamily(nullptr);
  UI2D::Shutdown();
  GetVariableCommandTable::Shutdown();
  SetVariableCommandTable::Shutdown();
  UIUpdateTable::Shutdown();
}

}  // namespace
