// The level: its instances, lights and drawing.
// PENDING(ERLevel): the level resource (instance array, sky domes, lights, the per-frame update,
// culling and fading, drawing and the order table). What exists is the list of instances that
// passed this frame's culling, which the pointer cursors search.
#pragma once

#include <vector>

class EInstance;

class ERLevel {
 public:
  ERLevel() = default;
  virtual ~ERLevel();
  ERLevel(const ERLevel&) = delete;
  ERLevel& operator=(const ERLevel&) = delete;

  unsigned GetNumVisibleInstances() const { return unsigned(m_visibleInstances.size()); }
  // Null out of range.
  EInstance* GetVisInstance(unsigned index) const {
    return index < m_visibleInstances.size() ? m_visibleInstances[index] : nullptr;
  }
  // The frame's cull clears the list and appends each instance that passes it.
  void ClearVisibleInstances() { m_visibleInstances.clear(); }
  void AppendVisibleInstance(EInstance* instance) { m_visibleInstances.push_back(instance); }

 private:
  std::vector<EInstance*> m_visibleInstances;
};
