// The sample household: its catalogue loads through the game's own loaders; a Tuk among its
// furniture is sent by autonomy to the piece that restores its lowest need, over the lot's own
// routes; two Tuks live a morning on the lot; the save slot of the neighbourhood loads back
// through the game's loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/lots/LotsTestTown.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/NghLayout.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FBA.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/simulator/vm/TreeTuk.h"
#include "platform/libc/libc.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleShell.h"

namespace {

class SampleHouseholdTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    g_bTreeAssert = 0;
    SampleHousehold::WriteCatalogue(m_db);
    ASSERT_TRUE(Start(m_db));
    ASSERT_EQ(m_databases.size(), 2u);
    Simulation::CommodityTuning::Initialize(m_databases[0]);
    m_savedHooks = cXObject::sWorldHooks;
    cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
    // The town's layout holds the household's lot over the whole world, with its tile data and
    // rooms: the Tuks walk the lot's own routes.
    m_savedLots = cFixedWorld::GetServices();
    cFixedWorld::SetServices(LotsLayout::GetInstance());
    cFixedWorld::CreateTheWorld();
    LogicalLot* lot = LayOutTestHouseLot(SampleHousehold::kHouseNumber);
    ASSERT_NE(lot, nullptr);
    lot->GetRoomManager()->ComputeRooms();
  }
  void TearDown() override {
    LotsLayout::GetInstance()->ClearLots();
    cFixedWorld::DestroyTheWorld();
    cFixedWorld::SetServices(m_savedLots);
    cXObject::sWorldHooks = m_savedHooks;
    Simulation::CommodityTuning::Clear();
    ObjectDataTest::TearDown();
    TreeTuk::sInMainTuk = true;
  }

  ObjectDatabaseWriter m_db;
  ObjectWorldHooks m_savedHooks;
  TileWorldServices* m_savedLots = nullptr;
};

// The household's lot with the sample furniture (each piece two tiles apart) and its Tuks.
class HouseholdLot {
 public:
  HouseholdLot(ObjectFolder* folder, SimulatorTestWorld* world)
      : lot(LotsLayout::GetInstance()->GetAbstractLotFromID(SampleHousehold::kHouseNumber)),
        m_folder(folder),
        m_world(world) {}
  ~HouseholdLot() {
    for (cXObject* o : m_made) {
      lot->RemoveObjectFromLOM(o);
      m_world->objects.RemoveObject(o);
      o->DestroyObject();
    }
  }
  HouseholdLot(const HouseholdLot&) = delete;
  HouseholdLot& operator=(const HouseholdLot&) = delete;

  cXObject* Place(int32_t guid, short id, int x) {
    ObjSelector* selector = m_folder->GetSelectorByGUID(guid);
    if (selector == nullptr) return nullptr;
    auto* object = new cXObject(selector);
    object->SetObjectID(id);
    object->Initialize();
    object->SetFlag(cXObject::kFlagSimulate, false);
    object->SetLocation(FTilePt(x, 10), 1);
    m_world->objects.AddObject(object);
    object->UpdateAndRegisterLot(object->GetLocationVec(), true);
    m_made.push_back(object);
    return object;
  }
  cXPerson* MakeTuk(short id, Neighbor* record) {
    auto* tuk = new cXPerson(m_folder->GetSelectorByGUID(SampleHousehold::kTukTemplateGuid));
    tuk->SetObjectID(id);
    tuk->Initialize();
    tuk->SetNeighbor(record);
    tuk->SetHomeLot(lot);          // a resident: no entry is closed to it as to a visitor
    record->SetPersonObject(tuk);  // the needs decay only for a record with its live person
    tuk->SetLocation(FTilePt(8, 4), 1);
    m_world->objects.AddObject(tuk);
    tuk->Reset(false);
    tuk->SetData(8, static_cast<short>(tuk->GetData(8) | 0x8));  // may route
    tuk->SetPersonData(17, 1);                                   // autonomy allowed
    tuk->UpdateAndRegisterLot(tuk->GetLocationVec(), true);
    m_made.push_back(tuk);
    return tuk;
  }

  AbstractLot* lot;

 private:
  ObjectFolder* m_folder;
  SimulatorTestWorld* m_world;
  std::vector<cXObject*> m_made;
};

TEST_F(SampleHouseholdTest, EveryPieceLoadsWithItsRoutingSlotAndTheTuningIsRead) {
  SimulatorTestWorld world;
  Neighbor record(Neighbor::kAdult);  // outlives the Tuk
  HouseholdLot house(m_folder.get(), &world);
  short id = 10;
  for (const SampleHousehold::Furniture& f : SampleHousehold::Catalogue()) {
    SCOPED_TRACE(f.name);
    cXObject* object = house.Place(f.guid, id, 2 * id - 18);
    ++id;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetNumRoutingSlots(), 1);
  }
  for (uint32_t motive :
       {SampleHousehold::kBladder, SampleHousehold::kHunger, SampleHousehold::kEnergy,
        SampleHousehold::kHygiene, SampleHousehold::kFun, SampleHousehold::kSocial}) {
    const auto* entry = Simulation::CommodityTuning::GetCommodityTuningEntry(
        static_cast<Simulation::CommodityKind>(motive), Neighbor::kAdult);
    ASSERT_NE(entry, nullptr) << std::hex << motive;
  }
  EXPECT_NE(house.MakeTuk(1, &record), nullptr);
}

// A Tuk whose one motive is low while the others are full (so the need is certain) picks the piece
// that restores it, walks there, waits and comes away with the motive raised.
TEST_F(SampleHouseholdTest, ALowMotiveSendsTheTukToThePieceThatRestoresIt) {
  struct Case {
    uint32_t motive;
    int32_t chosen;
    int32_t leftOut;  // the other piece that advertises the motive, left off the lot
    float rise;       // what the chosen piece's entry grants
  };
  const Case cases[] = {
      {SampleHousehold::kHunger, SampleHousehold::kFridgeGuid, SampleHousehold::kCounterGuid, 60},
      {SampleHousehold::kEnergy, SampleHousehold::kBedGuid, SampleHousehold::kSofaGuid, 80},
      {SampleHousehold::kBladder, SampleHousehold::kToiletGuid, 0, 100},
      {SampleHousehold::kHygiene, SampleHousehold::kShowerGuid, 0, 80},
      {SampleHousehold::kFun, SampleHousehold::kSofaGuid, 0, 40},
  };
  const uint32_t motives[] = {SampleHousehold::kBladder, SampleHousehold::kHunger,
                              SampleHousehold::kEnergy,  SampleHousehold::kHygiene,
                              SampleHousehold::kFun,     SampleHousehold::kSocial};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.motive);
    SimulatorTestWorld world;
    clib::srand(84);
    world.simulator.ReleasePause();
    world.simulator.SetGlobal(39, 1);                   // free will for everyone
    world.simulator.SetGameTime(2010, 1, 1, 12, 0, 0);  // midday: nobody need be in bed
    Neighbor record(Neighbor::kAdult);                  // outlives the Tuk
    HouseholdLot house(m_folder.get(), &world);
    cXObject* chosen = nullptr;
    short id = 10;
    for (const SampleHousehold::Furniture& f : SampleHousehold::Catalogue()) {
      if (f.guid == c.leftOut) continue;
      cXObject* object = house.Place(f.guid, id, 2 * id - 18);
      ++id;
      if (f.guid == c.chosen) chosen = object;
    }
    ASSERT_NE(chosen, nullptr);
    auto* commodities = record.GetCommodityManager();
    for (uint32_t m : motives) {
      const auto k = static_cast<Simulation::CommodityKind>(m);
      if (!commodities->HasCommodity(k)) commodities->AddCommodity(k);
      commodities->SetCommodity(k, m == c.motive ? -80.0f : 100.0f);  // full needs score 0
    }
    cXPerson* tuk = house.MakeTuk(1, &record);
    const auto kind = static_cast<Simulation::CommodityKind>(c.motive);
    float previous = tuk->GetCommodityManager()->GetCommodity(kind);
    float firstRise = 0.0f;  // the first tick's rise of the motive: one visit's grant
    // The first choice autonomy makes: its need and its object.
    uint32_t firstNeed = 0;
    short firstObject = 0;
    for (int t = 0; t < 600; ++t) {
      world.TickAndAnimate();
      if (firstObject == 0 && tuk->GetFBA().GetLastObject() != 0) {
        firstObject = tuk->GetFBA().GetLastObject();
        firstNeed = tuk->GetFBA().GetCurrentCommodity();
      }
      const float now = tuk->GetCommodityManager()->GetCommodity(kind);
      if (firstRise == 0.0f && now > previous) firstRise = now - previous;
      previous = now;
    }
    EXPECT_EQ(firstNeed, c.motive);
    EXPECT_EQ(firstObject, chosen->GetObjectID());
    EXPECT_NEAR(firstRise, c.rise, 1.0f);  // (a decay step in the same tick takes under a point)
  }
}

// The save slot of the sample neighbourhood loads back through the game's loaders: the card file's
// sections through the card cache, the neighbourhood with two adults in family 1 living in house
// 1, and the house's furniture.
// (The save makes its own catalogue, as the sample data builder does; the load reads with the
// game's.)
TEST(SampleHouseholdSaveTest, TheSaveSlotLoadsBackWithTheHouseholdAndItsFurniture) {
  g_bTreeAssert = 0;
  std::string error;
  const std::vector<uint8_t> image = SampleHousehold::SaveSlotFile(&error);
  ASSERT_FALSE(image.empty()) << error;

  ObjectDatabaseWriter db;
  SampleHousehold::WriteCatalogue(db);
  InstalledObjectCatalogue catalogue(db);
  SimulatorTestWorld world;
  NghResFile file;
  const NghLayout& layout = NghResFile::s_nghLayout17;
  MemoryCardCache* cache = file.GetMemoryCardCache();
  for (NghSubSectionIterator walk(&layout); walk.GetCurrSubSectionSize() != 0; walk.Next()) {
    ASSERT_TRUE(cache->CacheNghSection(&layout, image.data() + walk.GetCurrOffset(),
                                       walk.GetCurrOffset(), walk.GetCurrSubSectionSize(), true));
  }
  file.SetSourceToCache();
  ASSERT_EQ(file.LoadFromMemoryCardCache(), 1);
  ASSERT_EQ(file.LoadHouseContents(SampleHousehold::kHouseNumber, nullptr, true), 1);
  file.SetCurrentHouse(SampleHousehold::kHouseNumber);

  // The wish data, read as the game reads it, names the Tuks' lifetime wishes.
  const std::vector<uint8_t> wishBody = SampleHousehold::WishDataFile();
  WishesDatabase wishes;
  ASSERT_TRUE(wishes.LoadWishes(wishBody.data(), wishBody.size()));
  Neighborhood town;
  ASSERT_EQ(town.Load(&file), 0);
  Family* family = town.GetFamily(SampleHousehold::kFamilyNumber);
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(family->GetHouseNumber(), SampleHousehold::kHouseNumber);
  EXPECT_EQ(family->GetFunds(), SampleHousehold::kFamilyFunds);
  // Each Tuk was made from the template with a description of its own, which the save keeps.
  EXPECT_EQ(file.Count(MakeReconTag('U', 's', 'e', 'r')), 2);
  std::vector<int32_t> members;
  for (const FamilyMember& m : static_cast<FamilyImpl*>(family)->GetFamilyMemberList())
    members.push_back(m.guid);
  EXPECT_EQ(members,
            (std::vector<int32_t>{SampleHousehold::kTukGuid, SampleHousehold::kSecondTukGuid}));
  for (int32_t guid : members) {
    Neighbor* record = town.FindNeighborByGUID(guid);
    ASSERT_NE(record, nullptr) << guid;
    EXPECT_EQ(record->GetFamily(), family);
    EXPECT_EQ(record->GetTukType(), Neighbor::kAdult);
    // Its five traits and its lifetime wish.
    for (const SampleHousehold::TukLooks& looks : SampleHousehold::Tuks()) {
      if (looks.guid != guid) continue;
      std::vector<uint32_t> held, given = looks.traits;
      record->GetTraits(held);
      std::sort(held.begin(), held.end());
      std::sort(given.begin(), given.end());
      EXPECT_EQ(held, given) << guid;
      EXPECT_EQ(record->GetWishesManager()->GetLifetimeWish().GetEventId(), looks.lifetimeWish);
    }
  }

  world.objects.Init();
  ASSERT_EQ(world.objects.Load(&file), 0);
  std::vector<int32_t> placed;
  for (cXObject* o : world.objects.GetObjects()) {
    placed.push_back(o->GetSelector()->GetGUID());
    // The career's workplace follows the furniture; its job controller stands in a corner; the
    // building shell stands by the rooms.
    if (placed.back() == SampleHousehold::kJobControllerGuid) continue;
    if (placed.back() == SampleShell::kShellGuid) {
      EXPECT_EQ(o->GetLocation().x.Integer(), SampleShell::kShellX);
      EXPECT_EQ(o->GetLocation().y.Integer(), SampleShell::kShellY);
      EXPECT_TRUE(o->IsShell());
      continue;
    }
    // The community lot's chess table stands on the public lot of subdivision B01.
    if (placed.back() == SampleHousehold::kChessTableGuid) {
      EXPECT_EQ(o->GetLocation().x.Integer(), SampleHousehold::kCommunityPieceX);
      EXPECT_EQ(o->GetLocation().y.Integer(), SampleHousehold::kCommunityPieceY);
      continue;
    }
    // The bookshelf and the phone stand in a row of their own, two tiles apart.
    bool shop = false;
    for (size_t i = 0; i < SampleHousehold::ShopFurniture().size(); ++i) {
      if (SampleHousehold::ShopFurniture()[i].guid != placed.back()) continue;
      EXPECT_EQ(o->GetLocation().x.Integer(), SampleHousehold::kShopPieceX + 2 * int(i));
      EXPECT_EQ(o->GetLocation().y.Integer(), SampleHousehold::kShopPieceY);
      shop = true;
    }
    if (shop) continue;
    if (placed.back() == SampleHousehold::kWorkplaceGuid) {
      EXPECT_EQ(o->GetLocation().x.Integer(),
                SampleHousehold::kFirstPieceX + 2 * int(SampleHousehold::Catalogue().size()));
      continue;
    }
    // Each piece stands where the lot put it: in catalogue order, two tiles apart.
    int order = 0;
    while (SampleHousehold::Catalogue()[size_t(order)].guid != placed.back()) ++order;
    EXPECT_EQ(o->GetLocation().x.Integer(), SampleHousehold::kFirstPieceX + 2 * order);
    EXPECT_EQ(o->GetLocation().y.Integer(), SampleHousehold::kPieceY);
  }
  std::vector<int32_t> furniture;
  for (const SampleHousehold::Furniture& f : SampleHousehold::Catalogue())
    furniture.push_back(f.guid);
  furniture.push_back(SampleHousehold::kWorkplaceGuid);
  furniture.push_back(SampleHousehold::kJobControllerGuid);
  furniture.push_back(SampleShell::kShellGuid);
  for (const SampleHousehold::Furniture& f : SampleHousehold::CommunityFurniture())
    furniture.push_back(f.guid);
  for (const SampleHousehold::Furniture& f : SampleHousehold::ShopFurniture())
    furniture.push_back(f.guid);
  std::sort(placed.begin(), placed.end());
  std::sort(furniture.begin(), furniture.end());
  EXPECT_EQ(placed, furniture);
}

// The default neighbourhood file of a new game imports as the game imports it from the disc (a
// foreign-order layout-17 file): the same household, waiting without a house, funds and members
// as saved, and house 1's furnished contents in the file for the move-in.
TEST(SampleHouseholdSaveTest, TheDefaultNeighbourhoodImportsWithFamilyOneWaitingForItsHouse) {
  g_bTreeAssert = 0;
  std::string error;
  const std::vector<uint8_t> image = SampleHousehold::DefaultNeighborhoodFile(&error);
  ASSERT_FALSE(image.empty()) << error;
  EXPECT_EQ(image.size(), NghResFile::s_nghLayout17.GetTotalSize());

  ObjectDatabaseWriter db;
  SampleHousehold::WriteCatalogue(db);
  InstalledObjectCatalogue catalogue(db);
  SimulatorTestWorld world;
  NghResFile file(SampleHousehold::kDefaultNeighborhoodName);
  ASSERT_EQ(file.CopyDefaultNghImageToCache(image.data(), uint32_t(image.size())), 1);
  Neighborhood town;
  ASSERT_EQ(town.Load(&file), 0);
  Family* family = town.GetFamily(SampleHousehold::kFamilyNumber);
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(family->GetHouseNumber(), 0);
  EXPECT_EQ(town.GetFamilyInHouse(SampleHousehold::kHouseNumber), nullptr);
  EXPECT_EQ(family->GetFunds(), SampleHousehold::kFamilyFunds);
  EXPECT_EQ(family->CountMembers(), 2);

  ASSERT_EQ(file.LoadHouseContents(SampleHousehold::kHouseNumber, nullptr, true), 1);
  file.SetCurrentHouse(SampleHousehold::kHouseNumber);
  world.objects.Init();
  ASSERT_EQ(world.objects.Load(&file), 0);
  // The furniture, the workplace, the job controller, the building shell, the community lot's
  // pieces, the bookshelf and the phone.
  EXPECT_EQ(world.objects.GetObjects().size(), SampleHousehold::Catalogue().size() + 3 +
                                                   SampleHousehold::CommunityFurniture().size() +
                                                   SampleHousehold::ShopFurniture().size());
}

// Two Tuks live on the furnished lot from 08:00 to noon: every need falls and each one is
// restored at least once by the piece that serves it. The log says which piece each choice went
// to, for which need, at what time.
TEST_F(SampleHouseholdTest, TwoTuksLiveAMorningOnTheLotAndRestoreEveryNeed) {
  SimulatorTestWorld world;
  clib::srand(2010);
  world.simulator.ReleasePause();
  world.simulator.SetGlobal(39, 1);  // free will for everyone
  world.simulator.SetGameTime(2010, 1, 1, 8, 0, 0);
  Neighbor first(Neighbor::kAdult), second(Neighbor::kAdult);  // outlive the Tuks
  HouseholdLot house(m_folder.get(), &world);
  std::map<short, std::string> names;
  short id = 10;
  for (const SampleHousehold::Furniture& f : SampleHousehold::Catalogue()) {
    ASSERT_NE(house.Place(f.guid, id, 2 * id - 18), nullptr);
    names[id++] = f.name;
  }
  const uint32_t needs[] = {SampleHousehold::kBladder, SampleHousehold::kHunger,
                            SampleHousehold::kEnergy, SampleHousehold::kHygiene,
                            SampleHousehold::kFun};
  std::vector<cXPerson*> tuks;
  float start = -60.0f;
  for (Neighbor* record : {&first, &second}) {
    auto* commodities = record->GetCommodityManager();
    for (uint32_t m : needs) {
      const auto k = static_cast<Simulation::CommodityKind>(m);
      if (!commodities->HasCommodity(k)) commodities->AddCommodity(k);
      commodities->SetCommodity(k, start);
      start += 9.0f;
    }
    const auto social = static_cast<Simulation::CommodityKind>(SampleHousehold::kSocial);
    if (!commodities->HasCommodity(social)) commodities->AddCommodity(social);
    commodities->SetCommodity(social, 100.0f);
    tuks.push_back(house.MakeTuk(short(1 + tuks.size()), record));
  }

  std::ostringstream log;
  std::map<uint32_t, int> restored;  // need -> rises of at least 10 in one tick
  std::map<uint32_t, int> fell;      // need -> ticks in which it fell
  std::vector<short> lastObject(tuks.size(), 0);
  std::vector<std::vector<float>> previous(tuks.size());
  for (size_t i = 0; i < tuks.size(); ++i)
    for (uint32_t m : needs)
      previous[i].push_back(
          tuks[i]->GetCommodityManager()->GetCommodity(static_cast<Simulation::CommodityKind>(m)));
  int ticks = 0;
  for (; ticks < 200000 && world.simulator.GetGlobal(cSimulator::kHour) < 12; ++ticks) {
    world.TickAndAnimate();
    for (size_t i = 0; i < tuks.size(); ++i) {
      const FBA& fba = tuks[i]->GetFBA();
      if (fba.GetLastObject() != lastObject[i] && fba.GetLastObject() != 0) {
        log << world.simulator.GetGlobal(cSimulator::kHour) << ":" << std::setw(2)
            << std::setfill('0') << world.simulator.GetGlobal(cSimulator::kMinute) << " Tuk "
            << i + 1 << " need " << std::hex << fba.GetCurrentCommodity() << std::dec << " -> "
            << names[fba.GetLastObject()] << " entry "
            << tuks[i]->GetData(FBA::kFoundEntryAttribute) << "\n";
      }
      lastObject[i] = fba.GetLastObject();
      for (size_t n = 0; n < std::size(needs); ++n) {
        const float now = tuks[i]->GetCommodityManager()->GetCommodity(
            static_cast<Simulation::CommodityKind>(needs[n]));
        if (now >= previous[i][n] + 10.0f) ++restored[needs[n]];
        if (now < previous[i][n]) ++fell[needs[n]];
        previous[i][n] = now;
      }
    }
  }
  EXPECT_EQ(world.simulator.GetGlobal(cSimulator::kHour), 12) << "after " << ticks << " ticks";
  for (uint32_t m : needs) {
    EXPECT_GT(fell[m], 0) << std::hex << m << "\n" << log.str();
    EXPECT_GT(restored[m], 0) << std::hex << m << "\n" << log.str();
  }
  RecordProperty("interactions", log.str());
}

TEST_F(SampleHouseholdTest, TheSaveSlotIsRefusedWhileAnotherCatalogueIsLoaded) {
  std::string error;
  EXPECT_TRUE(SampleHousehold::SaveSlotFile(&error).empty());
  EXPECT_EQ(error, "another object catalogue is loaded");
}

}  // namespace

std::string Hex(const std::vector<uint8_t>& v, size_t at) {
  std::ostringstream out;
  for (size_t i = at >= 8 ? at - 8 : 0; i < v.size() && i < at + 16; ++i)
    out << " " << std::hex << std::setw(2) << std::setfill('0') << int(v[i]);
  return out.str();
}

// The town made twice in one process gives the same bytes: nothing of the first build (an
// identifier handed out, a counter, a cache) leaks into the second.
TEST(SampleHouseholdSaveTest, TheTownMadeTwiceInOneProcessGivesTheSameBytes) {
  g_bTreeAssert = 0;
  std::string error;
  const savefile::Contents first = SampleHousehold::SaveSlotContents(&error);
  ASSERT_TRUE(error.empty()) << error;
  SetSRandSeed(77);  // the caller's own draws come before and after
  const savefile::Contents second = SampleHousehold::SaveSlotContents(&error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(GetSRandSeed(), 77u);
  auto same = [](const std::vector<savefile::Resource>& a, const std::vector<savefile::Resource>& b,
                 const char* part) {
    ASSERT_EQ(a.size(), b.size()) << part;
    for (size_t i = 0; i < a.size(); ++i) {
      const std::string name{char(a[i].type >> 24), char(a[i].type >> 16), char(a[i].type >> 8),
                             char(a[i].type)};
      EXPECT_EQ(a[i].type, b[i].type) << part << " " << i;
      EXPECT_EQ(a[i].id, b[i].id) << part << " " << name;
      if (a[i].bytes != b[i].bytes) {
        size_t at = 0;
        while (at < a[i].bytes.size() && at < b[i].bytes.size() && a[i].bytes[at] == b[i].bytes[at])
          ++at;
        ADD_FAILURE() << part << " " << name << " " << a[i].id << ": sizes " << a[i].bytes.size()
                      << " and " << b[i].bytes.size() << ", first difference at " << at
                      << Hex(a[i].bytes, at) << " /" << Hex(b[i].bytes, at);
      }
    }
  };
  same(first.host, second.host, "host");
  same(first.both, second.both, "both");
  same(first.house, second.house, "house");
  EXPECT_EQ(first.config, second.config);
}
