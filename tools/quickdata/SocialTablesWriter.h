// Writes the social tuning tables of the objects database into quick-data rows, in the formats the
// relationship manager, the social data and the social rules read: the long-term states
// ("SocialLTRData"), the short-term contexts ("SocialSTCData"), the six social data tables
// ("SocialCommodityDefData", "SocialCommodityTabData", "SocialActionData",
// "SocialActiveTopicData", "SocialATActionData", "SocialSTCActionData") and the rules' two sides
// ("SocialLHSData", "SocialRHSData"). Rows keep the order they are given in (their names are
// "r0000", "r0001", ... so that the name-sorted image holds them in that order), since the readers
// resolve duplicates by table order. Tests build small sets in code; the sample data set writes
// its long-term states here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/quickdata/QuickdataImageBuilder.h"

namespace SocialTables {

struct LTRRow {
  uint8_t state = 0;
  uint8_t timeGroup = 0;
  uint8_t keepsFlag8000 = 0;
  uint8_t isFriend = 0;
  uint8_t isRomantic = 0;
  uint8_t isEx = 0;
  uint8_t stateKind = 0;
  int32_t level = 0;
  int32_t likingThreshold = 0;
  uint32_t requiredFlags = 0;
  uint8_t minDays = 0;
  uint8_t setsPartner = 0;
  int32_t moodThresholdForAcceptRequest = 0;
  int32_t forcedLikingMin = 0;
  int32_t forcedLikingMax = 0;
  uint8_t desiredCommodity = 0;     // 0: Friendly
  uint8_t altDesiredCommodity = 0;  // 0: none
  uint8_t greetingMode = 0;
  float autonomyMultiplier = 1.0f;
  // The likings story progression needs to step into the state and below which it breaks it up.
  int32_t storyEnterLiking = 0;
  int32_t storyBreakLiking = 0;
};

struct STCRow {
  std::string name;       // the context's name, e.g. "Friendly"
  std::string commodity;  // the commodity's name, e.g. "Friendly"
  uint32_t minValue = 0;
  uint32_t maxValue = 0;
  int32_t charismaPoints = 0;
  float likingChangeLow = 0.0f;
  int32_t likingThresholdLow = 0;
  float likingChangeMid = 0.0f;
  int32_t likingThresholdHigh = 0;
  float likingChangeHigh = 0.0f;
  int32_t moodThreshold = 0;
};

struct CommodityDefRow {
  uint8_t commodity = 0;
  uint8_t isPositive = 0;
  uint8_t isShared = 0;
  uint8_t showInPieMenu = 0;
};

struct CommodityTabRow {
  std::string commodity;           // the desired commodity's name
  std::array<float, 10> floats{};  // the ten floats at offsets 4 to 40
};

struct ActionRow {
  uint16_t action = 0;
  uint8_t actionClass = 0;
  uint8_t commodity = 0;
  uint8_t maxChances = 0;
  uint8_t minLoops = 0;
  uint8_t maxLoops = 0;
  uint8_t recharges = 0;
  uint8_t coolDownDays = 0;
  int16_t minLiking = -100;
  int16_t maxLiking = 100;
  uint8_t jealousyLevel = 0;
  uint8_t leaveAfter = 0;
  uint8_t repeatable = 0;
  uint8_t notWhenPregnant = 0;
  uint8_t neverAutonomous = 0;
  std::string actorAges = {};   // e.g. "ya"; empty: any actor
  std::string targetAges = {};  // empty: any target
  std::string testName = {};
  std::vector<uint32_t> requiredTraits = {};
  std::vector<uint32_t> encouragingTraits = {};
};

struct TopicRow {
  uint16_t topic = 0;
  int32_t lifetimeHours = 0;
  uint32_t importance = 0;
  uint8_t forgettable = 0;
  uint8_t shareable = 0;
  uint8_t oncePerConversation = 0;
  std::string testName = {};
};

// A row of "SocialATActionData" (key: a topic) or "SocialSTCActionData" (key: a context).
struct StateActionsRow {
  uint16_t key = 0;
  std::vector<uint8_t> ltrStates;
  std::vector<uint16_t> first;   // own-topic or actor-side actions
  std::vector<uint16_t> second;  // other-topic or other-side actions
};

struct LHSRow {
  uint16_t action = 0;
  uint8_t commodity = 0;
  uint8_t actionClass = 0;
  int8_t stcCommodityPositive = 0;
  int8_t stcCommodity = 0;
  int8_t stc = 0;
  int16_t targetMood = -101;
  int8_t ltr = 0;
  int16_t minLiking = -100;
  int16_t maxLiking = 100;
  std::vector<int32_t> actorTraits;
  std::vector<int32_t> targetTraits;
  int8_t skill = 100;
  uint8_t skillLevel = 0;
  uint16_t effectiveness[4] = {0, 0, 0, 0};  // actor up, actor down, target up, target down
  std::string testName;
  int8_t targetCommittedElsewhere = 0;
  int8_t targetAvoidsActorGender = 0;
  int8_t outOfChances = 0;
  std::string actorAges;
  std::string targetAges;
  int8_t targetBetrayed = 0;
  float score = 1.0f;
  uint8_t responseCommodity = 0;
  int8_t likingChange = 0;
};

struct RHSRow {
  uint16_t action = 0;
  uint8_t commodity = 0;
  uint16_t stcChange = 0;
  std::vector<std::string> actorLoopAnims;
  std::vector<std::string> targetLoopAnims;
  std::vector<uint8_t> loopBytes;
  std::string beforeCallback;
  std::string afterCallback;
  std::string actorIntroAnim, targetIntroAnim, actorOutroAnim, targetOutroAnim;
  std::vector<uint32_t> addInteractionFlags;
  std::vector<uint32_t> removeInteractionFlags;
  uint16_t actorTopic = 0;
  uint16_t targetTopic = 0;
  uint16_t removeTopic = 0;
  std::vector<uint8_t> actorMoodletsAdd, actorMoodletsRemove, targetMoodletsAdd,
      targetMoodletsRemove;
  int8_t charismaPoints = 0;
  // What the actor may learn of the target: a flag, its chance in 100, and the traits revealed.
  uint8_t learnAboutTarget = 0;
  uint8_t learnChance = 0;
  std::vector<uint32_t> actorTraitsRevealed, targetTraitsRevealed;
};

// Every table of a set; empty lists write no table.
struct Set {
  std::vector<LTRRow> ltr;
  std::vector<STCRow> stc;
  std::vector<CommodityDefRow> commodityDefs;
  std::vector<CommodityTabRow> commodityTabs;
  std::vector<ActionRow> actions;
  std::vector<TopicRow> topics;
  std::vector<StateActionsRow> topicActions;
  std::vector<StateActionsRow> stcActions;
  std::vector<LHSRow> lhs;
  std::vector<RHSRow> rhs;
};

// Adds a blob of extra data (the counted arrays rows point at); its number.
using BlobAdder = std::function<uint32_t(std::vector<uint8_t>, std::vector<QdPointer>)>;
// Adds a table: name, row size, rows.
using TableAdder = std::function<void(const std::string&, uint32_t, std::vector<QdRow>)>;

// Every non-empty table of the set through the two adders.
void AddTables(const Set& set, const TableAdder& addTable, const BlobAdder& addBlob);
// Every non-empty table of the set into an image builder.
void AddTables(QuickdataImageBuilder& b, const Set& set);
// A quick-data image holding the set's tables.
std::vector<uint8_t> SocialImage(const Set& set);

// The sample tuning of the long-term states 1 to 17: thresholds of liking, friends from "Friend"
// on, and the three romances held by their flags ("Partner" 0x2000, "Fiancee" 0x10000, "Spouse"
// 0x20000), each making B the partner of A.
std::vector<LTRRow> SampleLTRRows();

// The sample's social actions: a Friendly chat, a Funny joke and an Insulting jab (their codes
// below), each with a rule answering it in kind and, once its chances are used up, a Boring rule;
// the nine commodities, the short-term contexts of those commodities, and the long-term states.
// A Tuk acting on its own chats and jokes; only the player jabs.
constexpr uint16_t kSampleChat = 12, kSampleJoke = 31, kSampleJab = 41;
// A first kiss (its rows name the test "TestFirstKiss" and the callback "OnKiss") and the
// goodbyes of a talk (plain, between friends, between partners, angry), whose rows name the
// callback "Goodbye". Only the player offers them: the kiss is never chosen by a Tuk acting on
// its own, and no context offers the goodbyes.
constexpr uint16_t kSampleFirstKiss = 65;
constexpr uint16_t kSampleGoodbyes[] = {184, 185, 186, 187};
// Introducing oneself, which starts a talk with a Tuk not met yet, and asking a Tuk of another
// home about opportunities (its row names the test "TestRequestOpportunity", its answer the
// callback "FinishRequestOpportunity", which opens the offer of the Tuk's request). The player
// offers both; a Tuk acting on its own neither.
constexpr uint16_t kSampleIntroduce = 194;
constexpr uint16_t kSampleAskAboutOpportunities = 360;
Set SampleSocialSet();

}  // namespace SocialTables
