/*
 * Turns typed social rows into the bytes of quick-data tables, and builds a sample set of such
 * rows. A row's fixed part goes into a ByteWriter with zero words where pointers belong, while a
 * parallel list records which offset points at which text or blob. Counted arrays go to the blob
 * adder before their row is finished, because the number it returns is what the row's pointer
 * names. Finished rows reach the table adder one whole table at a time.
 */
#include "tools/quickdata/SocialTablesWriter.h"

#include <cstdio>
#include <tuple>
#include <utility>

#include "tools/resindex/ByteWriter.h"

namespace SocialTables {

namespace {

// Bytes per row, handed to the table adder along with the rows. Field offsets further down are
// written as literals, so a size and the writes for its table have to change together.
constexpr uint32_t kLTRRowSize = 88, kSTCRowSize = 84, kCommodityDefRowSize = 24,
                   kCommodityTabRowSize = 44, kActionRowSize = 92, kTopicRowSize = 44,
                   kStateActionsRowSize = 16, kLHSRowSize = 64, kRHSRowSize = 104;

// Leading zeros make the text order match the index order: r0009 sorts before r0010. This holds
// for indices up to 9999, since r10000 would sort before r9999.
std::string RowName(size_t index) {
  char name[24];  // room for any size_t
  std::snprintf(name, sizeof name, "r%04zu", index);
  return name;
}

// Holds the place of pointers and unset fields so that later fields keep their offsets. The count
// is unsigned, so an expression such as row size minus bytes written must not drop below zero.
ByteWriter& Zeros(ByteWriter& w, size_t n) { return w.Bytes(std::vector<uint8_t>(n, 0)); }

// A counted array of 8-, 16- or 32-bit big-endian elements as a blob; the pointer to its first
// element at the offset, none for an empty list.
template <typename T>
void AddVector(const std::vector<T>& values, uint32_t offset, std::vector<QdPointer>& pointers,
               const BlobAdder& addBlob) {
  // An empty list adds neither a blob nor a pointer, and the row keeps its zero word.
  if (values.empty()) return;
  ByteWriter w;
  w.U32(uint32_t(values.size()));
  for (T v : values) {
    // The element type alone picks the stored width. The casts to unsigned keep the bit pattern,
    // so an int32_t of -1 is written as FFFFFFFF.
    if constexpr (sizeof(T) == 1)
      w.U8(uint8_t(v));
    else if constexpr (sizeof(T) == 2)
      w.U16(uint16_t(v));
    else
      w.U32(uint32_t(v));
  }
  // The target skips the four count bytes, which leaves the count in the word just before the
  // first element. Seventeen one-byte states, for example, make a blob of 21 bytes with the
  // pointer at byte 4.
  pointers.push_back({offset, QdTarget::Blob(addBlob(w.take(), {}), 4)});
}

// A counted array of texts: a pointer word per text.
void AddTexts(const std::vector<std::string>& texts, uint32_t offset,
              std::vector<QdPointer>& pointers, const BlobAdder& addBlob) {
  if (texts.empty()) return;
  ByteWriter w;
  w.U32(uint32_t(texts.size()));
  std::vector<QdPointer> inner;
  // Even an empty text takes a word, which keeps the others at their index. With three texts and
  // the middle one empty, the count is 3 and only the words at 4 and 12 get pointers.
  for (size_t i = 0; i < texts.size(); ++i) {
    w.U32(0);
    if (!texts[i].empty()) inner.push_back({uint32_t(4 + 4 * i), QdTarget::String(texts[i])});
  }
  // The inner offsets count from the start of the blob, its count word included; the outer one
  // counts from the start of the row.
  pointers.push_back({offset, QdTarget::Blob(addBlob(w.take(), inner), 4)});
}

// An empty text adds no pointer, so the word the row wrote as zero stands for "none".
void AddText(const std::string& text, uint32_t offset, std::vector<QdPointer>& pointers) {
  if (!text.empty()) pointers.push_back({offset, QdTarget::String(text)});
}

// Appends the fields strictly in offset order, so widening or dropping one shifts everything after
// it. The numbers at the line ends are the offsets at which the fields begin, and the last write
// has to end at 88. These rows hold no pointers.
std::vector<uint8_t> LTRBytes(const LTRRow& r) {
  ByteWriter w;
  w.U8(r.state).U8(0).U8(0).U8(0);
  // Both ids follow from the state: state 5 gives 0x5105 and 0x5205. As a state is one byte, the
  // first range ends at 0x51FF and cannot run into the second.
  w.U32(0x5100u + r.state).U32(0x5200u + r.state);                       // 4, 8: captions
  w.U8(r.desiredCommodity).U8(r.altDesiredCommodity).U8(r.timeGroup).U8(r.keepsFlag8000);  // 12
  w.U8(r.isFriend).U8(r.isRomantic).U8(r.isEx).U8(r.stateKind);          // 16
  Zeros(w, 5);                                                           // 20 to 24
  w.U8(r.greetingMode);                                                  // 25
  Zeros(w, 6);                                                           // 26 to 31
  w.I32(r.level).I32(r.likingThreshold).U32(r.requiredFlags);            // 32, 36, 40
  w.U8(r.minDays).U8(0).U8(0).U8(0);                                     // 44
  w.I32(r.storyEnterLiking).I32(r.storyBreakLiking);                     // 48, 52: story
  w.U8(r.setsPartner).U8(0).U8(0).U8(0);                                 // 56
  w.F32(r.autonomyMultiplier).I32(r.moodThresholdForAcceptRequest);     // 60, 64
  // The forced range lies at 76 and 80, after two zero words and before a last one.
  w.U32(0).U32(0).I32(r.forcedLikingMin).I32(r.forcedLikingMax).U32(0);  // 68 to 87
  return w.take();
}

}  // namespace

// Each list is handled on its own, and an empty one adds no table at all rather than a table
// without rows. Within a table the rows are taken in list order, and the blobs they point at are
// added before the table itself.
void AddTables(const Set& set, const TableAdder& addTable, const BlobAdder& addBlob) {
  if (!set.ltr.empty()) {
    std::vector<QdRow> rows;
    for (size_t i = 0; i < set.ltr.size(); ++i)
      rows.push_back({RowName(i), LTRBytes(set.ltr[i]), {}});
    addTable("SocialLTRData", kLTRRowSize, rows);
  }
  if (!set.stc.empty()) {
    std::vector<QdRow> rows;
    for (size_t i = 0; i < set.stc.size(); ++i) {
      const STCRow& r = set.stc[i];
      ByteWriter w;
      // These twenty bytes include the words for the name at 0 and the commodity at 16, which get
      // their pointers below. The value range follows at 20 and 24.
      Zeros(w, 20);
      w.U32(r.minValue).U32(r.maxValue);
      Zeros(w, 24);
      w.I32(r.charismaPoints).U32(0);
      // Changes and thresholds alternate from offset 60 on: low change, low threshold, middle
      // change, high threshold, high change. The mood threshold takes the last word, at 80.
      w.F32(r.likingChangeLow).I32(r.likingThresholdLow).F32(r.likingChangeMid);
      w.I32(r.likingThresholdHigh).F32(r.likingChangeHigh).I32(r.moodThreshold);
      std::vector<QdPointer> pointers;
      AddText(r.name, 0, pointers);
      AddText(r.commodity, 16, pointers);
      rows.push_back({RowName(i), w.take(), pointers});
    }
    addTable("SocialSTCData", kSTCRowSize, rows);
  }
  if (!set.commodityDefs.empty()) {
    std::vector<QdRow> rows;
    for (size_t i = 0; i < set.commodityDefs.size(); ++i) {
      const CommodityDefRow& r = set.commodityDefs[i];
      ByteWriter w;
      w.U8(r.commodity).U8(0).U8(0).U8(0).U32(0x5300u + r.commodity);
      // The bytes given end at 11 although the table is declared with rows of 24, so this row
      // relies on the adder to account for the rest.
      w.U8(r.isPositive).U8(r.isShared).U8(r.showInPieMenu);
      rows.push_back({RowName(i), w.take(), {}});
    }
    addTable("SocialCommodityDefData", kCommodityDefRowSize, rows);
  }
  if (!set.commodityTabs.empty()) {
    std::vector<QdRow> rows;
    for (size_t i = 0; i < set.commodityTabs.size(); ++i) {
      const CommodityTabRow& r = set.commodityTabs[i];
      ByteWriter w;
      // Place of the commodity name's pointer. The ten floats then fill 4 to 43, which completes
      // the 44 bytes.
      w.U32(0);
      for (float f : r.floats) w.F32(f);
      std::vector<QdPointer> pointers;
      AddText(r.commodity, 0, pointers);
      rows.push_back({RowName(i), w.take(), pointers});
    }
    addTable("SocialCommodityTabData", kCommodityTabRowSize, rows);
  }
  if (!set.actions.empty()) {
    std::vector<QdRow> rows;
    for (size_t i = 0; i < set.actions.size(); ++i) {
      const ActionRow& r = set.actions[i];
      ByteWriter w;
      // Action codes can exceed one byte, and 0x5400 is the highest id base used here, so they
      // have room to grow: action 360 gives 0x5568.
      w.U16(r.action).U16(0).U32(0x5400u + r.action);
      w.U8(r.actionClass).U8(0).U8(0).U8(0);
      w.U32(0).U32(0);                             // 12, 16: any actor, any target
      w.U8(1).U8(r.neverAutonomous).U8(r.commodity).U8(0);  // 20 to 23
      // Two words in this stretch get pointers below, the required traits at 24 and the
      // encouraging ones at 36.
      Zeros(w, 20);  // 24 to 43: the trait lists
      w.U8(r.notWhenPregnant).U8(0).U16(0).U32(0);          // 44, 48: the test's name
      w.U8(r.coolDownDays).U8(0);                           // 52
      // The signed likings are passed as their 16-bit pattern, so the default minimum of -100
      // becomes FF9C. They lie at 54 and 56.
      w.U16(uint16_t(r.minLiking)).U16(uint16_t(r.maxLiking));
      Zeros(w, 14);  // 58 to 71
      w.U8(r.minLoops).U8(r.maxLoops).U8(0).U8(r.maxChances);
      w.U8(r.recharges).U8(r.leaveAfter).U8(0).U8(r.jealousyLevel);  // 76 to 79
      w.U8(0).U8(0).U8(0).U8(r.repeatable);                          // 80 to 83
      Zeros(w, kActionRowSize - 84);
      // The offsets below must each name a word written as zero above; moving a field means moving
      // its offset here too.
      std::vector<QdPointer> pointers;
      AddText(r.actorAges, 12, pointers);
      AddText(r.targetAges, 16, pointers);
      AddText(r.testName, 48, pointers);
      AddVector(r.requiredTraits, 24, pointers, addBlob);
      AddVector(r.encouragingTraits, 36, pointers, addBlob);
      rows.push_back({RowName(i), w.take(), pointers});
    }
    addTable("SocialActionData", kActionRowSize, rows);
  }
  if (!set.topics.empty()) {
    std::vector<QdRow> rows;
    for (size_t i = 0; i < set.topics.size(); ++i) {
      const TopicRow& r = set.topics[i];
      ByteWriter w;
      w.U16(r.topic).U8(r.shareable).U8(0).I32(r.lifetimeHours).U32(r.importance);
      w.U8(r.forgettable);
      // Seven bytes lead up to the pointer at 20, four are its own, and four more reach 28.
      Zeros(w, 7 + 4 + 4);  // 13 to 27: the test's name at 20
      w.U8(0).U8(r.oncePerConversation);
      Zeros(w, kTopicRowSize - 30);
      std::vector<QdPointer> pointers;
      AddText(r.testName, 20, pointers);
      rows.push_back({RowName(i), w.take(), pointers});
    }
    addTable("SocialActiveTopicData", kTopicRowSize, rows);
  }
  // Both tables share one row shape and differ only in the width of the key, so a single loop
  // writes them. The tuples hold pointers to the set's own lists, which avoids copying them.
  for (const auto& [table, list, keyWidth] :
       {std::tuple<const char*, const std::vector<StateActionsRow>*, int>{"SocialATActionData",
                                                                          &set.topicActions, 2},
        {"SocialSTCActionData", &set.stcActions, 1}}) {
    if (list->empty()) continue;
    std::vector<QdRow> rows;
    for (size_t i = 0; i < list->size(); ++i) {
      const StateActionsRow& r = (*list)[i];
      ByteWriter w;
      // Either branch writes four bytes, which keeps the three pointers at 4, 8 and 12. Key 12
      // becomes 00 0C 00 00 in the two-byte form and 0C 00 00 00 in the one-byte form, where a key
      // must stay below 256 to survive the cast.
      if (keyWidth == 2)
        w.U16(r.key).U16(0);
      else
        w.U8(uint8_t(r.key)).U8(0).U16(0);
      Zeros(w, 12);
      std::vector<QdPointer> pointers;
      AddVector(r.ltrStates, 4, pointers, addBlob);
      AddVector(r.first, 8, pointers, addBlob);
      AddVector(r.second, 12, pointers, addBlob);
      rows.push_back({RowName(i), w.take(), pointers});
    }
    addTable(table, kStateActionsRowSize, rows);
  }
  if (!set.lhs.empty()) {
    std::vector<QdRow> rows;
    for (size_t i = 0; i < set.lhs.size(); ++i) {
      const LHSRow& r = set.lhs[i];
      ByteWriter w;
      w.U16(r.action).U8(r.commodity).U8(r.actionClass);
      // The casts let signed fields go through the unsigned writer with their bits unchanged: -1
      // is stored as FF.
      w.U8(uint8_t(r.stcCommodityPositive)).U8(uint8_t(r.stcCommodity)).U8(uint8_t(r.stc)).U8(0);
      w.U16(uint16_t(r.targetMood)).U8(uint8_t(r.ltr)).U8(0);
      w.U16(uint16_t(r.minLiking)).U16(uint16_t(r.maxLiking));
      w.U32(0).U32(0);  // 16, 20: trait lists
      w.U8(uint8_t(r.skill)).U8(r.skillLevel);
      // Four values take 26 to 33, so the array's length decides where everything after it lies.
      // The two zero bytes that follow bring the test name's pointer to 36.
      for (uint16_t e : r.effectiveness) w.U16(e);
      w.U16(0).U32(0);  // 34, 36: test name
      w.U8(uint8_t(r.targetCommittedElsewhere)).U8(uint8_t(r.targetAvoidsActorGender));
      w.U8(uint8_t(r.outOfChances)).U8(0);
      w.U32(0).U32(0);  // 44, 48: ages
      w.U8(uint8_t(r.targetBetrayed)).U8(0).U16(0);
      // The score starts at 56 and the row closes at 64 with two zero bytes.
      w.F32(r.score).U8(r.responseCommodity).U8(uint8_t(r.likingChange)).U16(0);
      std::vector<QdPointer> pointers;
      AddVector(r.actorTraits, 16, pointers, addBlob);
      AddVector(r.targetTraits, 20, pointers, addBlob);
      AddText(r.testName, 36, pointers);
      AddText(r.actorAges, 44, pointers);
      AddText(r.targetAges, 48, pointers);
      rows.push_back({RowName(i), w.take(), pointers});
    }
    addTable("SocialLHSData", kLHSRowSize, rows);
  }
  if (!set.rhs.empty()) {
    std::vector<QdRow> rows;
    for (size_t i = 0; i < set.rhs.size(); ++i) {
      const RHSRow& r = set.rhs[i];
      ByteWriter w;
      w.U16(r.action).U8(r.commodity).U8(0).U16(r.stcChange).U16(0);
      // Fifteen words in one stretch. Those that get pointers are the animations at 8, 12, 20, 24,
      // 32 and 36, the loop bytes at 28, the callbacks at 52 and 56 and the interaction flags at
      // 60 and 64; the others stay zero.
      Zeros(w, 60);  // 8 to 67: texts and lists
      w.U16(r.actorTopic).U16(r.targetTopic).U16(0).U16(r.removeTopic);  // 68 to 75
      // Four pointer words, for the moodlets the actor gains and loses and then the same for the
      // target.
      Zeros(w, 16);                                                      // 76 to 91
      w.U8(r.learnAboutTarget).U8(r.learnChance).U8(uint8_t(r.charismaPoints)).U8(0);  // 92 to 95
      // The remaining eight bytes are the words of the two lists of revealed traits, at 96 and
      // 100.
      Zeros(w, kRHSRowSize - 96);
      std::vector<QdPointer> pointers;
      AddText(r.actorIntroAnim, 8, pointers);
      AddText(r.targetIntroAnim, 12, pointers);
      AddText(r.actorOutroAnim, 32, pointers);
      AddText(r.targetOutroAnim, 36, pointers);
      AddVector(r.addInteractionFlags, 60, pointers, addBlob);
      AddVector(r.removeInteractionFlags, 64, pointers, addBlob);
      AddVector(r.actorMoodletsAdd, 76, pointers, addBlob);
      AddVector(r.actorMoodletsRemove, 80, pointers, addBlob);
      AddVector(r.targetMoodletsAdd, 84, pointers, addBlob);
      AddVector(r.targetMoodletsRemove, 88, pointers, addBlob);
      // Unlike the intro and outro, which are single texts, the loops are lists: the row points at
      // a blob whose words in turn point at the texts.
      AddTexts(r.actorLoopAnims, 20, pointers, addBlob);
      AddTexts(r.targetLoopAnims, 24, pointers, addBlob);
      AddVector(r.loopBytes, 28, pointers, addBlob);
      AddText(r.beforeCallback, 52, pointers);
      AddText(r.afterCallback, 56, pointers);
      AddVector(r.actorTraitsRevealed, 96, pointers, addBlob);
      AddVector(r.targetTraitsRevealed, 100, pointers, addBlob);
      rows.push_back({RowName(i), w.take(), pointers});
    }
    addTable("SocialRHSData", kRHSRowSize, rows);
  }
}

// Binds the two adders to an image builder. Capturing it by reference is enough because the adders
// are used only during this call. The number AddBlob returns goes back to the row code, which
// names the blob by it.
void AddTables(QuickdataImageBuilder& b, const Set& set) {
  AddTables(
      set,
      [&b](const std::string& name, uint32_t size, std::vector<QdRow> rows) {
        b.AddTable(name, size, std::move(rows));
      },
      [&b](std::vector<uint8_t> bytes, std::vector<QdPointer> pointers) {
        return b.AddBlob(std::move(bytes), std::move(pointers));
      });
}

std::vector<uint8_t> SocialImage(const Set& set) {
  QuickdataImageBuilder b;
  AddTables(b, set);
  return b.Build();
}

std::vector<LTRRow> SampleLTRRows() {
  // Time groups: 0 plain, 1 friends, 2 romance, 3 former partners, 4 enemies.
  constexpr uint32_t kAcquainted = 0x1, kFlirted = 0x2, kExSpouse = 0x100, kBrokenUp = 0x800,
                     kCommitted = 0x2000, kEngaged = 0x10000, kMarried = 0x20000;
  std::vector<LTRRow> rows;
  // Returns a reference into the growing vector so that callers can adjust the row just added. The
  // next call may move the rows, so finish with one reference before adding again, as is done with
  // oldFriend before forever.
  auto add = [&rows](uint8_t state, int32_t liking, uint32_t flags, uint8_t group) -> LTRRow& {
    LTRRow row;
    row.state = state;
    row.level = state;
    row.likingThreshold = liking;
    row.requiredFlags = flags;
    row.timeGroup = group;
    // A positive threshold forces the liking into the ten points from it upwards, so 40 gives 40
    // to 50. Zero or a negative one gives 0 to 10. Acquaintance then raises its minimum, which
    // leaves exactly 10.
    row.forcedLikingMin = liking > 0 ? liking : 0;
    row.forcedLikingMax = liking > 0 ? liking + 10 : 10;
    rows.push_back(row);
    return rows.back();
  };
  add(1, 0, 0, 0);                                 // Stranger
  add(2, 0, kAcquainted, 0).forcedLikingMin = 10;  // Acquaintance
  add(3, -20, kAcquainted, 4);                     // Disliked
  add(4, 20, kAcquainted, 1);                      // DistantFriend
  add(5, 40, kAcquainted, 1).isFriend = 1;         // Friend
  add(6, 60, kAcquainted, 1).isFriend = 1;         // GoodFriend
  add(7, 80, kAcquainted, 1).isFriend = 1;         // BestFriend
  LTRRow& oldFriend = add(8, 40, kAcquainted, 1);
  oldFriend.isFriend = 1;
  oldFriend.minDays = 28;
  LTRRow& forever = add(9, 90, kAcquainted, 1);
  forever.isFriend = 1;
  forever.minDays = 14;
  add(10, 30, kFlirted, 2).isRomantic = 1;    // RomanticInterest
  add(11, 0, kExSpouse, 3).isEx = 1;          // ExSpouse
  add(12, 0, kBrokenUp, 3).isEx = 1;          // Ex
  add(13, -60, kAcquainted, 4);               // Enemy
  add(14, -60, kAcquainted, 4).minDays = 28;  // OldEnemies
  // These three differ only in state and flag. Their liking threshold is 0, so the range add
  // derives would be 0 to 10; it is replaced by 70 to 90.
  for (auto [state, flags] :
       {std::pair<uint8_t, uint32_t>{15, kCommitted}, {16, kEngaged}, {17, kMarried}}) {
    LTRRow& romance = add(state, 0, flags, 2);
    romance.isRomantic = 1;
    romance.setsPartner = 1;
    romance.forcedLikingMin = 70;
    romance.forcedLikingMax = 90;
  }
  return rows;
}

// Fills each list of the set except topics and topicActions, so no tables are written for those
// two. Every response commodity used in a rule has a reaction row with the same action and
// commodity, and new actions should keep that pairing.
Set SampleSocialSet() {
  Set set;
  set.ltr = SampleLTRRows();
  // Neutral, Friendly, Funny and Amorous are positive; Awkward is shared by the pair.
  set.commodityDefs = {{1, 1, 0, 0}, {2, 0, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 1}, {5, 1, 0, 1},
                       {6, 1, 0, 1}, {7, 1, 0, 1}, {8, 0, 1, 1}, {9, 0, 0, 1}};
  auto context = [](const char* name, const char* commodity, uint32_t min, uint32_t max,
                    float liking) {
    STCRow row{name, commodity, min, max};
    // With the same change in all three places, the thresholds of -100 and 100 make no difference
    // to the amount. The mood threshold stays at its default of 0, unlike the OK context's -100.
    row.likingChangeLow = row.likingChangeMid = row.likingChangeHigh = liking;
    row.likingThresholdLow = -100;
    row.likingThresholdHigh = 100;
    return row;
  };
  STCRow ok{"OK", "Neutral", 0, 0};
  ok.moodThreshold = -100;
  // The ranges of one commodity meet at a shared bound: Friendly ends at 100, where Very Friendly
  // starts.
  set.stc = {ok,
             context("Friendly", "Friendly", 2, 100, 2.0f),
             context("Very Friendly", "Friendly", 100, 10000, 3.0f),
             context("Amusing", "Funny", 2, 100, 2.0f),
             context("Funny", "Funny", 100, 300, 3.0f),
             context("Hilarious", "Funny", 300, 10000, 4.0f),
             context("Impolite", "Insulting", 2, 100, -3.0f),
             context("Insulting", "Insulting", 100, 300, -5.0f),
             context("Unforgivably rude", "Insulting", 300, 10000, -8.0f),
             context("Dull", "Boring", 2, 10000, -1.0f)};
  // Common ground of the sample actions: one to three loops and repeatable. Callers override what
  // differs on the returned copy.
  auto action = [](uint16_t code, uint8_t commodity, uint8_t chances, uint8_t recharges) {
    ActionRow row;
    row.action = code;
    row.commodity = commodity;
    row.maxChances = chances;
    row.recharges = recharges;
    row.minLoops = 1;
    row.maxLoops = 3;
    row.repeatable = 1;
    return row;
  };
  // The jab has to stay last in this list, because the flag below is set through back().
  set.actions = {action(kSampleChat, 5, 3, 1), action(kSampleJoke, 6, 2, 1),
                 action(kSampleJab, 4, 2, 0)};
  // Only the player insults or kisses: a Tuk acting on its own takes the actor's side of every
  // context below the current one, and the OK context lies below every friendly or amusing one,
  // so its list alone would not keep the jab and the kiss from the Tuk.
  set.actions.back().neverAutonomous = 1;
  ActionRow kiss = action(kSampleFirstKiss, 7, 1, 0);
  kiss.testName = "TestFirstKiss";
  kiss.repeatable = 0;
  kiss.neverAutonomous = 1;
  set.actions.push_back(kiss);
  // Goodbyes are not marked neverAutonomous; what sets them apart is that none of the context
  // lists below names them.
  for (uint16_t goodbye : kSampleGoodbyes) {
    ActionRow row = action(goodbye, 1, 1, 0);
    row.leaveAfter = 1;
    set.actions.push_back(row);
  }
  ActionRow introduce = action(kSampleIntroduce, 5, 1, 0);
  introduce.neverAutonomous = 1;
  set.actions.push_back(introduce);
  ActionRow ask = action(kSampleAskAboutOpportunities, 1, 1, 1);
  ask.testName = "TestRequestOpportunity";
  ask.neverAutonomous = 1;
  set.actions.push_back(ask);
  // How well an action's commodity serves the one a person wants: a person who wants a friendly
  // talk likes a chat best and a joke nearly as well; one who wants fun the other way round.
  //                                   Neu   Bor   Cre   Ins   Fri   Fun   Amo   -     Awk   Ste
  set.commodityTabs = {{"Friendly", {0.2f, 0.0f, 0.0f, 0.0f, 1.0f, 0.8f, 0.3f, 0.0f, 0.0f, 0.0f}},
                       {"Funny", {0.2f, 0.0f, 0.0f, 0.0f, 0.8f, 1.0f, 0.3f, 0.0f, 0.0f, 0.0f}}};
  // What the persons may do in each short-term context, at every long-term state: in an OK talk
  // the chat and the joke from either side, the jab (the player's alone, see above) only from the
  // actor's side; in a friendly or amusing talk the chat and the joke.
  std::vector<uint8_t> everyState;
  // Covers the states 1 to 17 that SampleLTRRows defines; a state added there has to be added here
  // as well to be offered any of these actions.
  for (uint8_t state = 1; state <= 17; ++state) everyState.push_back(state);
  // Each row gives the context's key, the states, the actor side's actions and the other side's.
  // The jab and the kiss appear only in the first row, and only on the actor's side.
  set.stcActions = {{12, everyState, {kSampleChat, kSampleJoke, kSampleJab, kSampleFirstKiss},
                     {kSampleChat, kSampleJoke}},
                    {13, everyState, {kSampleChat, kSampleJoke}, {kSampleChat, kSampleJoke}},
                    {14, everyState, {kSampleChat, kSampleJoke}, {kSampleChat, kSampleJoke}},
                    {15, everyState, {kSampleJoke, kSampleChat}, {kSampleJoke, kSampleChat}}};
  // Fields not set here keep the defaults of LHSRow, such as the liking range of -100 to 100.
  auto rule = [](uint16_t code, uint8_t response, float score, int8_t outOfChances) {
    LHSRow row;
    row.action = code;
    row.responseCommodity = response;
    row.score = score;
    row.outOfChances = outOfChances;
    return row;
  };
  auto reaction = [](uint16_t code, uint8_t commodity, uint16_t stc) {
    RHSRow row;
    row.action = code;
    row.commodity = commodity;
    row.stcChange = stc;
    return row;
  };
  // Each action gets two rules and two reactions. The joke, for instance, is answered with
  // commodity 6 at score 1 and a context change of 40, or, out of chances, with commodity 2 at the
  // higher score of 2 and a change of 10.
  for (auto [code, commodity] : {std::pair<uint16_t, uint8_t>{kSampleChat, 5},
                                 {kSampleJoke, 6},
                                 {kSampleJab, 4}}) {
    set.lhs.push_back(rule(code, 2, 2.0f, 1));  // out of chances: boring
    set.lhs.push_back(rule(code, commodity, 1.0f, 0));
    set.rhs.push_back(reaction(code, commodity, 40));
    set.rhs.push_back(reaction(code, 2, 10));
  }
  // The kiss is answered amorously; a goodbye neutrally, and the visitor among the two goes home.
  set.lhs.push_back(rule(kSampleFirstKiss, 7, 1.0f, 0));
  // Named so that the callback can be set before the row is copied into the list.
  RHSRow kissed = reaction(kSampleFirstKiss, 7, 40);
  kissed.afterCallback = "OnKiss";
  set.rhs.push_back(kissed);
  // All four share the neutral answer, a context change of 0 and one callback, so a code added to
  // kSampleGoodbyes gets its rule and reaction here and its action row in the earlier loop.
  for (uint16_t goodbye : kSampleGoodbyes) {
    set.lhs.push_back(rule(goodbye, 1, 1.0f, 0));
    RHSRow parted = reaction(goodbye, 1, 0);
    parted.afterCallback = "Goodbye";
    set.rhs.push_back(parted);
  }
  // An introduction is answered in a friendly way; asking about opportunities neutrally, after
  // which the asked Tuk's request is offered to the player.
  set.lhs.push_back(rule(kSampleIntroduce, 5, 1.0f, 0));
  set.rhs.push_back(reaction(kSampleIntroduce, 5, 20));
  set.lhs.push_back(rule(kSampleAskAboutOpportunities, 1, 1.0f, 0));
  RHSRow asked = reaction(kSampleAskAboutOpportunities, 1, 0);
  asked.afterCallback = "FinishRequestOpportunity";
  set.rhs.push_back(asked);
  return set;
}

}  // namespace SocialTables
