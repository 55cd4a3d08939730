// Writing a TypeCode that a peer sent, whose many members look alike, beside reading it.
#include <stdexcept>
#include <string>

#include "bench/figures.h"
#include "orblib/corba.h"
#include "tests/support/giop_wire.h"

namespace bench {
namespace {

constexpr int kMembers = 10'000;
constexpr int kLevels = 5;
constexpr wire::Order kOrder = wire::Order::big;

/// Writes a structure without id or name, whose members `members` writes.
template <class Members>
void nameless_struct(wire::Writer& out, Members members) {
  wire::Writer inner = wire::encapsulation(kOrder);
  inner.string("").string("");
  members(inner);
  out.u32(CORBA::tk_struct).octets(inner.bytes());
}

/// Writes a chain of structures that differs from the others only in its innermost member's name.
void look_alike(wire::Writer& out, int number, int level = 1) {
  nameless_struct(out, [=](wire::Writer& members) {
    members.u32(1).string(level == kLevels ? std::to_string(number) : "");
    if (level == kLevels) {
      members.u32(CORBA::tk_long);
    } else {
      look_alike(members, number, level + 1);
    }
  });
}

test::Bytes encoded_type() {
  wire::Writer out(kOrder);
  nameless_struct(out, [](wire::Writer& members) {
    members.u32(kMembers);
    for (int number = 0; number < kMembers; ++number) look_alike(members.string(""), number);
  });
  return out.bytes();
}

CORBA_TypeCode_var read_from(const test::Bytes& bytes) {
  CORBA_MarshalInBuffer in(static_cast<const void*>(bytes.data()), bytes.size());
  in.byte_order(false);
  CORBA_TypeCode_var type;
  in >> type;
  if (in.remaining() != 0) throw std::runtime_error("the TypeCode was not read whole");
  return type;
}

/// Writes one copy of the type, read afresh, beside reading it.
Comparison compare_writing(const test::Bytes& bytes) {
  constexpr int kRounds = 11;
  const CORBA_TypeCode_var type = read_from(bytes);
  const auto write = [&type, size = bytes.size()] {
    CORBA_MarshalOutBuffer out(size);
    out << type;
    if (out.length() == 0) throw std::runtime_error("nothing was written");
  };
  return compare(kRounds, timing(1, write), timing(1, [&bytes] { read_from(bytes); }));
}

}  // namespace

Figure writing_look_alike_types() {
  // One round's ratio may differ from the next by a third, so the figure takes many rounds, and
  // copies in several places of the heap.
  constexpr int kCopies = 5;
  const test::Bytes bytes = encoded_type();
  return {median_run(kCopies, [&bytes] { return compare_writing(bytes); })};
}

}  // namespace bench
