// The sound-track assembler: turns a readable listing into a track program (4-byte instructions:
// opcode, A, B, C; B and C together are the 16-bit immediate N, B its high byte) and into the
// bytes of a sound-track data resource. Tests and sample data write their tracks as listings.
//
// Listing: one instruction per line, "label:" lines, ";" comments. Registers are r0 to r17 or by
// name: volume (r9), pan (r10), patch (r11), ramp (r12), rampstop (r13), rampreg (r14),
// ramptarget (r15), rampstep (r16), duck (r17). Jumps name a label further down (a track only
// jumps forward; "mark" and "back" go backwards).
//
//   noteon                    play the current patch          waitnote      until the note ends
//   set rA, N     rA := N                                     move rA, rB   rA := rB
//   wait rA       wait rA ticks                               end           stop or loop
//   jump L / jeq L / jne L / jgt L / jlt L / jge L / jle L    (always, or on the compare flags)
//   test rA       flags from (rA, 0)                          cmp rA, rB    flags from (rA, rB)
//   add / sub / div / mul rA, rB                              rand rA, rB, rC  rB + random(rC-rB)
//   mark / back   remember here / go back there               choose rA     a patch of the list
//   hitlist rA    list := the one rA refers to                sequence rA   take over group rA
//   source rA, rB, rC   rA := field rC of source rB           waiteq rA, rB until rA = rB
//   firstlist rA / sexlist rA / list rA, N / listof rA, rB    hit-list references into rA
//   chooseany rA  a random list, then a patch of it           nop
//   op X, A, B, C any instruction by number (A, B, C signed bytes)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoundTrackAsmOutput {
  std::vector<uint32_t> program;  // the instruction words
  std::string error;              // empty on success; else "line N: what"
};

SoundTrackAsmOutput AssembleSoundTrack(const std::string& listing);

// The resource bytes ("STRD") of an assembled listing; empty when the listing has an error (the
// error goes to *error when given).
std::vector<uint8_t> AssembleSoundTrackResource(const std::string& name, const std::string& listing,
                                                std::string* error = nullptr);
