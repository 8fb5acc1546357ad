// The one 32-bit hash of the whole system: the standard reflected CRC-32 (polynomial 0xEDB88320,
// register starting at all ones, final complement; the checksum of zlib and IEEE 802.3), and the
// symbol hash that names resources, textures and localisation keys.
#pragma once

#include <cstdint>

class EChecksum {
 public:
  // CRC-32 of length bytes at data; 0 bytes give 0.
  static uint32_t Compute(const void* data, int length);
  // CRC-32 of the bytes of a zero-terminated text, case kept; "" gives 0.
  static uint32_t Compute(const char* text);
  // The symbol hash: each byte is folded ('a'-'z' to upper case; letters and digits kept; every
  // other byte to '_') and stepped in. A seed of 0 starts a fresh hash, and a fresh hash of a name
  // that begins with a digit steps in a '_' first. A non-zero seed continues an earlier result, so
  // ComputeSymbol(b, ComputeSymbol(a, 0)) is the hash of the folded a followed by the folded b.
  static uint32_t ComputeSymbol(const char* name, unsigned int seed);

  // The byte-wise table of the reflected polynomial: entry i is i run through eight
  // shift-and-conditional-XOR steps. Constant data, built by the compiler.
  static const uint32_t m_table[256];
};
