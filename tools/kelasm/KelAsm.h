// The byte-code assembler: turns a readable listing into an action stream inside a movie image and
// the constant file its Push and DefineDictionary items index, both in their stored (un-resolved)
// form. Tests and sample screens are written as listings.
//
// Listing: one instruction per line, "label:" lines, ";" comments. Operands by form:
//   PushByte -3 / PushWord / PushDWord / PushFloat 1.5 / PushStringDictByte 2 (inline numbers)
//   GotoFrame 4 / StoreRegister 1 / GotoFrame2 1            (aligned number)
//   PushString "text" / SetTarget "a" / GetUrl "url" "target"
//   BranchAlways name / BranchIfTrue name / BranchIfFalse name / With name (label at block end)
//   Push int:5 float:0.5 str:"x" undef bool:1 reg:2 pool:0   (also DefineDictionary)
//   DefineFunction "name" a b ... EndFunction
//   DefineFunction2 "name" flags:0x0 1:a 0:b ... EndFunction  (register:name per parameter)
//   Try var "e" / Try reg:1 / Try   then the try block, optional Catch and Finally, EndTry
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KelAsmOutput {
  std::vector<uint8_t> image;      // the stream at offset 0, then its strings and item arrays
  std::vector<uint8_t> constants;  // the constant file: header, item table, strings
  uint32_t streamLength = 0;       // bytes of the stream, its End included
  uint32_t itemCount = 0;          // constant items, numbered from 0 in stream order
  std::string error;               // empty on success; else "line N: what"
};

// Assembles a listing; a final End is appended unless `bounded` (a function-body-like stream).
KelAsmOutput KelAssemble(const std::string& listing, bool bounded = false);
// The same for a stream placed at offset `base` of a larger image: the output's byte 0 goes at
// `base` (alignment and every reference the stream writes count from the image's start), its items
// are numbered from `firstItem` (the items of the streams before it), and its constant file holds
// its own items from entry 0. The movie assembler places each action stream this way.
KelAsmOutput KelAssembleAt(const std::string& listing, uint32_t base, uint32_t firstItem,
                           bool bounded = false);
