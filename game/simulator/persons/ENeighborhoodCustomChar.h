// One person carried between the person- and family-creation screens and the neighbourhood: its
// appearance description (owned, with the first and last names and the gender), the person-data
// values it carries, its thumbnail, GUID, neighbour ID, family, starting lot, whether its slot
// holds a person and whether that person is new, and its relations to the other people of the
// family being made. The game data turns it into a person record or fills it from one.
#pragma once

#include <cstdint>
#include <map>

class ETexture;
class Family;
class Neighbor;
class RuqTukDescription;

class ENeighborhoodCustomChar {
 public:
  // Relations to the other people of the family being made, keyed by the other's slot: kParent
  // means this person is the other's parent.
  enum eConstructRelationType : int32_t { kParent = 0, kSpouse = 1, kSibling = 2 };
  using RelationMap = std::map<uint32_t, eConstructRelationType>;

  // A new description of species 0; everything else empty, zero or null.
  ENeighborhoodCustomChar();
  virtual ~ENeighborhoodCustomChar();
  ENeighborhoodCustomChar(const ENeighborhoodCustomChar&) = delete;
  ENeighborhoodCustomChar& operator=(const ENeighborhoodCustomChar&) = delete;

  // Destroys the current description and owns the new one.
  void SetCustomTukDescription(RuqTukDescription* description);
  RuqTukDescription* GetCustomTukDescription() const { return m_description; }

  void SetNeighborData(int32_t index, int16_t value) { m_neighborData[index] = value; }
  const std::map<int32_t, int16_t>& GetNeighborData() const { return m_neighborData; }
  // Person-data fields first to last of the record into the map, or the map's values (0 for a
  // missing entry, which is then made) into the record (with the record's side effects of a
  // write). Nothing for a null record, first < 0 or last >= 109.
  void CopyFromNeighborData(Neighbor* record, int first, int last);
  void CopyToNeighborData(Neighbor* record, int first, int last);

  // Replaces an earlier relation of the key.
  void AddRelation(uint32_t key, eConstructRelationType type) { m_relations[key] = type; }
  const RelationMap& GetFamilyRelationships() const { return m_relations; }
  RelationMap& GetFamilyRelationships() { return m_relations; }

  ETexture* GetThumbnailTexture() const { return m_thumbnail; }
  void SetThumbnailTexture(ETexture* texture) { m_thumbnail = texture; }
  int32_t GetGUID() const { return m_guid; }
  void SetGUID(int32_t guid) { m_guid = guid; }
  int32_t GetNeighborID() const { return m_neighborId; }
  void SetNeighborID(int32_t id) { m_neighborId = id; }
  Family* GetFamily() const { return m_family; }
  void SetFamily(Family* family) { m_family = family; }
  int32_t GetStartingLot() const { return m_startingLot; }
  void SetStartingLot(int32_t lot) { m_startingLot = lot; }
  bool IsTukInSlot() const { return m_tukInSlot; }
  void SetTukInSlot(bool on) { m_tukInSlot = on; }
  bool IsNewTukInSlot() const { return m_newTukInSlot; }
  void SetNewTukInSlot(bool on) { m_newTukInSlot = on; }

 private:
  RuqTukDescription* m_description;
  std::map<int32_t, int16_t> m_neighborData;
  ETexture* m_thumbnail = nullptr;
  int32_t m_guid = 0;
  int32_t m_neighborId = 0;
  Family* m_family = nullptr;
  int32_t m_startingLot = 0;
  bool m_tukInSlot = false;
  bool m_newTukInSlot = false;
  RelationMap m_relations;
};
