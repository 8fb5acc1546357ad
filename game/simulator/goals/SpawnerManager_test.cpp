#include "game/simulator/goals/SpawnerManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/simulator/goals/GoalsStreamTestBits.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"

namespace {

constexpr int kSpawnerVersion = 196;

// The simulator's object manager, and bare objects added to it under chosen IDs.
class SpawnerManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_objects = std::make_unique<ObjectModule>();
    m_previousModule = Globs::pObjectModule;
    Globs::pObjectModule = m_objects.get();
  }
  void TearDown() override {
    for (auto& o : m_bare)
      if (m_objects->GetObjectFromID(o->GetObjectID()) == o.get()) m_objects->RemoveObject(o.get());
    Globs::pObjectModule = m_previousModule;
  }
  cXObject* Add(short id) {
    m_bare.push_back(std::make_unique<cXObject>());
    EXPECT_EQ(m_objects->AddObject(m_bare.back().get(), id, true), id);
    return m_bare.back().get();
  }
  // A manager that a load gave the spawned persons of these IDs.
  static void LoadSpawned(SpawnerManager& loaded, const std::vector<short>& ids) {
    SpawnerManager saved;
    std::vector<std::unique_ptr<cXObject>> persons;
    for (short id : ids) {
      persons.push_back(std::make_unique<cXObject>());
      persons.back()->SetObjectID(id);
      saved.RegisterTuk(persons.back().get(), false);
    }
    const std::vector<uint8_t> bytes = GoalsStreamTest::Write(saved, kSpawnerVersion);
    ASSERT_TRUE(GoalsStreamTest::Read(loaded, bytes, kSpawnerVersion));
  }
  ObjectModule* m_previousModule = nullptr;
  std::unique_ptr<ObjectModule> m_objects;
  std::vector<std::unique_ptr<cXObject>> m_bare;
};

using People = std::vector<cXObject*>;

TEST_F(SpawnerManagerTest, RegisteredPersonsComeInTheirOrderThenTheLoadedOnesByID) {
  cXObject* second = Add(7);
  cXObject* first = Add(9);
  SpawnerManager spawner;
  spawner.RegisterTuk(first, false);
  spawner.RegisterTuk(second, false);
  spawner.RegisterTuk(first, false);  // registering again keeps its place
  EXPECT_EQ(spawner.GetAllPeople(), (People{first, second}));

  // Loaded IDs 12, 3 and 9 (9 is registered): 3 and 12 follow in ID order once their objects are
  // live; one whose object is missing is left out.
  LoadSpawned(spawner, {12, 3, 9});
  EXPECT_EQ(spawner.GetAllPeople(), (People{first, second}));
  cXObject* twelve = Add(12);
  EXPECT_EQ(spawner.GetAllPeople(), (People{first, second, twelve}));
  cXObject* three = Add(3);
  EXPECT_EQ(spawner.GetAllPeople(), (People{first, second, three, twelve}));

  // A loaded person whose object registers moves to the registered ones, at their end.
  spawner.RegisterTuk(three, false);
  EXPECT_EQ(spawner.GetAllPeople(), (People{first, second, three, twelve}));
  spawner.UnregisterTuk(second);
  EXPECT_EQ(spawner.GetAllPeople(), (People{first, three, twelve}));
  // A loaded object that leaves the table leaves the list.
  m_objects->RemoveObject(twelve);
  EXPECT_EQ(spawner.GetAllPeople(), (People{first, three}));
  EXPECT_TRUE(spawner.IsTukSpawned(12u));
}

TEST_F(SpawnerManagerTest, TheKeptListFollowsTheObjectTableUnderTheLoadedIDs) {
  SpawnerManager spawner;
  cXObject* registered = Add(2);
  spawner.RegisterTuk(registered, false);
  LoadSpawned(spawner, {5});
  cXObject* loaded = Add(5);
  EXPECT_EQ(spawner.GetAllPeople(), (People{registered, loaded}));
  // Other objects coming and going change nothing the list holds.
  m_objects->RemoveObject(Add(6));
  EXPECT_EQ(spawner.GetAllPeople(), (People{registered, loaded}));
  // Another object under the loaded ID takes its place.
  m_objects->RemoveObject(loaded);
  cXObject* again = Add(5);
  EXPECT_EQ(spawner.GetAllPeople(), (People{registered, again}));
  // Without an object manager only the registered persons are known.
  Globs::pObjectModule = nullptr;
  EXPECT_EQ(spawner.GetAllPeople(), (People{registered}));
  Globs::pObjectModule = m_objects.get();
}

}  // namespace
