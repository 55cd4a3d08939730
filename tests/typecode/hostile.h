// TypeCodes that no reader may accept.
#pragma once

#include "tests/typecode/samples.h"

namespace samples {

// One row of the table: a test writes out bytes, expects MARSHAL, and prints what if the reader
// lets the type through.
struct Hostile {
  const char* what;
  Part bytes;
};

/// A union with one member of label 1. The discriminator lies 28 bytes after the kind.
inline Part union_by(const Part& discriminator, Long default_index = -1, ULong count = 1) {
  return nameless(tk_union, [&](Writer& out) {
    discriminator(out);
    // One member is written whatever count says, so a larger count promises members that are not
    // there.
    out.u32(default_index).u32(count).u32(1).string("").u32(tk_long);
  });
}

inline Part nested_sequences(int depth) {
  // Each level adds 16 bytes around its element, so a depth of 2000 makes 32004 bytes.
  Part type = kind(tk_long);
  while (depth-- > 0) type = list_of(type);
  return type;
}

/// A structure whose members are each an alias of the one before.
inline Part alias_chain(int length) {
  std::vector<Part> members{nameless(tk_alias, [](Writer& out) { out.u32(tk_string).u32(0); })};
  // The second alias has its offset field at byte 116, and 116 - 76 = 40 is where the first
  // begins. A string with its bound takes 8 bytes, as a reference does, so the same offset fits
  // every later member.
  members.resize(length, nameless(tk_alias, back(-76)));
  return record_of(members);
}

inline std::vector<Hostile> hostile_types() {
  const auto counted = [](TCKind number) { return nameless(number, kind(0x7FFFFFFF)); };
  // An offset counts from its own field. An alias has that field at byte 32, so -32 hits its own
  // kind; the first member of a structure has it at 44. The huge union's count times three is 2 in
  // 32 bits, so a size reckoned that way would look small.
  return {
      {"a reference back as the first item", back(-4)},
      {"a reference to itself", list_of(back(-4))},
      {"a reference forward", list_of(back(0x7FFFFFFF))},
      {"a reference to before the start", list_of(back(INT32_MIN))},
      {"an alias of itself", nameless(tk_alias, back(-32))},
      {"a sequence of itself", list_of(back(-16))},
      {"a structure that contains itself", record_of({back(-44)})},
      {"a structure with an array of itself", record_of({list_of(back(-56), tk_array, 1)})},
      {"an exception with a sequence of itself", record_of({list_of(back(-56))}, tk_except)},
      {"a bad cycle through a finished type",
       record_of({list_of(record_of({back(-96)})), back(-64)})},
      {"a union that discriminates itself", union_by(back(-32))},
      {"an unfinished discriminator", nameless(tk_alias, union_by(back(-60)))},
      {"a circular discriminator", union_by(nameless(tk_alias, back(-32)))},
      {"a float as discriminator", union_by(kind(tk_float))},
      {"an Any as discriminator", union_by(kind(tk_any))},
      {"a default index past the members", union_by(kind(tk_long), 1)},
      {"a default index below -1", union_by(kind(tk_long), -2)},
      {"a huge union", union_by(kind(tk_long), -1, 0x55555556)},
      {"a huge structure", counted(tk_struct)},
      {"a huge enumeration", counted(tk_enum)},
      {"a huge encapsulation", [](Writer& out) { out.u32(tk_struct).u32(0xFFFFFFF0); }},
      {"an empty encapsulation", [](Writer& out) { out.u32(tk_alias).u32(0); }},
      {"a failure after a sound cycle", record_of({list_of(back(-56)), back(0)})},
      {"deep nesting", nested_sequences(2000)},
      {"a long chain of aliases", alias_chain(2000)},
  };
}

}  // namespace samples
