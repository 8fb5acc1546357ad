// The movie assembler: turns a readable movie source into a movie image and its constant file, in
// their stored form, with the byte-code of every action written by the byte-code assembler and
// its dictionary items numbered in the order the player's resolution walks them (so a resolved
// image unresolves to the same bytes).
//
// Source: one statement per line, "#" starts a comment line. Numbers may be hex (0x..); texts are
// quoted. Blocks end with "end".
//   movie version:7 width:640 height:480 period:33 characters:N   (version:none: no ':' byte)
//   shape ID bounds:l,t,r,b
//   text ID bounds:l,t,r,b font:ID align:N colour:N size:F multiline:N wrap:N text:"t" var:"v"
//   font ID name:"n" glyphs:ID,ID,...
//   image ID
//   morph ID start:ID end:ID
//   statictext ID bounds:l,t,r,b matrix:a,b,c,d,tx,ty
//     record font:ID x:F y:F height:F glyphs:I/ADV,I/ADV colour:m,m,m,m,a,a,a,a
//   end
//   other ID kind:N                       (a record of a kind the player does not read)
//   sprite ID  ... frames ... end
//   timeline   ... frames ... end         (the main timeline)
//   import ID "movie" "exported name"
//   export ID "name"
// Frames: "frame" starts the next frame; its controls follow:
//   label "name"
//   place depth:N char:ID name:"n" matrix:a,b,c,d,tx,ty cxform:MUL,ADD ratio:F clipdepth:N
//   move depth:N ...                      (the same fields; char optional)
//   onclip events:N key:N  LISTING  end   (clip actions of the place or move before it)
//   remove depth:N
//   background COLOUR
//   action  LISTING  end
//   init ID  LISTING  end
//   control TYPE WORD...                  (a control of a type the player does not read)
// A LISTING is byte-code in the byte-code assembler's syntax (tools/kelasm).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KelMovieOutput {
  std::vector<uint8_t> image;
  std::vector<uint8_t> constants;
  uint32_t mainCharacter = 0;  // offset of the main character record in the image
  uint32_t itemCount = 0;      // dictionary items, numbered in walk order
  std::string error;           // empty on success; else "line N: what"
};

KelMovieOutput KelAssembleMovie(const std::string& source);
