// Writes the opportunity table ("OpportunityData", 212-byte rows) into a quick-data image as the
// opportunity manager reads it: each prerequisite event, the completion event, each requirement,
// reward and item is a sub-record of its own that the row points at. Tests, the fuzz seeds and the
// sample data set make their opportunities here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/quickdata/QuickdataImageBuilder.h"

namespace OpportunityImage {

struct EventSpec {
  int32_t id = 0;
  uint32_t typeKey = 0;
  uint16_t count = 1;
  uint8_t countType = 0;
};
struct RequirementSpec {
  uint8_t kind = 0;
  int32_t data = 0;
  uint8_t minimum = 0;
  uint8_t maximum = 0;
};
struct RewardSpec {
  uint8_t kind = 0;
  uint8_t modifier = 0;
  int16_t value = 0;
};
struct ObjectSpec {
  uint8_t kind = 0;
  int32_t typeId = 0;
  int32_t data = 0;
};

struct OpportunitySpec {
  int32_t id = 0;
  // Name, description, hint, completion, secondary completion, failure, progress.
  uint32_t textKeys[7] = {};
  uint8_t category = 0;
  uint32_t icon = 0;
  uint8_t ordered = 0;
  uint8_t timeoutEventType = 0;
  uint8_t timeoutDays = 0;
  int32_t timeoutTime = 0;
  std::vector<EventSpec> events;  // at most 3 are written
  std::optional<EventSpec> completion;
  uint8_t type = 0;
  uint8_t targetType = 0;
  uint8_t targetData = 0;
  uint32_t targetInteractionNameKey = 0;
  uint8_t targetLength = 0;
  uint8_t targetDays = 0;
  int32_t targetStartTime = 0;
  int32_t targetEndTime = 0;
  std::optional<ObjectSpec> targetItem;
  uint8_t targetItemsNeeded = 0;
  uint8_t targetItemsDeleted = 0;
  std::optional<ObjectSpec> object;
  uint8_t objectState = 0;
  uint8_t objectRequired = 0;
  uint8_t deleteObject = 0;
  std::vector<RequirementSpec> requirements;  // at most 4
  std::vector<RewardSpec> completionRewards;  // at most 3
  std::vector<RewardSpec> failureRewards;     // at most 3
  uint8_t reserved40 = 0, reserved84 = 0, reserved140 = 0, reserved208 = 0;
};

constexpr uint32_t kRowSize = 212;
constexpr const char* kTableName = "OpportunityData";

// Adds a sub-record to the image; its blob number.
using BlobAdder = std::function<uint32_t(std::vector<uint8_t>)>;

// The row of one opportunity; its sub-records go through the adder.
QdRow OpportunityRow(const OpportunitySpec& spec, const std::string& rowName,
                     const BlobAdder& addBlob);
// The rows of the table in the given order (row names keep that order, so a later row of the same
// identifier stays later).
std::vector<QdRow> OpportunityRows(const std::vector<OpportunitySpec>& specs,
                                   const BlobAdder& addBlob);
void AddOpportunityTable(QuickdataImageBuilder& b, const std::vector<OpportunitySpec>& specs);
// A quick-data image holding only the table.
std::vector<uint8_t> BuildOpportunityImage(const std::vector<OpportunitySpec>& specs);

}  // namespace OpportunityImage
