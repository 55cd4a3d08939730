#pragma once

#include <gmock/gmock.h>

#include <memory>
#include <sstream>
#include <string>

#include "orblib/base/src/collections/dictionary.h"
#include "orblib/base/src/collections/ordered_collection.h"
#include "orblib/base/src/net/address.h"
#include "orblib/base/src/object/strings.h"
#include "orblib/base/src/streams/ipc_stream.h"
#include "tests/support/bytes.h"

namespace test {

using Object = std::unique_ptr<KSTransObject>;

// How the first object of each class begins in the binary encoding, and the null reference.
inline const Bytes kNull = hex("':' 000000 00000004 '::' 0000");
inline const Bytes kKSString = hex("':' 000000 0000000c 'KSString' 00000000");
inline const Bytes kTAVString = hex("':' 000000 0000000c 'TAVString' 000000");
inline const Bytes kAddr = hex("':' 000000 00000008 'DSAddr' 0000");
inline const Bytes kAssoc = hex("':' 000000 00000008 'DSAssoc' 00");
inline const Bytes kSet = hex("':' 000000 00000008 'DSSet' 000000");
inline const Bytes kDictionary = hex("':' 000000 00000010 'DSDictionary' 00000000");
inline const Bytes kOrdered = hex("':' 000000 00000010 'DSOrderedCltn' 000000");

inline Bytes word(std::size_t n) {
  return {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)};
}
inline Bytes class_number(std::size_t n) { return hex("'#' 000000") + word(n); }
inline Bytes back_reference(std::size_t n) { return hex("'@' 000000") + word(n); }
inline Bytes frame(const Bytes& body) { return word(body.size() + 4) + body; }

/// A binary stream that reads the given bytes and keeps what is written to it.
class Memory : public KSipcstream {
 public:
  explicit Memory(const Bytes& input = {}) : _bytes(0, static_cast<int>(input.size())) {
    std::copy(input.begin(), input.end(), _bytes.read_space().begin());
    _bytes.received(input.size());
    buffer(&_bytes);
  }

  Bytes written() { return bytes_of(_bytes.written().data(), _bytes.written().size()); }
  std::size_t left() const { return _bytes.unread().size(); }

 private:
  KSipcbuf _bytes;
};

inline Bytes encoded(const KSTransObject& object) {
  Memory out;
  out << &object;
  return out.written();
}

inline bool equal(const Object& read, const KSObject& expected) {
  const auto* object = base::object_cast<KSObject>(read.get());
  return object && expected.isEqual(*object);
}

/// The texts of a collection of `TAVString`, in the order of its walk.
inline std::string texts(const DSCollection& collection) {
  std::string all;
  for (DSResource& element : collection) all += dynamic_cast<TAVString&>(element).c_str();
  return all;
}

template <class Action>
std::string standard_output_of(Action action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

template <class Action>
std::string standard_error_of(Action action) {
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}

/// A record like the agent protocol's: a version tag and an address by value, then a payload.
class Tagged : public DSResource {
 public:
  static const KSTypeInfo* desc() { return base::describe<Tagged, DSResource>("Tagged"); }
  static KSTransObject* readFrom(KSistream& in) { return new Tagged(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  explicit Tagged(KSistream& in) : DSResource(in), tag(in), address(in) {
    if (tag != KSString("v1")) in.tolerate_rest_of_object();
    payload = in.read_counted_or_null<DSResource>();
  }

  KSString tag;
  DSAddr address;
  base::Ref<DSResource> payload;
};

inline const KSTypeInfo& kTaggedIsRegistered = *Tagged::desc();

/// A `Tagged` up to its payload. It and its members take three object numbers.
inline Bytes tagged(const std::string& version) {
  return hex("':' 000000 00000008 'Tagged' 0000  00000002 00000004 '" + version +
             "' 0000  7f000001 00000050");
}

}  // namespace test
