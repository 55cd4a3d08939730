// CDR and GIOP 1.0 written out by hand, in either byte order. Nothing of the runtime is used, so
// a mistake in the runtime cannot cancel itself out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/bytes.h"

namespace wire {

using test::Bytes;

enum class Order : std::uint8_t { big = 0, little = 1 };
inline constexpr Order kBothOrders[] = {Order::big, Order::little};

enum Kind : std::uint8_t {
  kRequest,
  kReply,
  kCancelRequest,
  kLocateRequest,
  kLocateReply,
  kCloseConnection,
  kMessageError,
};
enum ReplyStatus : std::uint32_t { kNoException, kUserException, kSystemException, kForward };
enum LocateStatus : std::uint32_t { kUnknownObject, kObjectHere, kObjectForward };

inline constexpr std::size_t kHeaderSize = 12;

/// An object reference with one IIOP 1.0 profile.
struct Reference {
  std::string type_id;
  std::string host;
  std::uint16_t port = 0;
  Bytes key;
};

/// Builds CDR. Alignment counts from the first byte; padding is blanks, as the runtime writes it.
class Writer {
 public:
  explicit Writer(Order order) : _order(order) {}

  Writer& raw(const Bytes& bytes);
  Writer& u8(std::uint8_t value) { return number(value, sizeof value); }
  Writer& u16(std::uint16_t value) { return number(value, sizeof value); }
  Writer& u32(std::uint32_t value) { return number(value, sizeof value); }
  Writer& u64(std::uint64_t value) { return number(value, sizeof value); }
  Writer& f32(float value);
  Writer& f64(double value);
  Writer& string(std::string_view text);
  Writer& octets(const Bytes& bytes);
  Writer& reference(const Reference& target);

  const Bytes& bytes() const { return _bytes; }

  /// The bytes as a GIOP message, with the size field filled in.
  Bytes message() const;

 private:
  Writer& number(std::uint64_t value, std::size_t width);

  Order _order;
  Bytes _bytes;
};

/// Takes CDR apart. Throws std::out_of_range at the end of the bytes.
class Reader {
 public:
  Reader(Order order, Bytes bytes) : _order(order), _bytes(std::move(bytes)) {}

  /// A reader placed after the byte-order octet of an encapsulation.
  static Reader encapsulation(Bytes bytes);

  Bytes raw(std::size_t count);
  std::uint8_t u8() { return static_cast<std::uint8_t>(number(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(number(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
  std::uint64_t u64() { return number(8); }
  float f32();
  double f64();
  std::string string();
  Bytes octets() { return raw(u32()); }

  /// An IOR, of which the first IIOP profile is kept.
  Reference reference();

  std::size_t left() const { return _bytes.size() - _position; }

 private:
  std::uint64_t number(std::size_t width);

  Order _order;
  Bytes _bytes;
  std::size_t _position = 0;
};

/// A whole message with its headers decoded. Fields that its kind lacks stay empty.
struct Message {
  explicit Message(Bytes whole);

  Bytes bytes;
  Order order;
  std::uint8_t kind;
  std::vector<std::pair<std::uint32_t, Bytes>> contexts;
  std::uint32_t id = 0;
  bool response_expected = false;
  Bytes key;
  std::string operation;
  Bytes principal;
  std::uint32_t status = 0;

  /// Placed at the arguments, results, exception or forward reference.
  Reader body;
};

/// The number of bytes that follow the given 12-byte header.
std::uint32_t announced_size(const Bytes& header);

// Each of these begins a message. Append its body, then send it or take its `message()`:
//   peer.send(wire::reply(order, request.id).u32(42));
Writer header(Order order, std::uint8_t kind, std::uint32_t size = 0);
Writer request(Order order, std::uint32_t id, const Bytes& key, std::string_view operation,
               bool response_expected = true, const Bytes& principal = {});
Writer reply(Order order, std::uint32_t id, std::uint32_t status = kNoException);
Writer cancel_request(Order order, std::uint32_t id);
Writer locate_request(Order order, std::uint32_t id, const Bytes& key);
Writer locate_reply(Order order, std::uint32_t id, std::uint32_t status);

/// A reply that raises the standard exception `name`, such as "TRANSIENT".
Writer system_exception(Order order, std::uint32_t id, std::string_view name,
                        std::uint32_t minor = 0, std::uint32_t completed = 1);

/// A writer that holds the byte-order octet of an encapsulation.
Writer encapsulation(Order order);

// Object keys in the runtime's own format.
Bytes persistent_key(Order order, std::string_view repository_id, std::string_view name);
Bytes transient_key(Order order, std::string_view repository_id, std::uint32_t servant,
                    std::uint32_t created);
Bytes short_key(Order order, std::uint32_t servant);

/// The "IOR:" string of a reference, and back.
std::string to_ior_string(const Reference& target, Order order = Order::big);
Reference from_ior_string(std::string_view text);

}  // namespace wire
