/*
 * Checks table lookups and tuning clients against small object databases built in each test. The
 * first test takes one table object through loads by ID, data ID and index, so each step starts
 * from the state the previous one left. The second follows a client before the catalogue exists,
 * while it is loaded and after it is destroyed.
 */
#include "game/simulator/objects/FloatConstants.h"

#include <gtest/gtest.h>

#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"

namespace {

class FloatConstantsTest : public ObjectDataTest {};

TEST_F(FloatConstantsTest, ValuesByExactNameWithDefaults) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("global").AddFloatConstants(
      7, {{"low attenuation", 0.25f}, {"high attenuation", 4.0f}, {"low attenuation", 9.0f}});
  db.Namespace("global").AddFloatConstants(2, {{"room score", -1.5f}});
  ASSERT_TRUE(Start(db));
  const uint32_t global = ObjectFolder::GetGlobNamespaceID();

  FloatConstants* table = FloatConstants::CreateInstance();
  // CreateInstance takes no reference, so the test takes its own and gives it back with the
  // Release at the end.
  table->AddRef();
  EXPECT_EQ(table->Get("low attenuation", 3.0f), 3.0f);  // nothing loaded
  ASSERT_EQ(table->Load(global, 7), 0);
  EXPECT_EQ(table->GetDataID(), ObjectDataID(global, 7));
  const struct {
    const char* name;
    float value;
    bool has;
  } cases[] = {{"low attenuation", 0.25f, true},  // the first of two wins
               {"high attenuation", 4.0f, true},
               {"Low Attenuation", -1.0f, false},  // names compare exactly
               {"low", -1.0f, false},
               {"room score", -1.0f, false},
               {"", -1.0f, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(table->Get(c.name, -1.0f), c.value) << c.name;
    EXPECT_EQ(table->Has(c.name), c.has) << c.name;
  }

  // A missing table loads, and every name gives its default; a namespace without file does not.
  EXPECT_EQ(table->Load(global, 8), 0);
  EXPECT_EQ(table->Get("low attenuation", 5.0f), 5.0f);
  // This failure comes from the missing entry, whereas table 8 above was merely absent from an
  // existing one.
  EXPECT_EQ(table->Load(ObjectFolder::kNoNamespace, 7), iResFile::kErrNoResource);
  EXPECT_TRUE(table->LoadFromDataID({global, 2}));
  EXPECT_EQ(table->Get("room score", 0.0f), -1.5f);

  // Positions count from 0 here, and leave the ID alone.
  EXPECT_TRUE(table->LoadFromIndex(global, 0));
  // Index 0 is table 2 although table 7 was added first, so positions here do not follow the order
  // of adding.
  EXPECT_EQ(table->Get("room score", 0.0f), -1.5f);
  EXPECT_EQ(table->GetDataID(), ObjectDataID(global, 2));
  EXPECT_TRUE(table->LoadFromIndex(global, 1));
  EXPECT_EQ(table->Get("high attenuation", 0.0f), 4.0f);
  // There are only two tables, so index 2 fails and also clears the record: the next lookup gives
  // 0 instead of the 4 just read.
  EXPECT_FALSE(table->LoadFromIndex(global, 2));
  EXPECT_EQ(table->Get("high attenuation", 0.0f), 0.0f);
  EXPECT_EQ(table->Release(), 0u);
}

// A tuning client of table 2 of the global file, reading one value with its default.
class RoomScoreTestClient : public GlobalConstantsClient {
 public:
  RoomScoreTestClient() : GlobalConstantsClient(2) {}
  void UpdateConstants() override {
    ConsoleAutoRefCount<FloatConstants> table(FloatConstants::CreateInstance());
    if (GetFileID() != ObjectFolder::kNoNamespace) table->Load(GetFileID(), GetID());
    // Passing the current value as the fallback leaves it unchanged when the table or the name is
    // missing.
    roomScore = table->Get("room score", roomScore);
  }
  float roomScore = 1.0f;
};

TEST_F(FloatConstantsTest, GlobalClientsReadTheirTableOfTheGlobalFile) {
  RoomScoreTestClient client;
  ConstantsClient& base = client;
  EXPECT_EQ(base.GetID(), 2);
  EXPECT_EQ(base.GetFileID(), ObjectFolder::kNoNamespace);  // no catalogue yet
  // Without a global namespace the client skips Load, and the empty table hands back the initial
  // 1.
  base.UpdateConstants();
  EXPECT_EQ(client.roomScore, 1.0f);

  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("global").AddFloatConstants(2, {{"room score", -1.5f}});
  // Same table ID and name in another file: reading 8 instead of -1.5 would mean the client had
  // used the wrong namespace.
  db.Namespace("sofa").AddFloatConstants(2, {{"room score", 8.0f}});
  ASSERT_TRUE(Start(db));
  EXPECT_EQ(base.GetFileID(), ObjectFolder::GetGlobNamespaceID());
  EXPECT_NE(base.GetFileID(), ObjectFolder::kNoNamespace);
  base.UpdateConstants();
  EXPECT_EQ(client.roomScore, -1.5f);

  // The client asks the folder for the namespace on each call, so it sees the catalogue go away.
  m_folder->Destroy();
  EXPECT_EQ(base.GetFileID(), ObjectFolder::kNoNamespace);
}

}  // namespace
