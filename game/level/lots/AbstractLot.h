// A node of the town's lot tree. The root spans the whole world; below it hang the town's lots as
// the world's "LotData" table lists them, each under the deepest lot that contains it. A lot may
// own a logical lot (the buildable area of a house or a rabbit hole); other lots (parks, plazas)
// only group space. For each need the lot keeps the groups of objects on it that serve it (its lot
// object map) with a score modifier that changes with the time of day, its registered persons and
// its population limits; autonomy walks the tree by those scores to pick a lot for a need.
//
// Bounds are in tile order (x the tile's x); world positions, which have x and y exchanged, are
// turned into tile order where they meet a bound.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/EBound3.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "game/simulator/needs/CommodityKind.h"

class LogicalLot;
class Neighbor;
class cXObject;
class ERQuickdata;

// The "VenuesTuningData" row of the objects database: the populations and the score modifier of
// every commodity of one lot in one time slice. Big-endian, 184 bytes.
struct VenuesTuningData {
  uint8_t minPopulation;
  uint8_t maxPopulation;
  uint8_t insidePopulation[2];
  uint8_t modifiers[Simulation::kCommodityIndexCount][2];
  int InsidePopulation() const { return (insidePopulation[0] << 8) | insidePopulation[1]; }
  int Modifier(uint32_t index) const {
    return int16_t(uint16_t((modifiers[index][0] << 8) | modifiers[index][1]));
  }
};
static_assert(sizeof(VenuesTuningData) == 184);

class AbstractLot {
 public:
  enum Flags : uint8_t {
    kPublic = 0x01,
    kEmpty = 0x02,
    kEditable = 0x04,
    kHasLogicalLot = 0x08,
    kRabbitHole = 0x10,
    kEditableForPlayer = 0x20,
  };
  // A group of objects of one definition (or one multi-tile group) that serve a commodity, with
  // the best advertisement of the object that founded it.
  struct tLOData {
    std::vector<short> ids;
    int score = 0;
  };
  struct tLOMEntry {
    std::vector<tLOData> groups;
    int modifier = 0;
    int own = 0;  // the lot's own row value, without its descendants'
  };

  // A lot of the tree: bound (x0, y0, 1)-(x1, y1, 1) in tile order, its UTF-8 name (cut to 31
  // bytes) and kind; takes the next running index.
  AbstractLot(const char* name, unsigned x0, unsigned y0, unsigned x1, unsigned y1, int kind);
  // A lot standing alone (outside any layout), known by the lot id it gives its objects.
  explicit AbstractLot(short id = 0, bool isPublic = false);
  ~AbstractLot();
  AbstractLot(const AbstractLot&) = delete;
  AbstractLot& operator=(const AbstractLot&) = delete;

  static void ResetAbstractLotIndex() { sAbstractLotIndex = 0; }
  static uint32_t sAbstractLotIndex;

  // Tree.
  void AddChild(AbstractLot* lot);
  AbstractLot* GetParent() const { return m_parent; }
  const std::vector<AbstractLot*>& GetChildren() const { return m_children; }
  // The deepest lot containing the world-order position (this lot when no child does).
  AbstractLot* GetLotAt(const EVec2& worldPosition);
  // The lot of that running index in this subtree; null for none.
  AbstractLot* GetAbstractLotFromID(int index);

  const EBound3& GetBound() const { return m_bound; }
  EVec3 GetMinPos() const { return m_bound.min; }
  EVec3 GetMaxPos() const { return m_bound.max; }
  // Half-open in x and y, tile order.
  bool ContainsTile(float x, float y) const {
    return x >= m_bound.min.x && x < m_bound.max.x && y >= m_bound.min.y && y < m_bound.max.y;
  }
  bool IsPublic() const { return (m_flags & kPublic) != 0; }
  bool IsEmpty() const { return (m_flags & kEmpty) != 0; }
  bool IsEditable() const { return (m_flags & kEditable) != 0; }
  bool IsEditableForPlayer() const { return (m_flags & kEditableForPlayer) != 0; }
  bool IsRabbitHole() const { return (m_flags & kRabbitHole) != 0; }
  bool IsLogicalLot() const { return (m_flags & (kHasLogicalLot | kRabbitHole)) != 0; }
  bool IsHouseLot() const {
    return !IsPublic() && IsEditable() && m_kind == 0 && m_logicalLot != nullptr;
  }
  void SetFlags(uint8_t flags) { m_flags |= flags; }
  int GetLotKind() const { return m_kind; }
  void SetLotKind(int kind) { m_kind = kind; }
  uint32_t GetLotIconShader() const { return m_iconShader; }
  void SetLotIconShader(uint32_t shader) { m_iconShader = shader; }
  const std::u16string& GetLotDesc() const { return m_description; }
  void SetLotDesc(const std::u16string& text) { m_description = text.substr(0, 127); }
  const std::string& GetName() const { return m_name; }
  uint32_t GetAbstractLotID() const { return m_index; }

  // The owned logical lot (a rabbit hole when asked).
  void SetLogicalLot(LogicalLot* lot, bool rabbitHole);
  LogicalLot* GetLogicalLot() const { return m_logicalLot.get(); }
  // The logical lot's 1-based id in the layout; -1 without one.
  int GetLogicalLotID() const;
  // The id the lot's objects and persons carry: the logical lot's id, or the id a lot standing
  // alone was made with (-1 for a lot of the tree without a logical lot).
  short GetLotID() const;

  // Persons.
  void RegisterTuk(cXObject* person);
  // Removes the person from this lot and from every lot of the current layout.
  void UnregisterTuk(cXObject* person);
  const std::vector<cXObject*>& GetTuks() const { return m_tuks; }
  const std::vector<cXObject*>& GetTukList() const { return m_tuks; }
  uint16_t GetCurrentPopulation() const { return uint16_t(m_tuks.size()); }
  uint16_t GetInsidePopulation() const;
  uint16_t GetMaxPopulation() const { return m_insidePop != 0 ? m_insidePop : m_maxPop; }
  uint16_t GetTargetPopulation() const { return m_insidePop != 0 ? m_insidePop : m_targetPop; }
  uint8_t GetMinPopulation() const { return m_minPop; }
  // The populations a lot laid out by hand wants (the tree's lots take them from the venue tuning).
  void SetPopulation(uint8_t minimum, uint8_t maximum, uint16_t target) {
    m_minPop = minimum, m_maxPop = maximum, m_targetPop = target;
  }

  // Scores.
  int GetScoreModifier(Simulation::CommodityKind kind) const;
  bool CanSolveCommodity(uint32_t kind) const;
  // Re-scores this subtree for the slice: each lot's row of "VenuesTuningData" (s + (i - 1) x
  // count for lot index i, s for the root); a lot's modifier is its row value plus its
  // descendants'. A row outside the table leaves the lot's values as they were.
  void BuildTreeModifiers(unsigned slice, unsigned sliceCount);
  void BuildTreeModifiers(unsigned slice, unsigned sliceCount, const ERQuickdata* objects);
  AbstractLot* GetBestChildren(uint32_t commodity, cXObject* person);
  AbstractLot* FindBestLot(uint32_t commodity, cXObject* person);
  static float ApplyAttenuation(const EVec3& a, const EVec3& b, bool nearby);
  float GetPosToBoundarySquaredDistance(const EVec2& worldPosition) const;

  // Lot object map.
  void BuildTreeLOMs();
  void BuildLOM();
  static void* GetObjectTreeTab(cXObject* object);
  void AddObjectToLOM(cXObject* object);
  void RemoveObjectFromLOM(cXObject* object);
  const tLOMEntry* GetLOMEntry(uint32_t kind) const;
  // Offers the person one object, drawn at random, of each group serving the commodity: on the
  // person's home lot (homeBed given) a bed is replaced by homeBed, and on a logical lot only
  // objects the person can reach are offered. True when any offer added interactions.
  bool PoolLotInteractions(cXObject* person, uint32_t commodity, cXObject* homeBed,
                           const std::function<bool(cXObject*)>& offer) const;
  // The objects placed on the lot, in placing order (every object its moves register here).
  void AddObject(cXObject* object) { m_objects.push_back(object); }
  const std::vector<cXObject*>& GetObjects() const { return m_objects; }

  // Under the bound (the world layout's chunks).
  void GetObjects(std::vector<const std::vector<cXObject*>*>& lists) const;
  void GetObjectsByGUID(std::vector<cXObject*>& out, uint32_t guid) const;
  uint16_t CountObjectsInCategory(int category) const;
  uint16_t CountDirtyObjectsInCategory(int category) const;
  uint16_t CountBrokenObjectsInCategory(int category) const;
  // The lot's valid furniture of the object kind (the lead object's attribute 59: the kind the
  // wishes compare, which the catalogue's group field of the master definition holds).
  int GetCountOfFurnitureObjectsFromGroup(short group) const;
  // A furniture definition (type 4), single-tile or the lead of its multi-tile group, and deleted
  // when its family is evicted.
  static bool IsObjectValidFurniture(cXObject* object);
  // The first object under the bound (chunk and list order) that is valid furniture, a puddle or
  // ash pile or a trash pile, passes the test and that the person of the record can see; null
  // for none.
  cXObject* CanSeeObject(const Neighbor* neighbor, const std::function<bool(cXObject*)>& test) const;
  void GetLotsInRadius(std::vector<AbstractLot*>& out, const EVec2& worldCentre, float radius,
                       bool plainLotsToo);
  // Spots where the spawner can bring persons in unseen: for each logical lot within 75 of the
  // selected person, the way point closest to a random point of the lot (or the lot's main
  // entrance), appended in world order when it does not project onto the screen. Nothing without
  // a selected person.
  void FindWaypointsOutsideScreen(std::vector<EVec3>& out);
  // Makes sure an invited guest has something to do on the lot: false without a logical lot; true
  // at once when the lot serves lot invitations; otherwise the invitation object is made and put at
  // the lot's entrance on the ground level (killed when it cannot stand there).
  bool AddInvitationObject();
  static constexpr uint32_t kLotInvitationCommodity = 0x01000016u;
  static constexpr uint32_t kInvitationObjectGuid = 0x165C4227u;

 private:
  void Init();
  void AddToGroups(cXObject* object, uint32_t kind, int score);
  uint16_t CountUnder(int category, int test) const;

  EBound3 m_bound;
  uint8_t m_flags = 0;
  int m_kind = 0;
  std::string m_name;
  std::u16string m_description;
  uint32_t m_iconShader = 0;
  AbstractLot* m_parent = nullptr;
  std::vector<AbstractLot*> m_children;
  std::unique_ptr<LogicalLot> m_logicalLot;
  std::map<uint32_t, tLOMEntry> m_lom;
  std::vector<cXObject*> m_tuks;
  std::vector<cXObject*> m_objects;
  uint8_t m_minPop = 0;
  uint8_t m_maxPop = 0;
  uint16_t m_targetPop = 0;
  uint16_t m_insidePop = 0;
  uint32_t m_index = 0;
  short m_standAloneId = -1;
};
