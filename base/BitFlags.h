// One flag word of 32 or 16 bits with named-bit operations (bit numbers 0 to 31, or 0 to 15).
#pragma once

template <class T>
class BitFlags {
 public:
  BitFlags() : m_flags(0) {}
  BitFlags(T value) : m_flags(value) {}
  BitFlags(const BitFlags&) = default;
  BitFlags& operator=(const BitFlags&) = default;
  BitFlags& operator=(T value) {
    m_flags = value;
    return *this;
  }
  operator T() const { return m_flags; }

  void setFlag(int bit) { m_flags = T(m_flags | Bit(bit)); }
  void setFlag(int bit, bool on) { on ? setFlag(bit) : clearFlag(bit); }
  void clearFlag(int bit) { m_flags = T(m_flags & ~Bit(bit)); }
  bool testFlag(int bit) const { return (m_flags & Bit(bit)) != 0; }
  bool operator[](int bit) const { return testFlag(bit); }
  // ORs a mask in.
  void setMask(T mask) { m_flags = T(m_flags | mask); }
  void clear() { m_flags = 0; }

 private:
  static T Bit(int bit) { return T(T(1) << bit); }
  T m_flags;
};
