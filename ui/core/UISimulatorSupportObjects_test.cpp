// The UI's answers about objects over a real catalogue: names, descriptions, prices and icons of
// selectors and of their groups, what objects sell back for, the current family's inventory and
// player 0's interactor.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "engine/graphics/EWindow.h"
#include "game/interactor/GrabManipulator.h"
#include "game/interactor/InteractorTestBits.h"
#include "game/interactor/ObjectToolTestBits.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "ui/core/UISimulatorSupport.h"

namespace {

namespace SimObjFields = ObjDefFields;
using SimSupport = UISimulatorSupport;

// A data-set record whose icon shader id (the word at 28) is `shader`.
std::vector<uint8_t> SimObjectsDataSet(uint32_t shader) {
  std::vector<uint8_t> record(32, 0);
  for (int i = 0; i < 4; ++i) record[size_t(28 + i)] = uint8_t(shader >> (24 - 8 * i));
  return record;
}

// A master and its parts: the master has sub-index -1, the parts count up from 0.
std::vector<uint8_t> SimObjectsGroupPart(int16_t group, int16_t subIndex, int16_t price = 0,
                                        int16_t catalogID = 0) {
  return ObjDbDefinitionRecord({{SimObjFields::kMultiTileGroup, group},
                                {SimObjFields::kSubIndex, subIndex},
                                {SimObjFields::kPrice, price},
                                {SimObjFields::kCatalogID, catalogID}});
}

std::string SimObjectsNarrow(const unsigned short* text) {
  std::string out;
  for (; *text != 0; ++text) out += char(*text);
  return out;
}

class UISimulatorSupportObjectsTest : public ::testing::Test {
 protected:
  static ObjectDatabaseWriter Database() {
    ObjectDatabaseWriter db;
    db.Namespace("global");
    db.Namespace("template_person");
    db.Namespace("pvn7_baby");
    db.Namespace("lamp")
        .AddObject(1, 0x5001,
                   ObjDbDefinitionRecord({{SimObjFields::kPrice, 120}, {SimObjFields::kCatalogID, 10}}))
        .SetDataSet(1, SimObjectsDataSet(0xABCD1234u))
        .AddCatalog(10, 501, 502, 503)
        // A catalogue ID without a record: no texts.
        .AddObject(2, 0x5002, ObjDbDefinitionRecord({{SimObjFields::kPrice, -3}, {SimObjFields::kCatalogID, 11}}));
    // Only the second part carries resource data.
    db.Namespace("bed")
        .AddObject(1, 0x6001, SimObjectsGroupPart(3, -1, 900, 20))
        .AddObject(2, 0x6002, SimObjectsGroupPart(3, 0, 1))
        .AddObject(3, 0x6003, SimObjectsGroupPart(3, 1))
        .SetDataSet(3, SimObjectsDataSet(0x77))
        .AddCatalog(20, 601, 602, 0);
    // The master's resource data comes before its part's.
    db.Namespace("desk")
        .AddObject(1, 0x6101, SimObjectsGroupPart(4, -1))
        .SetDataSet(1, SimObjectsDataSet(0x31))
        .AddObject(2, 0x6102, SimObjectsGroupPart(4, 0))
        .SetDataSet(2, SimObjectsDataSet(0x32));
    // No part has any.
    db.Namespace("arch")
        .AddObject(1, 0x6201, SimObjectsGroupPart(5, -1))
        .AddObject(2, 0x6202, SimObjectsGroupPart(5, 0));
    return db;
  }

  void SetUp() override {
    LanguageFileWriter w;
    w.Add(501, "Lamp").Add(502, "A bright lamp").Add(601, "Bed").Add(602, "Sleeps two");
    const auto texts = w.TextBody();
    const auto keys = w.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
  }
  void TearDown() override { localization::UnloadLanguageStrings(); }

  ObjSelector* Sel(int32_t guid) {
    ObjSelector* sel = m_catalogue.Selector(guid);
    EXPECT_NE(sel, nullptr) << guid;
    return sel;
  }

  InstalledObjectCatalogue m_catalogue{Database()};
};

TEST_F(UISimulatorSupportObjectsTest, NamesAndDescriptionsComeFromTheMasterAndAMissingTextEmptiesTheBuffer) {
  struct Case {
    int32_t guid;
    bool nameAnswer;
    const char* name;
    bool descAnswer;
    const char* desc;
  } cases[] = {
      {0x5001, true, "Lamp", true, "A bright lamp"},
      {0x6002, true, "Bed", true, "Sleeps two"},  // a part answers with its master's texts
      {0x5002, false, "", true, ""},              // no catalogue record
  };
  for (const Case& c : cases) {
    unsigned short out[64] = {'x', 'y', 0};
    EXPECT_EQ(SimSupport::get_name(Sel(c.guid), out), c.nameAnswer) << c.guid;
    EXPECT_EQ(SimObjectsNarrow(out), c.name) << c.guid;
    out[0] = 'x';
    out[1] = 0;
    EXPECT_EQ(SimSupport::get_desc(Sel(c.guid), out), c.descAnswer) << c.guid;
    EXPECT_EQ(SimObjectsNarrow(out), c.desc) << c.guid;
  }

  // No selector, no buffer, or a selector outside any catalogue (no master): false, buffer kept.
  unsigned short kept[4] = {'k', 0};
  ObjSelector lone;
  for (ObjSelector* sel : {static_cast<ObjSelector*>(nullptr), &lone}) {
    EXPECT_FALSE(SimSupport::get_name(sel, kept));
    EXPECT_FALSE(SimSupport::get_desc(sel, kept));
    EXPECT_EQ(kept[0], 'k');
  }
  EXPECT_FALSE(SimSupport::get_name(Sel(0x5001), nullptr));
  EXPECT_FALSE(SimSupport::get_desc(Sel(0x5001), nullptr));
}

TEST_F(UISimulatorSupportObjectsTest, PricesAreTheMastersAndDefinitionsTheSelectorsOwn) {
  EXPECT_EQ(SimSupport::get_price(Sel(0x5001)), 120);
  EXPECT_EQ(SimSupport::get_price(Sel(0x5002)), -3);    // signed 16-bit
  EXPECT_EQ(SimSupport::get_price(Sel(0x6002)), 900);   // the master's, not the part's 1
  EXPECT_EQ(SimSupport::get_price(nullptr), 0);
  ObjSelector lone;
  EXPECT_EQ(SimSupport::get_price(&lone), 0);

  EXPECT_EQ(SimSupport::get_definition(nullptr), nullptr);
  EXPECT_EQ(SimSupport::get_definition(Sel(0x6002)), Sel(0x6002)->GetDefinition());
  EXPECT_NE(SimSupport::get_definition(Sel(0x6002)), Sel(0x6001)->GetDefinition());
}

TEST_F(UISimulatorSupportObjectsTest, ResourceDataIsTheMastersElseTheFirstPartThatHasAny) {
  struct Case {
    int32_t guid;
    int32_t holder;  // 0: none
    uint32_t icon;
  } cases[] = {
      {0x5001, 0x5001, 0xABCD1234u},  // a single-tile object is its own master
      {0x5002, 0, 0},
      {0x6001, 0x6003, 0x77},  // asked of the master
      {0x6002, 0x6003, 0x77},  // of a part without data
      {0x6003, 0x6003, 0x77},
      {0x6102, 0x6101, 0x31},  // the master's before the part's own
      {0x6202, 0, 0},
  };
  for (const Case& c : cases) {
    ObjSelector* holder = c.holder != 0 ? Sel(c.holder) : nullptr;
    EXPECT_EQ(SimSupport::FindSelectorContainingResData(Sel(c.guid)), holder) << c.guid;
    EXPECT_EQ(SimSupport::GetResDataFromSelector(Sel(c.guid)),
              holder != nullptr ? SimObjFields::DataSet(*holder->GetDefinition()) : nullptr)
        << c.guid;
    EXPECT_EQ(SimSupport::GetObjectIconFromSelector(Sel(c.guid)), c.icon) << c.guid;
  }
  EXPECT_EQ(SimSupport::FindSelectorContainingResData(nullptr), nullptr);
  EXPECT_EQ(SimSupport::GetResDataFromSelector(nullptr), nullptr);
  EXPECT_EQ(SimSupport::GetObjectIconFromSelector(nullptr), 0u);
}

// Plaza shop objects (catalogue type 8 with any of the low six category bits) sell back at half
// their value, truncated towards zero; every other object at its value.
TEST(UISimulatorSupportSellingTest, PlazaShopObjectsSellBackAtHalfTheirValue) {
  ObjectDatabaseWriter db;
  db.Namespace("global");
  db.Namespace("template_person");
  db.Namespace("pvn7_baby");
  auto shop = [](int16_t type, int16_t category) {
    return ObjDbDefinitionRecord({{SimObjFields::kCatalogBranch, type}, {SimObjFields::kFirstCatalogWord, category}});
  };
  db.Namespace("shop")
      .AddObject(1, 0x7001, shop(8, 0x01))
      .AddObject(2, 0x7002, shop(8, 0x20))
      .AddObject(3, 0x7003, shop(8, 0x40))
      .AddObject(4, 0x7004, shop(7, 0x3F))
      .AddObject(5, 0x7005, shop(9, 0x01));
  // A group sold by its master's words: the part's own say nothing.
  std::vector<uint8_t> master = SimObjectsGroupPart(6, -1);
  std::vector<uint8_t> part = SimObjectsGroupPart(6, 0);
  master[SimObjFields::kCatalogBranch + 1] = 8;
  master[SimObjFields::kFirstCatalogWord + 1] = 0x02;
  db.Namespace("stall").AddObject(1, 0x7010, master).AddObject(2, 0x7011, part);
  InstalledObjectCatalogue catalogue(db);

  struct Case {
    int32_t guid;
    short value;
    int sold;
  } cases[] = {
      {0x7001, 75, 37}, {0x7001, -75, -37}, {0x7001, 1, 0}, {0x7002, 75, 37},
      {0x7003, 75, 75}, {0x7004, 75, 75},   {0x7005, 75, 75}, {0x7011, 75, 37},
  };
  for (const Case& c : cases) {
    cXObject object(catalogue.Selector(c.guid));
    object.SetData(41, c.value);  // the current value
    ASSERT_EQ(object.GetCurrentValue(), c.value);
    EXPECT_EQ(SimSupport::GetObjectValue(&object), c.sold) << std::hex << c.guid << std::dec << " "
                                                        << c.value;
  }
  cXObject loose(nullptr);
  loose.SetData(41, 75);
  EXPECT_EQ(SimSupport::GetObjectValue(&loose), 75);
  EXPECT_EQ(SimSupport::GetObjectValue(nullptr), 0);
}

TEST(UISimulatorSupportInventoryTest, TheInventoryIsTheSelectedPersonsFamilys) {
  ObjDefinition definition{};
  ObjSelector selector;
  selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
  cXPerson person(&selector);
  Neighbor record;
  FamilyImpl family(1);

  _globals.SetSelectedPerson(nullptr);
  EXPECT_EQ(SimSupport::GetInventoryFromCurrentFamily(), nullptr);
  _globals.SetSelectedPerson(&person);
  EXPECT_EQ(SimSupport::GetInventoryFromCurrentFamily(), nullptr);  // no record
  person.SetNeighbor(&record);
  EXPECT_EQ(SimSupport::GetInventoryFromCurrentFamily(), nullptr);  // no family
  record.SetFamily(&family);
  EXPECT_EQ(SimSupport::GetInventoryFromCurrentFamily(), family.GetInventory());
  SimSupport::NotifyInventoryOfObjectDeletion(nullptr);
  SimSupport::NotifyInventoryOfObjectDeletion(&person);
  _globals.SetSelectedPerson(nullptr);
  person.SetNeighbor(nullptr);
}

TEST(UISimulatorSupportInteractorTest, PlayerZeroIsLeftWithoutAnInteractorWhateverItsType) {
  using namespace InteractorModule;
  std::string log;
  RecordingInteractorGuard guard(&log);
  InteractorManager& manager = InteractorManager::GetSingleton();
  InteractorManager::InteractorParams players;
  players.numPlayers = 1;
  players.maxPlayers = 1;
  manager.Initialize(players);
  for (InteractorType type : {kTukInteractor, kGrabManipulator, kHutPlaceManipulator}) {
    Interactor::InteractorParams request;
    request.type = type;
    request.playerId = 0;
    ASSERT_TRUE(manager.ChangeActiveInteractor(request));
    manager.Update(1.0f / 30.0f);
    ASSERT_EQ(manager.GetPlayerInteractorType(0), type);
    log.clear();
    SimSupport::set_interactor_to_null();
    manager.Update(1.0f / 30.0f);
    EXPECT_EQ(manager.GetPlayerInteractorType(0), kInteractorNone) << type;
    EXPECT_EQ(log, "0:" + std::to_string(int(type)) + " stop; ") << type;
  }
  // Without a HUD there is no action menu to clear.
  EXPECT_FALSE(SimSupport::ClearActionMenu());
}

// The sell answer of the build/buy screen over the object tools' generated lot: player 0's grab
// tool holds a vase; selling pays its value and destroys it, and undo buys it back.
using SellObjectInHandTest = InteractorModule::ObjectToolTest;

TEST_F(SellObjectInHandTest, TheGrabToolsObjectIsSoldForItsValueAndUndoBuysItBack) {
  using namespace InteractorModule;
  E3DWindow window;
  _globals.SetWin(&window);
  CursorUi ui = GetCursorUi();
  ui.objectValue = [](cXObject* object) { return SimSupport::GetObjectValue(object); };
  SetCursorUi(ui);
  const InteractorManager::InteractorFactory savedFactory = InteractorManager::GetInteractorFactory();
  InteractorManager::SetInteractorFactory([](InteractorType type, int) -> Interactor* {
    return type == kGrabManipulator ? new GrabManipulator() : nullptr;
  });
  InteractorManager& manager = InteractorManager::GetSingleton();
  InteractorManager::InteractorParams players;
  players.numPlayers = 1;
  players.maxPlayers = 1;
  manager.Initialize(players);
  SimSupport::SellObjectInHand();  // no grab tool yet: nothing happens
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  GrabManipulator::GrabManipulatorParams start;
  start.playerId = 0;
  manager.ChangeActiveInteractor(start);
  manager.Update(1.0f / 30.0f);
  auto* grab = dynamic_cast<GrabManipulator*>(manager.GetPlayerInteractor(0, kGrabManipulator));
  ASSERT_NE(grab, nullptr);
  SimSupport::SellObjectInHand();  // nothing in hand
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  cXObject* vase = MakeAt(kToolVaseGuid, 5, 5);
  ASSERT_NE(vase, nullptr);
  const int value = SimSupport::GetObjectValue(vase);
  ASSERT_GT(value, 0);
  grab->TryGrabbingWorldObjectFromId(vase->GetObjectID());
  ASSERT_TRUE(grab->HasObjectInHand());
  SimSupport::SellObjectInHand();
  EXPECT_FALSE(grab->HasObjectInHand());
  EXPECT_EQ(m_family.GetFunds(), kToolFunds + value);
  for (cXObject* o : m_world->objects.GetObjects()) EXPECT_NE(o, vase);
  EXPECT_EQ(ObjectManipulator::m_UndoRedoCommand.command, UndoRedoCommand::kObjectSold);
  EXPECT_TRUE(grab->OnUndoButton());
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  manager.Shutdown();
  InteractorManager::SetInteractorFactory(savedFactory);
}

}  // namespace
