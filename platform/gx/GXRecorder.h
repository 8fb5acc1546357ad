// The call recorder: when switched on, every GX and GD call is noted in order as text, "Name(arg,
// arg, ...)". Integers print in decimal, floats with %g, pointers as "ptr" or "null" (so that a
// recording does not depend on where memory lies).
#pragma once

#include <string>
#include <vector>

class GXRecorder {
 public:
  bool Enabled() const { return enabled_; }
  void Enable(bool on) { enabled_ = on; }
  void Clear() { calls_.clear(); }
  const std::vector<std::string>& Calls() const { return calls_; }
  void Add(std::string call) { calls_.push_back(std::move(call)); }

 private:
  bool enabled_ = false;
  std::vector<std::string> calls_;
};
