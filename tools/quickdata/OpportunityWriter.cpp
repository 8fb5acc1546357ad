/*
 * Turns opportunity specs into table rows whose variable parts live outside the row. Each row is
 * written front to back with zero words where pointers belong; then the sub-records go to the
 * caller's adder, and the blob numbers it returns become the row's pointers. The table function
 * uses the builder itself as that adder, so blobs and rows end up in the same image.
 */
#include "tools/quickdata/OpportunityWriter.h"

#include <cstdio>

#include "tools/resindex/ByteWriter.h"

namespace OpportunityImage {

namespace {

ByteWriter& Zeros(ByteWriter& w, size_t n) { return w.Bytes(std::vector<uint8_t>(n, 0)); }

std::vector<uint8_t> EventBytes(const EventSpec& e) {
  ByteWriter w;
  w.I32(e.id).U32(e.typeKey).U8(e.countType).U8(0).U16(e.count);
  return w.take();
}

std::vector<uint8_t> ObjectBytes(const ObjectSpec& o) {
  ByteWriter w;
  w.U8(o.kind);
  Zeros(w, 3).I32(o.typeId).I32(o.data);
  return w.take();
}

std::vector<uint8_t> RequirementBytes(const RequirementSpec& r) {
  ByteWriter w;
  w.U8(r.kind);
  Zeros(w, 3).I32(r.data).U8(r.minimum).U8(r.maximum);
  Zeros(w, 2);
  return w.take();
}

// The signed value goes out as its two's complement bits: -5 is written as FF FB.
std::vector<uint8_t> RewardBytes(const RewardSpec& r) {
  ByteWriter w;
  w.U8(r.kind).U8(r.modifier).U16(static_cast<uint16_t>(r.value));
  return w.take();
}

}  // namespace

QdRow OpportunityRow(const OpportunitySpec& s, const std::string& rowName,
                     const BlobAdder& addBlob) {
  std::vector<QdPointer> pointers;
  auto point = [&](uint32_t offset, std::vector<uint8_t> bytes) {
    pointers.push_back({offset, QdTarget::Blob(addBlob(std::move(bytes)))});
  };
  ByteWriter w;
  // Fields go out in offset order with the zero runs holding their places: the seven text keys
  // fill 4 to 31, so the category lands at 32. Changing a width here would shift the later fields
  // away from the fixed pointer offsets below.
  w.I32(s.id);
  for (uint32_t key : s.textKeys) w.U32(key);
  w.U8(s.category);
  Zeros(w, 3).U32(s.icon).U8(s.reserved40).U8(s.ordered);
  Zeros(w, 2).U8(s.timeoutEventType).U8(s.timeoutDays);
  Zeros(w, 2).I32(s.timeoutTime);
  Zeros(w, 8);
  Zeros(w, 16);  // 60: the three events and the completion event
  w.U8(s.type).U8(s.targetType).U8(s.targetData).U8(0).U32(s.targetInteractionNameKey);
  w.U8(s.reserved84).U8(s.targetLength).U8(s.targetDays).U8(0);
  w.I32(s.targetStartTime).I32(s.targetEndTime);
  Zeros(w, 4);  // 96: the target-interaction item
  w.U8(s.targetItemsNeeded).U8(s.targetItemsDeleted);
  Zeros(w, 2);
  Zeros(w, 4);  // 104: the item
  w.U8(s.objectState).U8(0).U8(s.objectRequired).U8(s.deleteObject);
  Zeros(w, 12);
  Zeros(w, 16);  // 124: the requirements
  w.U8(s.reserved140);
  Zeros(w, 3);
  Zeros(w, 12);  // 144: the completion rewards
  Zeros(w, 36);
  Zeros(w, 12);  // 192: the failure rewards
  Zeros(w, 4).U8(s.reserved208);
  Zeros(w, 3);
  // Entries past the third are dropped, because the next word, at 72, belongs to the completion
  // event. The third event goes to 60 + 8 = 68; unused words stay zero.
  for (size_t i = 0; i < s.events.size() && i < 3; ++i)
    point(60 + 4 * uint32_t(i), EventBytes(s.events[i]));
  if (s.completion) point(72, EventBytes(*s.completion));
  if (s.targetItem) point(96, ObjectBytes(*s.targetItem));
  if (s.object) point(104, ObjectBytes(*s.object));
  for (size_t i = 0; i < s.requirements.size() && i < 4; ++i)
    point(124 + 4 * uint32_t(i), RequirementBytes(s.requirements[i]));
  for (size_t i = 0; i < s.completionRewards.size() && i < 3; ++i)
    point(144 + 4 * uint32_t(i), RewardBytes(s.completionRewards[i]));
  for (size_t i = 0; i < s.failureRewards.size() && i < 3; ++i)
    point(192 + 4 * uint32_t(i), RewardBytes(s.failureRewards[i]));
  return {rowName, w.take(), std::move(pointers)};
}

std::vector<QdRow> OpportunityRows(const std::vector<OpportunitySpec>& specs,
                                   const BlobAdder& addBlob) {
  std::vector<QdRow> rows;
  for (size_t i = 0; i < specs.size(); ++i) {
    char name[24];
    // Leading zeros let the names sort as text in list order, o0002 before o0010, up to o9999.
    std::snprintf(name, sizeof name, "o%04zu", i);
    rows.push_back(OpportunityRow(specs[i], name, addBlob));
  }
  return rows;
}

void AddOpportunityTable(QuickdataImageBuilder& b, const std::vector<OpportunitySpec>& specs) {
  b.AddTable(kTableName, kRowSize,
             OpportunityRows(specs, [&b](std::vector<uint8_t> bytes) {
               return b.AddBlob(std::move(bytes));
             }));
}

std::vector<uint8_t> BuildOpportunityImage(const std::vector<OpportunitySpec>& specs) {
  QuickdataImageBuilder b;
  AddOpportunityTable(b, specs);
  return b.Build();
}

}  // namespace OpportunityImage
