/*
 * Builds career rows from the inside out: a job's day lists and actions become blobs first, then
 * the job rows that point to them, then the career row that points to its jobs. Where a reference
 * belongs, the row gets a zero word and a pointer is recorded for that byte offset, so the field
 * order and the recorded offsets must change together. An empty list or text records no pointer
 * and keeps the zero word.
 */
#include "tools/quickdata/CareersWriter.h"

#include <cstdio>

#include "tools/resindex/ByteWriter.h"

namespace CareerImage {

namespace {

// An inline vector's data: the element count, then the elements; the vector's word points past
// the count. An empty vector is a null word.
struct VectorBlob {
  bool present = false;
  uint32_t blob = 0;
};

// The count is in elements, not bytes: two 40-byte actions pass 2 with 80 bytes. Callers give
// pointer offsets relative to the first element, so each moves on by 4 for the count word put in
// front. A count of zero adds no blob and returns a result with present false.
VectorBlob AddVector(QuickdataImageBuilder& b, uint32_t count, const std::vector<uint8_t>& elements,
                     std::vector<QdPointer> pointers = {}) {
  if (count == 0) return {};
  ByteWriter w;
  w.U32(count).Bytes(elements);
  for (QdPointer& p : pointers) p.offset += 4;
  return {true, b.AddBlob(w.take(), std::move(pointers))};
}

// The target offset 4 skips the count word, so the stored reference lands on the first element.
void PointAt(std::vector<QdPointer>& pointers, uint32_t offset, const VectorBlob& v) {
  if (v.present) pointers.push_back({offset, QdTarget::Blob(v.blob, 4)});
}

void PointAtText(std::vector<QdPointer>& pointers, uint32_t offset, const std::string& text) {
  if (!text.empty()) pointers.push_back({offset, QdTarget::String(text)});
}

VectorBlob AddActions(QuickdataImageBuilder& b, const std::vector<ActionSpec>& actions) {
  ByteWriter w;
  std::vector<QdPointer> pointers;
  for (const ActionSpec& a : actions) {
    // Start of this row among the elements, without the count word: 40 for the second action, so
    // its bonus skill word is at 52 here and at 56 in the finished blob.
    const uint32_t at = static_cast<uint32_t>(w.size());
    w.U32(a.nameKey).U16(static_cast<uint16_t>(a.performanceDelta));
    for (int8_t m : a.motiveDeltas) w.U8(static_cast<uint8_t>(m));
    w.U16(0).U32(0).U32(0);  // the two skill names are pointer words
    PointAtText(pointers, at + 12, a.bonusSkill);
    PointAtText(pointers, at + 16, a.trainedSkill);
    w.U16(static_cast<uint16_t>(a.skillPoints));
    w.U8(static_cast<uint8_t>(a.bossDelta)).U8(static_cast<uint8_t>(a.coworkerDelta));
    w.U8(static_cast<uint8_t>(a.minBossMeter)).U8(static_cast<uint8_t>(a.minCoworkerMeter));
    w.U8(a.repeatable).U8(0).F32(a.hours).U32(a.descriptionKey).U32(0);
  }
  return AddVector(b, static_cast<uint32_t>(actions.size()), w.bytes(), std::move(pointers));
}

VectorBlob AddJobs(QuickdataImageBuilder& b, const std::vector<JobSpec>& jobs) {
  ByteWriter w;
  std::vector<QdPointer> pointers;
  for (const JobSpec& j : jobs) {
    const VectorBlob days = AddVector(b, static_cast<uint32_t>(j.workDays.size()), j.workDays);
    const VectorBlob partDays =
        AddVector(b, static_cast<uint32_t>(j.partTimeWorkDays.size()), j.partTimeWorkDays);
    const VectorBlob actions = AddActions(b, j.actions);
    // The lists above went into blobs of their own, so w holds job rows only: the second job
    // starts at 84 and its actions word is at 160.
    const uint32_t at = static_cast<uint32_t>(w.size());
    for (int16_t v : j.treeValues) w.U16(static_cast<uint16_t>(v));
    for (int8_t v : j.treeDayValues) w.U8(static_cast<uint8_t>(v));
    // Twenty bytes of values and seven day bytes end at 27; the zero byte brings hourlyPay to the
    // even offset 28.
    w.U8(0).U16(static_cast<uint16_t>(j.hourlyPay));
    w.U8(j.startHour).U8(j.workHours).U8(j.partTimeStartHour).U8(j.partTimeWorkHours).U16(0);
    w.U32(0).U32(0);  // the two day vectors
    PointAt(pointers, at + 36, days);
    PointAt(pointers, at + 40, partDays);
    w.I32(j.treeWord);
    w.U32(j.nameKey).U32(j.femaleNameKey).U32(j.descriptionKey).U32(0);
    w.U32(0);  // the outfit's name
    PointAtText(pointers, at + 64, j.outfitModel);
    w.U32(0).U16(static_cast<uint16_t>(j.pension)).U16(static_cast<uint16_t>(j.treeShort));
    w.U32(0).U32(0);  // the actions, then unused
    PointAt(pointers, at + 76, actions);
  }
  return AddVector(b, static_cast<uint32_t>(jobs.size()), w.bytes(), std::move(pointers));
}

}  // namespace

void AddCareerTable(QuickdataImageBuilder& b, const std::vector<CareerSpec>& careers) {
  std::vector<QdRow> rows;
  for (size_t i = 0; i < careers.size(); ++i) {
    const CareerSpec& c = careers[i];
    const VectorBlob jobs = AddJobs(b, c.jobs);
    ByteWriter w;
    w.U8(static_cast<uint8_t>(c.careerId)).U8(0).U16(0).U32(0);
    for (uint32_t k : c.nameKey) w.U32(k);
    w.I32(c.workplaceGuid).I32(c.activeTopic);
    QdRow row;
    char name[32];
    std::snprintf(name, sizeof name, "Career%03zu", i);  // the names keep the given order
    row.name = name;
    row.bytes = w.take();
    // Offset 4 is the zero word that follows the id and its three padding bytes.
    PointAt(row.pointers, 4, jobs);
    rows.push_back(std::move(row));
  }
  b.AddTable(kCareerTable, kCareerRowSize, std::move(rows));
}

std::vector<uint8_t> BuildCareersImage(const std::vector<CareerSpec>& careers) {
  QuickdataImageBuilder b;
  b.SetName(kImageName);
  AddCareerTable(b, careers);
  return b.Build();
}

}  // namespace CareerImage
