// The receiver of person-creation events: screens that follow the person being made derive from
// it and override the handlers they need.
// PENDING(RuqListener): the person-creation events and their handlers arrive with person creation;
// until then the listener has no handlers.
#pragma once

class RuqListener {
 public:
  RuqListener() = default;
  virtual ~RuqListener() = default;
  RuqListener(const RuqListener&) = delete;
  RuqListener& operator=(const RuqListener&) = delete;
};
