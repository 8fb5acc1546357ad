// The social tuning: six quick-data tables of the objects database, each indexed once into an
// ordered map by its key, and the four captions of the social pie menu's sub-menus. A game
// singleton (GetSocialManagerData), read-only after it is made; the rows stay in the image.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "base/VECTOR.h"
#include "game/simulator/files/BString2.h"

class ERQuickdata;

namespace Simulation::Socializing {

// ---- Rows (big-endian, as stored in the image) ----------------------------------------------

struct SocialCommodityDefData {
  uint8_t commodity;
  uint8_t pad1[3];
  BE<uint32_t> nameKey;
  uint8_t isPositive;
  uint8_t isShared;
  uint8_t showInPieMenu;
  uint8_t pad11[13];
};
static_assert(sizeof(SocialCommodityDefData) == 24);

struct SocialCommodityTabData {
  RelPtr<const char> commodityName;
  BE<float> score[10];
};
static_assert(sizeof(SocialCommodityTabData) == 44);

struct SocialActionData {
  BE<uint16_t> action;
  uint8_t pad2[2];
  BE<uint32_t> nameKey;
  uint8_t actionClass;
  uint8_t pad9[3];
  RelPtr<const char> actorAgeGender;
  RelPtr<const char> targetAgeGender;
  uint8_t autonomousWithPlayerFamily;
  uint8_t neverAutonomous;
  uint8_t commodity;
  uint8_t pad23;
  VECTOR<BE<uint32_t>> requiredTraits;
  VECTOR<BE<uint32_t>> forbiddingTraits;
  VECTOR<BE<uint32_t>> forbiddingTraitsAutonomous;
  VECTOR<BE<uint32_t>> encouragingTraits;
  VECTOR<BE<uint32_t>> knownTargetTraits;
  uint8_t notWhenPregnant;
  uint8_t notWithBabyInArms;
  uint8_t pad46[2];
  RelPtr<const char> testName;
  uint8_t coolDownDays;
  uint8_t pad53;
  BE<int16_t> minLiking;
  BE<int16_t> maxLiking;
  uint8_t unknown58[14];
  uint8_t minLoops;
  uint8_t maxLoops;
  uint8_t unknown74;
  uint8_t maxChances;
  uint8_t recharges;
  uint8_t leaveAfter;
  uint8_t unknown78;
  uint8_t jealousyLevel;
  uint8_t unknown80;
  uint8_t currentCommodityOnly;
  uint8_t unknown82;
  uint8_t repeatable;
  uint8_t topLevel;
  uint8_t unknown85[3];
  BE<uint32_t> balloon;
};
static_assert(sizeof(SocialActionData) == 92);

struct SocialActiveTopicData {
  BE<uint16_t> topic;
  uint8_t shareable;
  uint8_t pad3;
  BE<int32_t> lifetimeHours;
  BE<uint32_t> importance;
  uint8_t forgettable;
  uint8_t unknown13[7];
  RelPtr<const char> testName;
  uint8_t unknown24[4];
  uint8_t startsConversation;
  uint8_t oncePerConversation;
  uint8_t unknown30[14];
};
static_assert(sizeof(SocialActiveTopicData) == 44);

struct SocialATActionData {
  BE<uint16_t> topic;
  uint8_t pad2[2];
  VECTOR<uint8_t> ltrStates;
  VECTOR<BE<uint16_t>> ownTopicActions;
  VECTOR<BE<uint16_t>> otherTopicActions;
};
static_assert(sizeof(SocialATActionData) == 16);

struct SocialSTCActionData {
  uint8_t stc;
  uint8_t pad1[3];
  VECTOR<uint8_t> ltrStates;
  VECTOR<BE<uint16_t>> actorSideActions;
  VECTOR<BE<uint16_t>> otherSideActions;
};
static_assert(sizeof(SocialSTCActionData) == 16);

// ---- The tables -----------------------------------------------------------------------------

// The base of the six tables: each derived constructor builds its empty map and then calls
// Initialize, which indexes the table (a missing table leaves the map empty).
class SocialDataBase {
 public:
  explicit SocialDataBase(const ERQuickdata* database) : m_database(database) {}
  virtual ~SocialDataBase() = default;
  SocialDataBase(const SocialDataBase&) = delete;
  SocialDataBase& operator=(const SocialDataBase&) = delete;

 protected:
  virtual void InitQuickData() = 0;
  void Initialize() { InitQuickData(); }
  const ERQuickdata* m_database;
};

class CommodityDefQuickData : public SocialDataBase {
 public:
  using Map = std::map<int32_t, const SocialCommodityDefData*>;
  explicit CommodityDefQuickData(const ERQuickdata* database);
  const SocialCommodityDefData* GetSocialCommodityDef(int commodity) const;
  bool CommodityExists(int commodity) const { return GetSocialCommodityDef(commodity) != nullptr; }
  bool IsCommodityPositive(int commodity) const;
  Map::const_iterator CommodityDefDataMapBegin() const { return m_rows.begin(); }
  Map::const_iterator CommodityDefDataMapEnd() const { return m_rows.end(); }

 private:
  void InitQuickData() override;
  Map m_rows;
};

class CommodityTabQuickData : public SocialDataBase {
 public:
  explicit CommodityTabQuickData(const ERQuickdata* database);
  // The score of the intended commodity in the desired commodity's row; 0 for an intended
  // commodity outside 1 to 9 or a desired one without a row.
  float GetSocialScoreFromCommodityTab(int desired, int intended) const;

 private:
  void InitQuickData() override;
  std::map<int32_t, const SocialCommodityTabData*> m_rows;
};

class ActionQuickData : public SocialDataBase {
 public:
  explicit ActionQuickData(const ERQuickdata* database);
  const SocialActionData* GetSocialAction(int action) const;
  bool ActionExists(int action) const { return GetSocialAction(action) != nullptr; }
  // The action's commodity; 0 for an action without a row.
  int GetActionCommodity(int action) const;

 private:
  void InitQuickData() override;
  // Indexed by action (the actions are numbered 1 to 362): the choice looks rows up for every
  // action it offers, so this is a plain index rather than a search.
  std::vector<const SocialActionData*> m_rows;
};

class ActiveTopicQuickData : public SocialDataBase {
 public:
  explicit ActiveTopicQuickData(const ERQuickdata* database);
  const SocialActiveTopicData* GetActiveTopicData(int topic) const;

 private:
  void InitQuickData() override;
  std::map<int32_t, const SocialActiveTopicData*> m_rows;
};

class ATActionQuickData : public SocialDataBase {
 public:
  explicit ATActionQuickData(const ERQuickdata* database);
  const SocialATActionData* GetATAction(int topic, int ltr) const;

 private:
  void InitQuickData() override;
  std::map<int32_t, std::map<int32_t, const SocialATActionData*>> m_rows;
};

class STCActionQuickData : public SocialDataBase {
 public:
  explicit STCActionQuickData(const ERQuickdata* database);
  const SocialSTCActionData* GetSTCAction(int stc, int ltr) const;

 private:
  void InitQuickData() override;
  std::map<int32_t, std::map<int32_t, const SocialSTCActionData*>> m_rows;
};

class SocialManagerData {
 public:
  // The tables of the database (the objects database when none is given).
  SocialManagerData();
  explicit SocialManagerData(const ERQuickdata* database);
  SocialManagerData(const SocialManagerData&) = delete;
  SocialManagerData& operator=(const SocialManagerData&) = delete;

  const BString2& GetTextMore() const { return m_textMore; }
  const BString2& GetTextOpportunity() const { return m_textOpportunity; }
  const BString2& GetTextSpecial() const { return m_textSpecial; }
  const BString2& GetTextVisiting() const { return m_textVisiting; }
  const CommodityDefQuickData& GetCommodityDefQuickData() const { return m_commodityDefs; }
  const CommodityTabQuickData& GetCommodityTabQuickData() const { return m_commodityTabs; }
  const ActionQuickData& GetActionQuickData() const { return m_actions; }
  const ActiveTopicQuickData& GetActiveTopicQuickData() const { return m_topics; }
  const ATActionQuickData& GetATActionQuickData() const { return m_topicActions; }
  const STCActionQuickData& GetSTCActionQuickData() const { return m_stcActions; }

 private:
  BString2 m_textMore;
  BString2 m_textOpportunity;
  BString2 m_textSpecial;
  BString2 m_textVisiting;
  CommodityDefQuickData m_commodityDefs;
  CommodityTabQuickData m_commodityTabs;
  ActionQuickData m_actions;
  ActiveTopicQuickData m_topics;
  ATActionQuickData m_topicActions;
  STCActionQuickData m_stcActions;
};

}  // namespace Simulation::Socializing

// The game's social tables (Globs); null outside a game.
Simulation::Socializing::SocialManagerData* GetSocialManagerData();
