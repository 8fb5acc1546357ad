#include "base/core/EGlobalManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/core/EGlobalManagerClient.h"

namespace {

// A client that records its start-up and shutdown; its start-up can be made to fail.
class LoggingClient : public EGlobalManagerClient {
 public:
  LoggingClient(int order, std::string name, std::vector<std::string>* log)
      : EGlobalManagerClient(order), m_name(std::move(name)), m_log(log) {}
  bool ManagedStartup() override {
    m_log->push_back("start " + m_name);
    return !m_fail;
  }
  void ManagedShutdown() override { m_log->push_back("stop " + m_name); }
  bool m_fail = false;

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
};

using Log = std::vector<std::string>;

class EGlobalManagerTest : public testing::Test {
 protected:
  // Objects of the libraries linked in (such as the program's file system) may have registered
  // at static initialisation: each case starts from an empty table and gives them back after.
  void SetUp() override {
    ASSERT_EQ(EGlobalManager::m_nStartedUpClients, 0);
    m_savedCount = EGlobalManager::m_nClients;
    std::copy_n(EGlobalManager::m_clients, m_savedCount, m_saved);
    EGlobalManager::m_nClients = 0;
  }
  void TearDown() override {
    EGlobalManagerClient::Shutdown();
    m_clients.clear();
    EXPECT_EQ(EGlobalManager::m_nClients, 0);
    EXPECT_EQ(EGlobalManager::m_nStartedUpClients, 0);
    std::copy_n(m_saved, m_savedCount, EGlobalManager::m_clients);
    EGlobalManager::m_nClients = m_savedCount;
  }
  EGMClientData m_saved[EGlobalManager::kMaxClients] = {};
  int32_t m_savedCount = 0;
  LoggingClient* Add(int order, const std::string& name) {
    m_clients.push_back(std::make_unique<LoggingClient>(order, name, &m_log));
    return m_clients.back().get();
  }
  Log m_log;
  std::vector<std::unique_ptr<LoggingClient>> m_clients;
};

TEST_F(EGlobalManagerTest, StartsLowestOrderFirstAndShutsDownInReverse) {
  // The engine's four managers register in this order.
  Add(5, "EEngine");
  Add(3, "EFileSystem");
  Add(4, "EGraphics");
  Add(2, "EFrameAllocGroup");

  // Before any start-up, shutdown has nothing to do.
  EGlobalManagerClient::Shutdown();
  EXPECT_TRUE(m_log.empty());

  EXPECT_TRUE(EGlobalManagerClient::Startup());
  EXPECT_EQ(m_log, (Log{"start EFrameAllocGroup", "start EFileSystem", "start EGraphics",
                        "start EEngine"}));

  // A second start-up calls nobody.
  m_log.clear();
  EXPECT_TRUE(EGlobalManagerClient::Startup());
  EXPECT_TRUE(m_log.empty());

  EGlobalManagerClient::Shutdown();
  EXPECT_EQ(m_log,
            (Log{"stop EEngine", "stop EGraphics", "stop EFileSystem", "stop EFrameAllocGroup"}));
  m_log.clear();
  EGlobalManagerClient::Shutdown();
  EXPECT_TRUE(m_log.empty());
}

TEST_F(EGlobalManagerTest, SortComparesEachPositionWithEveryLaterOne) {
  struct Case {
    std::vector<std::pair<int, std::string>> registered;
    Log started;
  };
  const Case cases[] = {
      {{{2, "a"}, {2, "b"}}, {"start a", "start b"}},
      {{{3, "a"}, {1, "b"}, {3, "c"}}, {"start b", "start a", "start c"}},
      // Swapping position 0 with the later 1 carries "a" behind its equal "b".
      {{{2, "a"}, {2, "b"}, {1, "c"}}, {"start c", "start b", "start a"}},
  };
  for (const Case& c : cases) {
    for (const auto& [order, name] : c.registered) Add(order, name);
    EXPECT_TRUE(EGlobalManagerClient::Startup());
    EXPECT_EQ(m_log, c.started);
    EGlobalManagerClient::Shutdown();
    m_clients.clear();
    m_log.clear();
  }
}

TEST_F(EGlobalManagerTest, FailedStartupResumesAtTheFailingClient) {
  Add(2, "2");
  LoggingClient* three = Add(3, "3");
  Add(4, "4");
  three->m_fail = true;

  EXPECT_FALSE(EGlobalManagerClient::Startup());
  EXPECT_EQ(m_log, (Log{"start 2", "start 3"}));
  EXPECT_EQ(EGlobalManager::m_nStartedUpClients, 1);

  m_log.clear();
  three->m_fail = false;
  EXPECT_TRUE(EGlobalManagerClient::Startup());
  EXPECT_EQ(m_log, (Log{"start 3", "start 4"}));

  m_log.clear();
  EGlobalManagerClient::Shutdown();
  EXPECT_EQ(m_log, (Log{"stop 4", "stop 3", "stop 2"}));
}

TEST_F(EGlobalManagerTest, FailedStartupShutsDownOnlyStartedClients) {
  Add(2, "2");
  Add(3, "3")->m_fail = true;
  EXPECT_FALSE(EGlobalManagerClient::Startup());
  m_log.clear();
  EGlobalManagerClient::Shutdown();
  EXPECT_EQ(m_log, (Log{"stop 2"}));
}

TEST_F(EGlobalManagerTest, FirstClientDestroyedShutsTheOthersDownAndLeavesNothingDangling) {
  Add(2, "2");
  Add(3, "3");
  Add(4, "4");
  ASSERT_TRUE(EGlobalManagerClient::Startup());
  m_log.clear();

  // Destroying the client of order 4: the others are shut down in reverse (its own override is
  // already gone by the time its base destructor runs).
  m_clients.pop_back();
  EXPECT_EQ(m_log, (Log{"stop 3", "stop 2"}));
  EXPECT_EQ(EGlobalManager::m_nClients, 2);

  // A later start-up only reaches live clients.
  m_log.clear();
  EXPECT_TRUE(EGlobalManagerClient::Startup());
  EXPECT_EQ(m_log, (Log{"start 2", "start 3"}));
}

TEST_F(EGlobalManagerTest, TableHoldsAtMost32Clients) {
  for (int i = 0; i < EGlobalManager::kMaxClients + 1; ++i) Add(i, std::to_string(i));
  EXPECT_EQ(EGlobalManager::m_nClients, EGlobalManager::kMaxClients);
  EXPECT_TRUE(EGlobalManagerClient::Startup());
  EXPECT_EQ(m_log.size(), static_cast<size_t>(EGlobalManager::kMaxClients));
  EXPECT_EQ(m_log.back(), "start 31");
}

}  // namespace
