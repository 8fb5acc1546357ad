// What a person inherits: hair, skin, face and body shapes and traits from its two parents. Each
// description owns one.
// PENDING(Genetics): the inheritance itself; the object only knows its description.
#pragma once

class RuqTukDescription;

class Genetics {
 public:
  explicit Genetics(RuqTukDescription* owner) : m_owner(owner) {}
  Genetics(const Genetics&) = delete;
  Genetics& operator=(const Genetics&) = delete;
  RuqTukDescription* GetOwner() const { return m_owner; }

 private:
  RuqTukDescription* m_owner;
};
