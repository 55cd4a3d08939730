// Data types of every kind that the templates carry, and short ways to and from their bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "orblib/CORBA/src/basic/string_sequence.h"
#include "orblib/CORBA/src/cdr/encapsulation.h"
#include "orblib/CORBA/src/exceptions/user_exception.h"
#include "tests/support/bytes.h"

namespace sample {

using test::hex;
using test::operator+;

enum Colour : CORBA::ULong { RED, GREEN };
constexpr Colour last_enumerator(Colour) { return GREEN; }

/// Counted as an object reference is. It travels as its number.
struct Reference {
  static Reference* _duplicate(Reference* reference) {
    if (reference) ++reference->count;
    return reference;
  }
  void _release() {
    if (--count == 0) delete this;
  }

  friend TAVostream& operator<<(TAVostream& out, const Reference* reference) {
    return out << (reference ? reference->number : 0);
  }
  friend TAVistream& operator>>(TAVistream& in, Reference*& reference) {
    CORBA::Long number = 0;
    in >> number;
    reference = number != 0 ? new Reference{number} : nullptr;
    return in;
  }

  CORBA::Long number;
  int count = 1;
};
using Reference_var = idl::Holder<Reference>;

class ReferenceSeq : public idl::Sequence<ReferenceSeq, Reference*> {
 public:
  using Sequence::Sequence;
};

class LongSeq : public idl::Sequence<LongSeq, CORBA::Long> {
 public:
  using Sequence::Sequence;
};

struct Item {
  CORBA_String_var name;
  Colour colour{};
  Reference_var owner;
  LongSeq sizes;
  using _fields = idl::Fields<&Item::name, &Item::colour, &Item::owner, &Item::sizes>;
};
using Item_var = idl::Holder<Item>;

class ItemSeq : public idl::Sequence<ItemSeq, Item> {
 public:
  using Sequence::Sequence;
};

constexpr CORBA::Boolean kBigEndian = 0;
constexpr CORBA::Boolean kLittleEndian = 1;

/// A decoder over storage of exactly the size of `bytes`, so that the sanitizer sees every overrun.
class Input : public CORBA_MarshalInBuffer {
 public:
  explicit Input(const test::Bytes& bytes, CORBA::Boolean order = kBigEndian)
      : CORBA_MarshalInBuffer(new char[bytes.size()], bytes.size(), true, order) {
    std::copy(bytes.begin(), bytes.end(), buffer());
  }
  explicit Input(const char* notation) : Input(test::hex(notation)) {}
};

inline test::Bytes bytes_of(const CORBA_MarshalOutBuffer& out) {
  return test::bytes_of(out.buffer(), out.length());
}

template <class... Values>
test::Bytes cdr_of(const Values&... values) {
  CORBA_MarshalOutBuffer out(1, true);
  (out << ... << values);
  return bytes_of(out);
}

template <class... Values>
std::string text_of(const Values&... values) {
  std::ostringstream text;
  TAVostream out(text);
  (out << ... << values);
  return text.str();
}

template <class T>
T from_text(const std::string& text) {
  std::istringstream in(text);
  T value{};
  tav::read_text(in, value);
  return value;
}

template <class Action>
std::string standard_error_of(Action action) {
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}

template <class T>
std::string printed(const T& value) {
  return standard_error_of([&] { std::cerr << value; });
}

inline CORBA_StringSequence strings(std::initializer_list<const char*> texts) {
  CORBA_StringSequence sequence;
  for (const char* text : texts) sequence.append(text);
  return sequence;
}

inline CORBA_OctetSequence octets(const char* notation) {
  const test::Bytes bytes = test::hex(notation);
  return CORBA_OctetSequence::copy_of(bytes.data(), bytes.size());
}

using Texts = std::vector<std::string>;

inline Texts texts_of(const CORBA_StringSequence& sequence) {
  Texts texts;
  for (const char* text : sequence) texts.push_back(text ? text : "<null>");
  return texts;
}

template <class Sequence>
auto elements_of(const Sequence& sequence) {
  return std::vector(sequence.begin(), sequence.end());
}

}  // namespace sample
