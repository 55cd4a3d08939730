// Types for the tests of TypeCodes and Anys, built through the runtime and written out by hand.
#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "orblib/corba.h"
#include "tests/support/giop_wire.h"

namespace samples {

using namespace CORBA;
using test::Bytes;
using wire::Order;
using wire::Writer;
using Type = TypeCode_var;

inline constexpr Order kHostOrder = ByteOrder ? Order::little : Order::big;
inline constexpr ULong kIndirection = 0xFFFFFFFF;

/// ORB_init with these words, without the agents.
inline ORB* start_orb(std::vector<std::string> words = {}) {
  words.insert(words.begin(), {"test", "-ORBagent", "0"});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  int argc = static_cast<int>(argv.size());
  return ORB_init(argc, argv.data());
}

/// Types are freed only once there is an ORB.
class WithOrb : public testing::Test {
 protected:
  WithOrb() { start_orb({"-ORBbackdii", "0", "-ORBtcindirection", "1"}); }
};

inline Type shared(TypeCode* type) { return TypeCode::_duplicate(type); }

inline Type alias(const char* name, TypeCode* type) {
  return new TypeCode("IDL:A:1.0", name, type, false);
}
inline Type sequence(TypeCode* element, ULong bound = 0) {
  return new TypeCode(tk_sequence, bound, element, false);
}
inline Type array(TypeCode* element, ULong length) {
  return new TypeCode(tk_array, length, element, false);
}
inline Type interface(const char* id) { return new TypeCode(id, "I", false); }
inline Type placeholder(ULong offset) { return new TypeCode(ULong{0}, offset, false); }

inline StructMemberSeq members_of(std::initializer_list<idl::MemberType> members) {
  StructMemberSeq list;
  for (const auto& member : members)
    list.append(StructMember{member.name, shared(member.type), {}});
  return list;
}

inline Type structure(std::initializer_list<idl::MemberType> members,
                      const char* id = "IDL:S:1.0") {
  return new TypeCode(tk_struct, id, "S", members_of(members), false);
}

inline Type exception(std::initializer_list<idl::MemberType> members,
                      const char* id = "IDL:E:1.0") {
  return new TypeCode(tk_except, id, "E", members_of(members), false);
}

/// struct S { sequence<S> kids; }
inline Type tree() { return structure({{"kids", placeholder(1)}}); }

inline Type colour() {
  EnumMemberSeq names;
  for (const char* name : {"red", "green"}) names.append(name);
  return new TypeCode("IDL:C:1.0", "C", names, false);
}

template <class T>
Any any_of(const T& value) {
  Any any;
  any <<= value;
  return any;
}

inline Any default_label() { return any_of(Any::from_octet(0)); }

inline Type union_of(TypeCode* discriminator, std::vector<std::pair<Any, TypeCode*>> cases) {
  UnionMemberSeq list;
  for (const auto& [label, type] : cases) list.append(UnionMember{"m", label, shared(type), {}});
  return new TypeCode("IDL:U:1.0", "U", discriminator, list, false);
}

template <class T>
Bytes encoded(const T& value) {
  MarshalOutBuffer out;
  out << value;
  return test::bytes_of(out.buffer(), out.length());
}

/// Expects the value to take all the bytes.
template <class T>
T decoded(const Bytes& bytes, Order order = kHostOrder) {
  MarshalInBuffer in(bytes.data(), bytes.size());
  in.byte_order(order == Order::little);
  T value;
  in >> value;
  EXPECT_EQ(in.remaining(), 0u);
  return value;
}

/// What a value prints on standard output.
template <class T>
std::string printed(const T& value) {
  testing::internal::CaptureStdout();
  std::cout << value << std::flush;
  return testing::internal::GetCapturedStdout();
}

/// Appends something, such as a TypeCode, to hand-written CDR.
using Part = std::function<void(Writer&)>;

inline Bytes written(const Part& part, Order order = kHostOrder) {
  Writer out(order);
  part(out);
  return out.bytes();
}

inline Part kind(ULong number) {
  return [=](Writer& out) { out.u32(number); };
}

inline Part back(Long offset) {
  return [=](Writer& out) { out.u32(kIndirection).u32(offset); };
}

/// A kind with the encapsulation of its parameters.
inline Part encapsulated(TCKind number, const Part& parameters, Order order = kHostOrder) {
  Writer inner = wire::encapsulation(order);
  parameters(inner);
  return [number, bytes = inner.bytes()](Writer& out) { out.u32(number).octets(bytes); };
}

/// With an empty id and name, which take the first 17 bytes of the encapsulation.
inline Part nameless(TCKind number, const Part& rest) {
  return encapsulated(number, [&](Writer& out) { rest(out.string("").string("")); });
}

/// The element lies 12 bytes after the kind.
inline Part list_of(const Part& element, TCKind number = tk_sequence, ULong length = 0) {
  return encapsulated(number, [&](Writer& out) {
    element(out);
    out.u32(length);
  });
}

/// The first member lies 40 bytes after the kind.
inline Part record_of(const std::vector<Part>& members, TCKind number = tk_struct) {
  return nameless(number, [&](Writer& out) {
    out.u32(members.size());
    for (const Part& member : members) member(out.string(""));
  });
}

}  // namespace samples
