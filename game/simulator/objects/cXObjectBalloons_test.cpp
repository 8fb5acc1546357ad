/*
 * Checks the type test, the portal-area test, the balloons and the house and lot requests against
 * live objects built from a small object database. The fixture replaces the static hooks of
 * cXObject with lambdas that read static test data, and puts the old hooks back afterwards. Tests
 * encode an operand record byte by byte, run it through TryElement or ShowBalloon, and then read
 * the temps, the error and the sprite slot. Temps and slots carry over from one call to the next,
 * so many tests set or reset them between cases.
 */
#include <array>
#include <vector>

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/routing/cXPortal.h"

namespace {

constexpr uint16_t kBalloonMainTree = 0x1000;
constexpr uint16_t kBalloonPortalTree = 0x1001;
// An opcode that BalloonObject answers itself by yielding. It is the single node of the test
// trees.
constexpr uint16_t kBalloonHold = 80;
constexpr int32_t kBalloonLampGUID = 0x12345678;

// Lets a test choose per object whether it is a person or a ghost.
class BalloonObject : public cXObject {
 public:
  using cXObject::cXObject;
  // Yielding on the hold opcode keeps the tree's frame on the stack, so tests can run other
  // opcodes in it. The rest goes to the real interpreter.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kBalloonHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
  bool IsPerson() const override { return m_person; }
  bool IsGhost() const override { return m_ghost; }
  bool m_person = false;
  bool m_ghost = false;
};

// Sets up four objects: m_me (ID 5) runs the opcodes, m_lamp (6) shares its definition, m_person
// (7) is a person, and m_other (8) comes from another namespace.
class BalloonTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // The hooks are static and shared by all objects, so they are saved before SetUp replaces them
    // and restored in TearDown.
    m_previousPrims = cXObject::sPrimitiveHooks;
    m_previousOperands = cXObject::sOperandHooks;
    m_previousPresentation = cXObject::sPresentationHooks;
    ObjDbTree mainTree;
    mainTree.params = 2;
    mainTree.locals = 2;
    mainTree.nodes = {ObjDbNode{.code = kBalloonHold}};
    std::vector<int16_t> portalTrees(16);
    portalTrees[1] = kBalloonMainTree;
    portalTrees[15] = kBalloonPortalTree;
    // Definition 1 is the lamp. Definition 2 has 8 in field 18, the type the portal-area test asks
    // for, and has a portal tree at entry 15.
    Things()
        .AddObject(1, kBalloonLampGUID, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, kBalloonMainTree})
        .AddObject(2, 0x3302, LiveDefinition({{18, 8}, {20, 1}}))
        .AddFunctions(2, portalTrees)
        .AddTree(kBalloonMainTree, "main", mainTree)
        .AddTree(kBalloonPortalTree, "portal", mainTree)
        .SemiGlobal("lamps");
    m_db.Namespace("lamps");
    // The second namespace gives the family test a definition that exists but is of another
    // family.
    m_db.Namespace("others").AddObject(3, 0x3303, LiveDefinition({{18, 1}}));
    StartThings();
    m_me = Make<BalloonObject>(1, 5);
    m_lamp = Make<BalloonObject>(1, 6);
    m_person = Make<BalloonObject>(1, 7);
    // An object of the other namespace.
    m_other = new BalloonObject(m_folder->GetSelectorByGUID(0x3303));
    m_other->SetObjectID(8);
    m_other->Initialize();
    m_made.push_back(m_other);
    // Object 8 is built by hand, so it must be added to the object list itself before the type
    // test can find it by ID.
    m_objects->AddObject(m_other);
    m_person->m_person = true;
    // Frame() reads the current stack element of m_me, so the reset has to come before its first
    // use.
    m_me->Reset(false);
    Frame()->SetStackObject(6);
    // Static data outlives a single test, so the walk list and the selected person are cleared
    // here.
    s_spawned.clear();
    s_selected = 0;
    // Walks s_spawned as the real hook walks persons: 0 gives the first ID, and the last ID gives
    // 0. With {9, 7} the walk is 9, 7, 0. An empty list skips the loop and gives 0 at once.
    cXObject::sPrimitiveHooks.nextSpawnerTukID = [](short current) -> short {
      for (size_t i = 0; i < s_spawned.size(); ++i) {
        if (current == 0) return s_spawned[0];
        if (s_spawned[i] == current) return i + 1 < s_spawned.size() ? s_spawned[i + 1] : 0;
      }
      return 0;
    };
    cXObject::sPresentationHooks.isSelectedPerson = [](const cXObject* o) {
      return o->GetID() == s_selected;
    };
  }
  void TearDown() override {
    cXObject::sPrimitiveHooks = m_previousPrims;
    cXObject::sOperandHooks = m_previousOperands;
    cXObject::sPresentationHooks = m_previousPresentation;
    LiveObjectTest::TearDown();
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  // Clears the error first, so that GetError afterwards tells about this opcode alone.
  int Run(int code, const std::array<uint8_t, 16>& ops) {
    m_me->ClearError();
    return m_me->TryElement(Frame(), code, ops.data());
  }
  // The type test of the literal object ID.
  static std::array<uint8_t, 16> TypeTest(int32_t guid, short id, uint8_t flags) {
    const uint32_t g = static_cast<uint32_t>(guid);
    // The GUID and the ID go in with the high byte first, as the opcode reads them. The literal
    // owner makes the data word itself the object ID.
    return {static_cast<uint8_t>(g >> 24),
            static_cast<uint8_t>(g >> 16),
            static_cast<uint8_t>(g >> 8),
            static_cast<uint8_t>(g),
            static_cast<uint8_t>(static_cast<uint16_t>(id) >> 8),
            static_cast<uint8_t>(id),
            static_cast<uint8_t>(cXObject::kOwnerLiteral),
            flags};
  }
  // A balloon record: group, index, duration, flags word.
  static std::array<uint8_t, 8> Balloon(uint8_t group, uint8_t index, short duration,
                                        uint16_t flags = 0) {
    // ShowBalloon does not read bytes 0 and 1. The casts through uint16_t let a duration of -1
    // come out as FF FF.
    return {0,
            0,
            group,
            index,
            static_cast<uint8_t>(static_cast<uint16_t>(duration) >> 8),
            static_cast<uint8_t>(duration),
            static_cast<uint8_t>(flags >> 8),
            static_cast<uint8_t>(flags)};
  }
  int Show(cXObject* holder, const std::array<uint8_t, 8>& record, cXObject* icon = nullptr) {
    holder->ClearError();
    return holder->ShowBalloon(record.data(), icon);
  }

  // Static because the hooks are plain function pointers, and a lambda that captures cannot become
  // one.
  static inline std::vector<short> s_spawned;
  static inline short s_selected = 0;
  PrimitiveHooks m_previousPrims;
  ObjectOperandHooks m_previousOperands;
  PresentationHooks m_previousPresentation;
  BalloonObject* m_me = nullptr;
  BalloonObject* m_lamp = nullptr;
  BalloonObject* m_person = nullptr;
  BalloonObject* m_other = nullptr;
};

TEST_F(BalloonTest, TypeTests) {
  // Store the record's GUID in temps 1 and 2, then compare an object's GUID with them.
  EXPECT_EQ(Run(32, TypeTest(kBalloonLampGUID, 6, 0x2)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(1), 0x1234);
  EXPECT_EQ(m_me->GetTemp(2), 0x5678);
  EXPECT_EQ(Run(32, TypeTest(0, 6, 0x4)), kTreeTrue);
  // Depends on the first call, which left the lamp's GUID in temps 1 and 2. Object 8 has the GUID
  // 0x3303, so it differs.
  EXPECT_EQ(Run(32, TypeTest(0, 8, 0x4)), kTreeFalse);
  // Without flags the GUIDs must match; with flag 0x1 the definitions need just the same family,
  // so the portal's GUID passes for the lamp.
  const struct {
    int32_t guid;
    short id;
    uint8_t flags;
    int result;
  } cases[] = {
      {kBalloonLampGUID, 6, 0, kTreeTrue}, {0x3303, 6, 0, kTreeFalse}, {0x3303, 8, 0, kTreeTrue},
      {0x3302, 6, 0x1, kTreeTrue},   // the portal's definition shares the lamp's family
      {0x3303, 6, 0x1, kTreeFalse},  // another family
      {0x7777, 6, 0x1, kTreeFalse},  // no such selector
  };
  for (const auto& c : cases)
    EXPECT_EQ(Run(32, TypeTest(c.guid, c.id, c.flags)), c.result) << c.guid << " " << int(c.flags);
  // No object has the ID 99, so the test ends in an error, not in false.
  EXPECT_EQ(Run(32, TypeTest(kBalloonLampGUID, 99, 0)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoTargetObject);
}

TEST_F(BalloonTest, PortalAreaFindsAPersonInTheDoorway) {
  cXPortal* inside = Make<cXPortal>(2, 20);
  cXPortal* outside = Make<cXPortal>(2, 21);
  // Joins the two halves, so that each can find its other side.
  outside->SetLeader(inside);
  // A door facing +y between tiles (10, 10) and (10, 11): its centre is (168, 176) in sixteenths.
  inside->SetLocation(FTilePt(FInt(168), FInt(168)), 1);
  outside->SetLocation(FTilePt(FInt(168), FInt(184)), 1);
  // Field 1 is the facing and field 29 the room. The halves are in rooms 2 and 3, and the person
  // below stands in room 3, the far half's room.
  inside->SetData(1, 4);
  inside->SetData(29, 2);
  outside->SetData(29, 3);
  // The ghost stands right at the centre and comes first in the walk. If it were counted, or ended
  // the walk, person 7 would not be the one found.
  BalloonObject* ghost = Make<BalloonObject>(1, 9);
  ghost->m_person = ghost->m_ghost = true;
  ghost->SetLocation(FTilePt(FInt(168), FInt(176)), 1);
  ghost->SetData(29, 2);
  s_spawned = {9, 7};
  const std::array<uint8_t, 16> area = {0, 20, static_cast<uint8_t>(cXObject::kOwnerLiteral), 0};
  // Distances are from the centre (168, 176). y = 196 is 20 units away and inside the radius of
  // 28, while y = 210 is 34 away and outside. The case beside the door fails by its position,
  // although the person faces the centre.
  const struct {
    int x, y;
    short facing;
    int result;
  } cases[] = {
      {168, 176, 0, kTreeTrue},  // at the centre, whatever the facing
      {168, 176, 3, kTreeTrue},
      {184, 176, 6, kTreeFalse},  // one tile beside it, facing the centre
      {168, 196, 0, kTreeTrue},   // in front on the far side, facing the centre (-y)
      {168, 196, 4, kTreeFalse},  // facing away
      {168, 210, 0, kTreeFalse},  // beyond the default radius of 28
  };
  for (const auto& c : cases) {
    m_person->SetLocation(FTilePt(FInt(c.x), FInt(c.y)), 1);
    m_person->SetData(29, 3);
    m_person->SetData(1, c.facing);
    // Each run writes its result into temp 0. Without this reset the next case would take the
    // person's ID 7 as its radius.
    m_me->SetTemp(0, 0);
    EXPECT_EQ(Run(19, area), c.result) << c.x << "," << c.y << " facing " << c.facing;
    EXPECT_EQ(m_me->GetTemp(0), c.result == kTreeTrue ? 7 : 0);
  }
  // A larger radius reaches farther.
  m_me->SetTemp(0, 40);
  EXPECT_EQ(Run(19, area), kTreeTrue);
  // Another room or level.
  m_person->SetData(29, 5);
  m_me->SetTemp(0, 0);
  EXPECT_EQ(Run(19, area), kTreeFalse);
}

TEST_F(BalloonTest, PortalAreaFiltersAndRefusals) {
  cXPortal* inside = Make<cXPortal>(2, 20);
  cXPortal* outside = Make<cXPortal>(2, 21);
  outside->SetLeader(inside);
  inside->SetLocation(FTilePt(FInt(168), FInt(168)), 1);
  outside->SetLocation(FTilePt(FInt(168), FInt(184)), 1);
  m_person->SetLocation(FTilePt(FInt(168), FInt(176)), 1);
  s_spawned = {7};
  // Static so that the hook's lambda can read it without a capture, and each case can change it.
  static PresentationHooks::DirectControl s_control = PresentationHooks::kNoDirectInteractor;
  cXObject::sPresentationHooks.directInteractor = [](int) { return s_control; };
  auto area = [](uint8_t filter) -> std::array<uint8_t, 16> {
    return {0, 20, static_cast<uint8_t>(cXObject::kOwnerLiteral), filter};
  };
  // Filter 1 turns the selected person away and filter 2 admits nobody else. Filter 3 also needs
  // direct control in manual mode; autonomous control is not enough.
  const struct {
    uint8_t filter;
    short selected;
    PresentationHooks::DirectControl control;
    int result;
  } cases[] = {
      {1, 7, PresentationHooks::kNoDirectInteractor, kTreeFalse},
      {1, 0, PresentationHooks::kNoDirectInteractor, kTreeTrue},
      {2, 7, PresentationHooks::kNoDirectInteractor, kTreeTrue},
      {2, 0, PresentationHooks::kNoDirectInteractor, kTreeFalse},
      {3, 7, PresentationHooks::kNoDirectInteractor, kTreeFalse},
      {3, 7, PresentationHooks::kDirectAutonomous, kTreeFalse},
      {3, 7, PresentationHooks::kDirectManual, kTreeTrue},
  };
  for (const auto& c : cases) {
    s_selected = c.selected;
    s_control = c.control;
    m_me->SetTemp(0, 0);
    EXPECT_EQ(Run(19, area(c.filter)), c.result) << int(c.filter);
  }
  // A portal without another side, an object that is no portal, and no object at all.
  outside->RemoveFromChain();
  EXPECT_EQ(Run(19, area(0)), kTreeFalse);
  EXPECT_EQ(Run(19, {0, 6, static_cast<uint8_t>(cXObject::kOwnerLiteral), 0}), kTreeFalse);
  // A missing object makes the opcode return an error without raising one, so GetError stays 0.
  EXPECT_EQ(Run(19, {0, 99, static_cast<uint8_t>(cXObject::kOwnerLiteral), 0}), kTreeError);
  EXPECT_EQ(m_me->GetError(), 0);
}

// Follows one slot through shows and hides of differing priority. The slot keeps its state from
// step to step, so the order of the calls matters.
TEST_F(BalloonTest, PrioritiesDecideWhatAHideHides) {
  m_me->AddSpriteSlot(SpriteSlot());
  SpriteSlot* slot = m_me->GetSpriteSlot();
  // Group 4 (priority 2) shows; hiding with group 1 (priority 1) leaves it with the hidden bits.
  EXPECT_EQ(Show(m_me, Balloon(4, 3, 100)), kTreeTrue);
  EXPECT_TRUE(slot->IsActive());
  EXPECT_EQ(slot->GetSpriteID(), 303);
  EXPECT_EQ(Show(m_me, Balloon(1, 0, 0)), kTreeTrue);
  EXPECT_TRUE(slot->IsActive());
  // The hide came from below the balloon's priority, so it set the two hidden bits and left the
  // slot active.
  EXPECT_EQ(slot->GetOptions() & 0x28u, 0x28u);
  // A lower balloon with a duration does not replace it either.
  EXPECT_EQ(Show(m_me, Balloon(10, 3, 100)), kTreeTrue);
  EXPECT_EQ(slot->GetSpriteID(), 303);
  // Its own priority hides it, and so does a higher one.
  EXPECT_EQ(Show(m_me, Balloon(4, 0, 0)), kTreeTrue);
  EXPECT_FALSE(slot->IsActive());
  EXPECT_EQ(Show(m_me, Balloon(4, 3, 100)), kTreeTrue);
  // Group 9 has priority 3 and hides the balloon of group 4, though it never showed one itself.
  EXPECT_EQ(Show(m_me, Balloon(9, 0, 0)), kTreeTrue);
  EXPECT_FALSE(slot->IsActive());
}

TEST_F(BalloonTest, IconsOptionsAndDurations) {
  m_me->AddSpriteSlot(SpriteSlot());
  SpriteSlot* slot = m_me->GetSpriteSlot();
  // Temp 0 counts only with flag 0x1000: index 5 plus 94 is 99, the group's last icon with sprite
  // 299, while 95 gives 100 and no sprite. In group 9, index 5 is sprite 5 itself, and index 25 is
  // looked up and gives 825.
  const struct {
    uint8_t group;
    uint8_t index;
    short temp0;
    uint16_t flags;
    int sprite;  // 0: nothing shown
    uint32_t options;
    float popSize;
  } cases[] = {
      {3, 5, 0, 0x0001, 205, 4, 1.2f},
      {3, 5, 94, 0x1000, 299, 4, 1.2f},  // the last icon of the group
      {3, 5, 95, 0x1000, 0, 4, 1.2f},    // past the group's icons
      {3, 5, -6, 0x1000, 0, 4, 1.2f},    // before them
      {6, 16, 0, 0x0000, 616, 13, 1.5f},
      {2, 71, 0, 0x0000, 471, 13, 1.5f},
      {9, 5, 0, 0x0000, 5, 16, 1.2f},
      {9, 25, 0, 0x0000, 825, 13, 1.2f},
      {10, 1, 0, 0x0000, 901, 0, 1.2f},
      {13, 1, 0, 0x0000, 1201, 13, 1.5f},
  };
  for (const auto& c : cases) {
    m_me->SetTemp(0, c.temp0);
    // Empties the slot between cases. Otherwise the balloon of group 9, with priority 3, would
    // still be active and turn away group 10 with priority 0.
    slot->Reset();
    EXPECT_EQ(Show(m_me, Balloon(c.group, c.index, 50, c.flags | 0x0001)), kTreeTrue);
    EXPECT_EQ(slot->IsActive(), c.sprite != 0) << int(c.group) << " " << int(c.index);
    if (c.sprite == 0) continue;
    EXPECT_EQ(slot->GetSpriteID(), c.sprite);
    EXPECT_EQ(slot->GetOptions(), c.options);
    EXPECT_FLOAT_EQ(slot->GetPopSize(), c.popSize);
    EXPECT_EQ(slot->GetBalloonSprite(), 101);  // type 1
    EXPECT_EQ(slot->GetRemainingTicks(), 50);
  }
  // The not sign, shown over inactive persons, reversed, for loops, forever.
  slot->Reset();
  // 0x0F02 is type 2 with the four options of bits 8 to 11: shown over inactive persons, not sign,
  // reversed and duration in loops. The 2 therefore counts loops, not ticks.
  EXPECT_EQ(Show(m_me, Balloon(3, 2, 2, 0x0F02)), kTreeTrue);
  EXPECT_EQ(slot->GetOverlaySprite(), 103);
  EXPECT_TRUE(slot->GetShowOverInactivePeople());
  EXPECT_EQ(slot->GetBalloonSprite(), 102);
  EXPECT_EQ(slot->GetRemainingTicks(), 2 * SpriteSlot::kTicksPerFrame);
  EXPECT_EQ(Show(m_me, Balloon(3, 2, -1)), kTreeTrue);
  EXPECT_EQ(slot->GetRemainingTicks(), -1);
  // The second record has no not sign, so the overlay of the first must be gone.
  EXPECT_EQ(slot->GetOverlaySprite(), -1);
}

TEST_F(BalloonTest, BlinkingAlternatesWithNothing) {
  m_me->AddSpriteSlot(SpriteSlot());
  SpriteSlot* slot = m_me->GetSpriteSlot();
  // Just a positive temp 0 is a period. 0 and -3 fall back to 500 ticks, and 30 is used as it is.
  for (short temp0 : {0, -3, 30}) {
    m_me->SetTemp(0, temp0);
    EXPECT_EQ(Show(m_me, Balloon(3, 1, 100, 0x2000)), kTreeTrue);
    EXPECT_EQ(slot->GetAlternateSpriteID(), 0);
    EXPECT_EQ(slot->GetAlternatePeriod(), temp0 > 0 ? temp0 : 500);
    EXPECT_NE(slot->GetOptions() & SpriteSlot::kAlternate, 0u);
  }
}

TEST_F(BalloonTest, PicturesAndConversations) {
  m_me->AddSpriteSlot(SpriteSlot());
  m_person->AddSpriteSlot(SpriteSlot());
  SpriteSlot* slot = m_me->GetSpriteSlot();
  // Picture index 1 shows the holder's own selector and needs no icon object; index 0 below takes
  // the master of the object passed in.
  EXPECT_EQ(Show(m_me, Balloon(7, 1, 10)), kTreeTrue);
  EXPECT_EQ(slot->GetSelector(), m_me->GetSelector());
  EXPECT_EQ(Show(m_me, Balloon(7, 0, 10), m_other), kTreeTrue);
  EXPECT_EQ(slot->GetSelector(), m_other->GetSelector()->GetMasterSelector());
  // Hides the last picture first. Group 1 has the same priority as group 7, so the slot really is
  // switched off before the next check.
  Show(m_me, Balloon(1, 0, 0));
  EXPECT_EQ(Show(m_me, Balloon(7, 0, 10)), kTreeTrue);  // no icon object: nothing
  EXPECT_FALSE(slot->IsActive());
  // Conversation balloons need a person in a conversation with balloon data.
  EXPECT_EQ(Show(m_me, Balloon(14, 0, 10)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNotAPerson);
  EXPECT_EQ(Show(m_person, Balloon(14, 0, 10)), kTreeError);
  EXPECT_EQ(m_person->GetError(), cXObject::kErrNoConversation);
  static int s_data = 0;
  // Read by the hook at each call, so the same hook first gives no data and then, once the pointer
  // is set, a balloon.
  static void* s_balloon = nullptr;
  cXObject::sPresentationHooks.inConversation = [](cXObject*) { return true; };
  cXObject::sPresentationHooks.conversationBalloon = [](cXObject*) { return s_balloon; };
  SpriteSlot* talk = m_person->GetSpriteSlot();
  EXPECT_EQ(Show(m_person, Balloon(14, 0, 10)), kTreeTrue);
  EXPECT_FALSE(talk->IsActive());
  s_balloon = &s_data;
  EXPECT_EQ(Show(m_person, Balloon(14, 0, 10)), kTreeTrue);
  EXPECT_TRUE(talk->IsActive());
  EXPECT_EQ(talk->GetThoughtBalloonData(), &s_data);
  // 0x104 is the pop option 4 together with the conversation option 0x100.
  EXPECT_EQ(talk->GetOptions(), 0x104u);
}

// The lamp gets no sprite slot here. The missing slot is tested before anything else, so even
// group 14 on an object that is no person returns true and raises no error.
TEST_F(BalloonTest, NoSpriteSlotsAcceptsEveryBalloon) {
  for (uint8_t group : {1, 4, 7, 9, 14}) {
    EXPECT_EQ(Show(m_lamp, Balloon(group, 1, 10)), kTreeTrue);
    EXPECT_EQ(Show(m_lamp, Balloon(group, 1, 0)), kTreeTrue);
    EXPECT_EQ(m_lamp->GetError(), 0);
  }
  EXPECT_EQ(m_lamp->ShowRandomConversationBalloon(), kTreeTrue);
}

TEST_F(BalloonTest, RandomConversationBalloons) {
  m_person->AddSpriteSlot(SpriteSlot());
  // m_me needs a slot for the last check: without one the call would return true before it asks
  // whether the object is a person.
  m_me->AddSpriteSlot(SpriteSlot());
  SpriteSlot* slot = m_person->GetSpriteSlot();
  static int s_draws = 0;
  static int s_data = 0;
  s_draws = 0;
  cXObject::sPresentationHooks.socialActionBalloon = [](int action) -> void* {
    EXPECT_GE(action, 1);
    EXPECT_LE(action, 362);
    // Gives data on the third draw alone, which shows that the drawing stops at the first balloon
    // found.
    return ++s_draws == 3 ? &s_data : nullptr;
  };
  EXPECT_EQ(m_person->ShowRandomConversationBalloon(), kTreeTrue);
  EXPECT_EQ(s_draws, 3);
  EXPECT_EQ(slot->GetThoughtBalloonData(), &s_data);
  EXPECT_EQ(slot->GetRemainingTicks(), 10000);
  EXPECT_EQ(slot->GetOptions(), 0x104u);
  // Eleven draws at most.
  s_draws = 100;
  EXPECT_EQ(m_person->ShowRandomConversationBalloon(), kTreeTrue);
  EXPECT_EQ(s_draws, 111);
  EXPECT_FALSE(slot->IsActive());
  m_me->ClearError();
  EXPECT_EQ(m_me->ShowRandomConversationBalloon(), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNotAPerson);
}

TEST_F(BalloonTest, HouseAndLotTransitions) {
  using R = PresentationHooks::TransitionRequest;
  // The hooks record into statics, which the test reads back after the calls.
  static std::vector<R> s_requests;
  static int s_mainMenus = 0;
  static short s_familyHouse = 0;
  static short s_variable = 1;
  static short s_records[3][109] = {};
  s_requests.clear();
  cXObject::sPresentationHooks.requestTransition = [](const R& r) { s_requests.push_back(r); };
  cXObject::sPresentationHooks.gotoMainMenu = [] { ++s_mainMenus; };
  cXObject::sPresentationHooks.currentLotNumber = []() -> short { return 12; };
  cXObject::sPresentationHooks.setSelectedFamilyHouse = [](short house) { s_familyHouse = house; };
  cXObject::sOperandHooks.neighborhoodVariable = [](short i) -> short* {
    return i == 1 ? &s_variable : nullptr;
  };
  // Walks the neighbours 1, 2, 3 and then 0, which ends the walk.
  cXObject::sPrimitiveHooks.nextNeighborID = [](short id) -> short { return id < 3 ? id + 1 : 0; };
  // IDs outside 1 to 3 have no record and give null, which the code under test has to skip.
  cXObject::sOperandHooks.neighborPersonData = [](short id) -> short* {
    return id >= 1 && id <= 3 ? s_records[id - 1] : nullptr;
  };
  m_me->TransitionToNewHouse(4, 9, 2);
  EXPECT_EQ(s_mainMenus, 1);
  m_me->TransitionToNewHouse(4, 9, 3);
  EXPECT_EQ(s_variable, 0);
  m_me->TransitionToNewHouse(4, 9, 5);
  m_me->TransitionToNewHouse(4, 9, 1);
  // One request for each of the four calls, in the order they were made, the main menu included.
  ASSERT_EQ(s_requests.size(), 4u);
  EXPECT_EQ(s_requests[0].sets, R::kMainMenu);
  EXPECT_EQ(s_requests[1].sets, R::kChangeHouse);
  EXPECT_EQ(s_requests[2].sets, R::kPending | R::kTargetHouse | R::kChangeHouse);
  EXPECT_EQ(s_requests[2].targetHouse, 4);
  EXPECT_EQ(s_requests[3].sets, R::kPending | R::kTargetHouse | R::kNewHouse);
  // Kind 1 asks for a new house, so the target is 1 and not the 4 passed in.
  EXPECT_EQ(s_requests[3].targetHouse, 1);
  // To a lot: only kind 5; records 2 and 3 travel along, record 1 stays.
  s_requests.clear();
  // Gives each record an old mark, so the test can tell a cleared field from one that was not
  // touched.
  for (auto& record : s_records) record[43] = 7;
  // Kind 4 must return before the travel fields are cleared, so the old 7 is still there.
  m_me->TransitionToLot(6, 4, 30);
  EXPECT_TRUE(s_requests.empty());
  EXPECT_EQ(s_records[0][43], 7);
  // 2 and 3 name records, 0 and -3 are skipped, and 99 has no record. If temps 6 and 7 were read,
  // their 1 would mark the first record with lot 12.
  const short temps[8] = {2, 0, -3, 3, 99, 0, 1, 1};  // temps 6 and 7 are not read
  for (int t = 0; t < 8; ++t) m_me->SetTemp(t, temps[t]);
  m_me->TransitionToLot(6, 5, 30);
  // Cleared from 7 to 0 and not marked again, while the two travellers hold the current lot, 12,
  // and not the target 6.
  EXPECT_EQ(s_records[0][43], 0);
  EXPECT_EQ(s_records[1][43], 12);
  EXPECT_EQ(s_records[2][43], 12);
  ASSERT_EQ(s_requests.size(), 1u);
  EXPECT_EQ(s_requests[0].sets, R::kPending | R::kTargetHouse | R::kChangeHouse | R::kTransitionID);
  EXPECT_EQ(s_requests[0].targetHouse, 6);
  EXPECT_EQ(s_requests[0].transitionID, 30);
  EXPECT_EQ(s_familyHouse, 6);
}

}  // namespace
