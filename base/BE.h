// Big-endian fields for records that overlay loaded data.
//
// `BE<T>` holds the bytes of a T in big-endian order, as the console stored it, and decodes on read
// and encodes on write, so a record declared with these fields can lie over loaded bytes and be
// read in place: `row->count` reads like a plain int. T is an integer, an enum, bool, float or
// double.
//
// `BE<T>` keeps T's natural alignment, so a record of these fields has the console compiler's
// layout (including its padding) and can be checked with `static_assert(sizeof(Record) == N)`.
// `BEU<T>` is the same field with alignment 1, for records that lie at any byte offset.
//
// The fields are trivial: a record of them can be copied, zeroed and placed over raw bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace be_detail {

template <size_t N>
struct UintOfSize;
template <>
struct UintOfSize<1> {
  using type = uint8_t;
};
template <>
struct UintOfSize<2> {
  using type = uint16_t;
};
template <>
struct UintOfSize<4> {
  using type = uint32_t;
};
template <>
struct UintOfSize<8> {
  using type = uint64_t;
};

}  // namespace be_detail

template <typename T, size_t Align>
class BasicBE {
  static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "BE fields hold numbers and enums");
  static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
  using Bits = typename be_detail::UintOfSize<sizeof(T)>::type;

 public:
  using value_type = T;

  BasicBE() = default;
  constexpr BasicBE(T value) { Set(value); }  // NOLINT: converting on purpose, like a plain field
  constexpr BasicBE& operator=(T value) {
    Set(value);
    return *this;
  }

  constexpr T Get() const {
    Bits bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits = static_cast<Bits>((bits << 8) | m_bytes[i]);
    if constexpr (std::is_same_v<T, bool>) {
      return bits != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
      return std::bit_cast<T>(bits);
    } else {
      return static_cast<T>(bits);
    }
  }
  constexpr operator T() const { return Get(); }  // NOLINT: reads like a plain field

  constexpr void Set(T value) {
    Bits bits;
    if constexpr (std::is_floating_point_v<T>) {
      bits = std::bit_cast<Bits>(value);
    } else {
      bits = static_cast<Bits>(value);
    }
    for (size_t i = sizeof(T); i-- > 0;) {
      m_bytes[i] = static_cast<unsigned char>(bits);
      if constexpr (sizeof(T) > 1) bits = static_cast<Bits>(bits >> 8);
    }
  }

  // The stored bytes, big-endian.
  constexpr const unsigned char* Bytes() const { return m_bytes; }

 private:
  alignas(Align) unsigned char m_bytes[sizeof(T)];
};

template <typename T>
using BE = BasicBE<T, alignof(T)>;
template <typename T>
using BEU = BasicBE<T, 1>;

static_assert(sizeof(BE<uint16_t>) == 2 && alignof(BE<uint16_t>) == 2);
static_assert(sizeof(BE<uint32_t>) == 4 && alignof(BE<uint32_t>) == 4);
static_assert(sizeof(BE<float>) == 4 && alignof(BE<float>) == 4);
static_assert(sizeof(BEU<uint32_t>) == 4 && alignof(BEU<uint32_t>) == 1);
static_assert(std::is_trivially_copyable_v<BE<uint32_t>> &&
              std::is_trivially_default_constructible_v<BE<float>>);
