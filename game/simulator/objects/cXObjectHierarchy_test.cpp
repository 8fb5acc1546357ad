#include <gtest/gtest.h>

#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"

namespace {

namespace HierF = ObjDefFields;

// A counter (definition 1) with three containment slots; plates (definition 2) with none; a
// person (definition 3).
class cXObjectHierarchyTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    ObjDbSlot held;
    held.kind = 0;
    Things()
        .AddObject(1, 0x1001, LiveDefinition({{HierF::kObjectType, 1}, {HierF::kSlotListID, 7}}))
        .AddObject(2, 0x1002, LiveDefinition({{HierF::kObjectType, 1}}))
        .AddObject(3, 0x1003, LiveDefinition({{HierF::kObjectType, 2}}))
        .AddSlotList(7, {held.Bytes(), held.Bytes(), held.Bytes()});
    StartThings();
  }
  // Puts the object on the tile through the hierarchy, as placement does.
  void OnTile(cXObject* o, int x, int y) {
    PlacementSpec spec(FTilePt(x, y), 1, nullptr, -1);
    o->Place(&spec);
    o->SetLocation(FTilePt(x, y), 1);
  }
  void InSlot(cXObject* o, cXObject* container, int slot) {
    PlacementSpec spec(FTilePt(0, 0), 1, container, slot);
    o->Place(&spec);
    o->SetLocation(spec.location, 1);
  }
  short Root(int x, int y) const { return m_objects->GetTileObjectID(CTilePt(x, y, 1)); }
};

class HierTestPerson : public cXObject {
 public:
  using cXObject::cXObject;
  bool IsPerson() const override { return true; }
  void Cleanup(cXObject* object) override { ++m_cleanups; }
  int m_cleanups = 0;
};

TEST_F(cXObjectHierarchyTest, PlacingOnATileWithARootStacksTheOldRootOnTheNewObject) {
  cXObject* bottom = Make(2, 1);
  cXObject* top = Make(2, 2);
  OnTile(bottom, 5, 6);
  EXPECT_EQ(Root(5, 6), 1);
  EXPECT_EQ(bottom->GetData(26), 0);
  EXPECT_EQ(bottom->GetData(14), -1);
  OnTile(top, 5, 6);
  EXPECT_EQ(Root(5, 6), 2);
  EXPECT_EQ(top->GetNextObjectSibling(), bottom);
  EXPECT_EQ(bottom->GetPrevObjectSibling(), top);
  EXPECT_EQ(bottom->GetData(26), 2);
  EXPECT_EQ(bottom->GetData(14), 0);
  // Placing it where it already is changes nothing.
  OnTile(top, 5, 6);
  EXPECT_EQ(Root(5, 6), 2);
  EXPECT_EQ(top->GetNextObjectSibling(), bottom);
  const HierarchySite site(top);
  EXPECT_TRUE(site.valid);
  EXPECT_EQ(top->HierGetObject(&site), top);
}

TEST_F(cXObjectHierarchyTest, PickingUpTheMiddleOfAStackClosesItUp) {
  cXObject* a = Make(2, 1);
  cXObject* b = Make(2, 2);
  cXObject* c = Make(2, 3);
  OnTile(c, 3, 3);
  OnTile(b, 3, 3);
  OnTile(a, 3, 3);  // a, then b, then c on top
  ASSERT_EQ(a->GetNextObjectSibling(), b);
  ASSERT_EQ(b->GetNextObjectSibling(), c);
  PlacementSpec out(false);
  b->Place(&out);
  EXPECT_EQ(a->GetNextObjectSibling(), c);
  EXPECT_EQ(c->GetPrevObjectSibling(), a);
  EXPECT_EQ(b->GetData(26), 0);
  EXPECT_EQ(b->GetData(14), -1);
  // Taking the root away makes the object on it the root.
  a->Place(&out);
  EXPECT_EQ(Root(3, 3), 3);
  EXPECT_EQ(c->GetData(14), -1);
}

TEST_F(cXObjectHierarchyTest, ContainersSlotsAndPlacementSpecs) {
  cXObject* counter = Make(1, 1);
  cXObject* plate = Make(2, 2);
  cXObject* cup = Make(2, 3);
  cXObject* loose = Make(2, 4);
  EXPECT_EQ(counter->CountObjectSlots(), 3);
  EXPECT_EQ(plate->CountObjectSlots(), 0);  // only the stack link
  EXPECT_EQ(plate->HierCountSlots(), 1);
  OnTile(counter, 10, 10);
  InSlot(plate, counter, 0);
  EXPECT_EQ(counter->HierGetChild(1), plate);
  EXPECT_EQ(plate->GetLocation(), counter->GetLocation());
  PlacementSpec spec(plate);
  EXPECT_TRUE(spec.valid);
  EXPECT_EQ(spec.container, counter);
  EXPECT_EQ(spec.containerSlot, 0);
  // Stacked on the contained plate: the cup's container is the plate's.
  const HierarchySite onPlate(plate, plate->GetLocation(), 0);
  cup->HierSetSite(&onPlate);
  EXPECT_EQ(cup->GetContainer(), counter);
  EXPECT_EQ(PlacementSpec(cup).containerSlot, 0);
  // An object off the lot has no valid place and location (-1, -1).
  loose->SetLocation(FTilePt(70, 3), 1);
  const PlacementSpec off(loose);
  EXPECT_FALSE(off.valid);
  EXPECT_EQ(off.location, FTilePt(-1, -1));
  EXPECT_EQ(off.container, nullptr);
  EXPECT_EQ(off.containerSlot, -1);

  // A slot without container is -1, and so is the site's; a slot the container lacks keeps the
  // spec's own location.
  const PlacementSpec noContainer(FTilePt(4, 4), 1, nullptr, 5);
  EXPECT_EQ(noContainer.containerSlot, -1);
  EXPECT_EQ(HierarchySite(&noContainer).slot, -1);
  const PlacementSpec noSuchSlot(FTilePt(4, 4), 1, counter, 3);
  EXPECT_EQ(noSuchSlot.location, FTilePt(4, 4));
  EXPECT_EQ(HierarchySite(&noSuchSlot).slot, 4);
}

TEST_F(cXObjectHierarchyTest, SeveringAPersonLeavesTheRootOfTheObjectOnItsTile) {
  cXObject* rug = Make(2, 1);
  cXObject* tuk = Make<HierTestPerson>(3, 2);
  OnTile(rug, 8, 8);
  tuk->SetLocation(FTilePt(8, 8), 1);  // walks onto the tile: no parent, slot -1
  tuk->HierSever();
  EXPECT_EQ(Root(8, 8), 1);
  rug->HierSever();
  EXPECT_EQ(Root(8, 8), 0);
}

TEST_F(cXObjectHierarchyTest, ExtractingContainedTuksCleansUpPersonsDownTheHierarchy) {
  cXObject* bed = Make(1, 1);
  cXObject* crib = Make(1, 2);
  auto* adult = Make<HierTestPerson>(3, 3);
  auto* baby = Make<HierTestPerson>(3, 4);
  OnTile(bed, 2, 2);
  InSlot(adult, bed, 0);
  InSlot(crib, bed, 1);
  InSlot(baby, crib, 2);
  bed->ExtractContainedTuks();
  EXPECT_EQ(adult->m_cleanups, 1);
  EXPECT_EQ(baby->m_cleanups, 1);
  // Links from saved data that loop end the walk.
  crib->GetObjectSlot(0)->SetObjectID(1);
  bed->ExtractContainedTuks();
  EXPECT_GE(baby->m_cleanups, 2);
}

TEST_F(cXObjectHierarchyTest, TheIteratorWalksTheContentsInPreOrder) {
  cXObject* counter = Make(1, 1);
  cXObject* shelf = Make(1, 2);
  cXObject* plate = Make(2, 3);
  cXObject* cup = Make(2, 4);
  cXObject* bowl = Make(2, 5);
  cXObject* lone = Make(2, 6);
  OnTile(counter, 10, 10);
  InSlot(shelf, counter, 0);  // hierarchy slot 1
  InSlot(bowl, counter, 2);   // hierarchy slot 3; slot 2 empty
  InSlot(plate, shelf, 1);
  const HierarchySite onPlate(plate, plate->GetLocation(), 0);
  cup->HierSetSite(&onPlate);
  std::vector<short> order;
  for (ObjectIterator it(CTilePt(10, 10, 1), ObjectIterator::kIterateAll); !it.finished(); ++it)
    order.push_back((*it)->GetID());
  EXPECT_EQ(order, (std::vector<short>{1, 2, 3, 4, 5}));
  // Started below: only that object and its contents.
  order.clear();
  for (ObjectIterator it(shelf, ObjectIterator::kIterateAll); !it.finished(); ++it)
    order.push_back((*it)->GetID());
  EXPECT_EQ(order, (std::vector<short>{2, 3, 4}));

  ObjectIterator single(lone, ObjectIterator::kIterateAll);
  EXPECT_EQ(*single, lone);
  ++single;
  EXPECT_TRUE(single.finished());
  ++single;
  EXPECT_TRUE(single.finished());
  EXPECT_TRUE(ObjectIterator(CTilePt(30, 30, 1), ObjectIterator::kIterateAll).finished());
}

TEST_F(cXObjectHierarchyTest, AnIteratorOverLoopedSavedLinksEnds) {
  cXObject* a = Make(1, 1);
  cXObject* b = Make(1, 2);
  a->GetObjectSlot(0)->SetObjectID(2);
  b->GetObjectSlot(0)->SetObjectID(1);
  int n = 0;
  for (ObjectIterator it(a, ObjectIterator::kIterateAll); !it.finished(); ++it) ++n;
  EXPECT_LE(n, 0x8000);
}

}  // namespace
