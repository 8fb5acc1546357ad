// The flags of the town view: one node for each lot or person the map marks, the list that numbers
// them by where they stood on screen, and the table that finds lots, their flag kinds and icons.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/ELocString.h"

class LogicalLot;
class Neighbor;
namespace Simulation {
namespace Careers {
struct Career;
struct Job;
}  // namespace Careers
namespace Opportunities {
class OpportunityStatus;
}
}  // namespace Simulation

namespace UI {

enum eTownViewFlagTypes : int32_t {
  kFlagTuk = 0,
  kFlagEmptyLot = 1,
  kFlagEmptyHouse = 2,
  kFlagFullHouse = 3,
  kFlagHome = 4,
  kFlagFriend = 5,
  kFlagVenue = 6,
  kFlagAvailableJob = 7,
  kFlagWorkplace = 8,
  kFlagOpportunity = 9,
  kFlagNew = 10,
  kFlagNone = 11,
};

struct TownViewNode {
  int32_t lotId = 0;  // 1-based logical lot id; 0 for a person
  EVec3 world{0.0f, 0.0f, 0.0f};  // camera order: x and y exchanged from the layout's
  EVec2 screen{0.0f, 0.0f};
  uint32_t flagId = 0;
  eTownViewFlagTypes type = kFlagNew;
  const Simulation::Careers::Career* career = nullptr;
  const Simulation::Careers::Job* job = nullptr;
  Neighbor* person = nullptr;
  Simulation::Opportunities::OpportunityStatus* opportunity = nullptr;
  bool visible = true;
  bool IsTuk() const { return type == kFlagTuk; }
};

class TownViewList {
 public:
  // The filter of the maps without one (entry and moving).
  static constexpr uint32_t kNoFilter = 5;

  struct stNodeParams {
    int32_t lotId = 0;
    EVec3 world{0.0f, 0.0f, 0.0f};
    EVec2 screen{0.0f, 0.0f};
    const Simulation::Careers::Career* career = nullptr;
    const Simulation::Careers::Job* job = nullptr;
    Neighbor* person = nullptr;
    Simulation::Opportunities::OpportunityStatus* opportunity = nullptr;
    bool visible = true;
  };
  using Nodes = std::vector<std::shared_ptr<TownViewNode>>;

  ~TownViewList() { Clear(); }

  void Add(const stNodeParams& params, eTownViewFlagTypes type);
  // Top to bottom, then left to right; each node's flag id becomes its place in that order.
  void Sort();
  static bool CompareScreenPos(const std::shared_ptr<TownViewNode>& a,
                               const std::shared_ptr<TownViewNode>& b);
  // Moves the node with that flag id; nothing when none has it.
  void Update(uint32_t flagId, const EVec2& screen);
  std::shared_ptr<TownViewNode> GetNodeByLotID(int lotId) const;
  std::shared_ptr<TownViewNode> GetNodeByFlagId(uint32_t flagId) const;

  Nodes::const_iterator Begin() const { return m_nodes.begin(); }
  Nodes::const_iterator End() const { return m_nodes.end(); }
  const Nodes& GetNodes() const { return m_nodes; }
  size_t Size() const { return m_nodes.size(); }
  void Clear() { m_nodes.clear(); }
  void SetFilter(uint32_t filter) { m_filter = filter; }
  uint32_t GetFilter() const { return m_filter; }

 private:
  Nodes m_nodes;
  uint32_t m_filter = kNoFilter;
};

// Lookups of the town view (stateless; a singleton for the arbiter to destroy with the level).
class TownViewTable {
 public:
  static constexpr int kFilters = 4;

  static TownViewTable* GetSingleton();
  static void DestroySingleton();

  static uint32_t GetFlagShader(int type);
  // Flag type 2 outside filters 0 to 3.
  static int GetFilterFlagType(int filter);
  static ELocString GetFilterName(int filter);
  // Null for an invalid id or an out-of-town lot.
  static LogicalLot* GetLotPtrFromLotID(int lotId);
  static LogicalLot* GetLotPtrFromCareer(const Simulation::Careers::Career* career);
  static LogicalLot* GetLotPtrFromRabbitholdGuid(int32_t guid);
  // The middle of the lot at its elevation, x and y exchanged; nothing for a null lot.
  static void GetLotPosition(EVec3& out, const LogicalLot* lot);
  static int GetPrivateLotFlagType(const LogicalLot* lot);
  static uint32_t GetLotShader(int lotId);
};

}  // namespace UI
