#include "tests/support/giop_wire.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace wire {
namespace {

constexpr std::size_t kOrderOffset = 6;
constexpr std::size_t kKindOffset = 7;
constexpr std::size_t kSizeOffset = 8;
constexpr std::uint32_t kIiopTag = 0;
constexpr std::string_view kIorPrefix = "IOR:";

Order order_of(std::uint8_t octet) { return octet == 0 ? Order::big : Order::little; }

int shift_of(Order order, std::size_t index, std::size_t width) {
  return static_cast<int>(8 * (order == Order::little ? index : width - 1 - index));
}

Writer object_key(Order order, std::uint32_t type) {
  return encapsulation(order).raw(test::bytes_of("KWF")).u32(type);
}

}  // namespace

Writer& Writer::raw(const Bytes& bytes) {
  _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

Writer& Writer::number(std::uint64_t value, std::size_t width) {
  while (_bytes.size() % width != 0) _bytes.push_back(' ');
  for (std::size_t i = 0; i < width; ++i) {
    _bytes.push_back(static_cast<std::uint8_t>(value >> shift_of(_order, i, width)));
  }
  return *this;
}

Writer& Writer::f32(float value) { return u32(std::bit_cast<std::uint32_t>(value)); }
Writer& Writer::f64(double value) { return u64(std::bit_cast<std::uint64_t>(value)); }

Writer& Writer::string(std::string_view text) {
  return u32(static_cast<std::uint32_t>(text.size() + 1)).raw(test::bytes_of(text)).u8(0);
}

Writer& Writer::octets(const Bytes& bytes) {
  return u32(static_cast<std::uint32_t>(bytes.size())).raw(bytes);
}

Writer& Writer::reference(const Reference& target) {
  Writer profile = encapsulation(_order);
  profile.u8(1).u8(0).string(target.host).u16(target.port).octets(target.key);
  return string(target.type_id).u32(1).u32(kIiopTag).octets(profile.bytes());
}

Bytes Writer::message() const {
  const auto size = static_cast<std::uint32_t>(_bytes.size() - kHeaderSize);
  Bytes whole = _bytes;
  std::copy_n(Writer(_order).u32(size).bytes().begin(), sizeof size, whole.begin() + kSizeOffset);
  return whole;
}

Reader Reader::encapsulation(Bytes bytes) {
  const Order order = order_of(bytes.at(0));
  Reader reader(order, std::move(bytes));
  reader.u8();
  return reader;
}

Bytes Reader::raw(std::size_t count) {
  if (count > left()) throw std::out_of_range("the CDR data ends too early");
  _position += count;
  return test::bytes_of(_bytes.data() + _position - count, count);
}

std::uint64_t Reader::number(std::size_t width) {
  raw((width - _position % width) % width);
  const Bytes bytes = raw(width);
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value |= std::uint64_t{bytes[i]} << shift_of(_order, i, width);
  }
  return value;
}

float Reader::f32() { return std::bit_cast<float>(u32()); }
double Reader::f64() { return std::bit_cast<double>(u64()); }

std::string Reader::string() {
  const Bytes text = octets();
  if (text.empty() || text.back() != '\0') throw std::out_of_range("a string lacks its NUL");
  return {text.begin(), text.end() - 1};
}

Reference Reader::reference() {
  Reference target;
  target.type_id = string();
  bool found = false;
  for (std::uint32_t count = u32(); count > 0; --count) {
    const std::uint32_t tag = u32();
    Bytes data = octets();
    if (tag != kIiopTag || std::exchange(found, true)) continue;
    Reader profile = encapsulation(std::move(data));
    profile.raw(2);  // The version.
    target.host = profile.string();
    target.port = profile.u16();
    target.key = profile.octets();
  }
  return target;
}

Message::Message(Bytes whole)
    : bytes(std::move(whole)),
      order(order_of(bytes.at(kOrderOffset))),
      kind(bytes.at(kKindOffset)),
      body(order, bytes) {
  body.raw(kHeaderSize);
  if (kind == kRequest || kind == kReply) {
    for (std::uint32_t count = body.u32(); count > 0; --count) {
      const std::uint32_t context_id = body.u32();
      contexts.emplace_back(context_id, body.octets());
    }
  }
  if (kind <= kLocateReply) id = body.u32();
  if (kind == kReply || kind == kLocateReply) status = body.u32();
  if (kind == kLocateRequest) key = body.octets();
  if (kind == kRequest) {
    response_expected = body.u8() != 0;
    key = body.octets();
    operation = body.string();
    principal = body.octets();
  }
}

std::uint32_t announced_size(const Bytes& header) {
  Reader in(order_of(header.at(kOrderOffset)), header);
  in.raw(kSizeOffset);
  return in.u32();
}

Writer header(Order order, std::uint8_t kind, std::uint32_t size) {
  return Writer(order)
      .raw(test::bytes_of("GIOP"))
      .u8(1)
      .u8(0)
      .u8(order == Order::little)
      .u8(kind)
      .u32(size);
}

Writer request(Order order, std::uint32_t id, const Bytes& key, std::string_view operation,
               bool response_expected, const Bytes& principal) {
  Writer out = header(order, kRequest);
  return out.u32(0).u32(id).u8(response_expected).octets(key).string(operation).octets(principal);
}

Writer reply(Order order, std::uint32_t id, std::uint32_t status) {
  return header(order, kReply).u32(0).u32(id).u32(status);
}

Writer cancel_request(Order order, std::uint32_t id) {
  return header(order, kCancelRequest).u32(id);
}

Writer locate_request(Order order, std::uint32_t id, const Bytes& key) {
  return header(order, kLocateRequest).u32(id).octets(key);
}

Writer locate_reply(Order order, std::uint32_t id, std::uint32_t status) {
  return header(order, kLocateReply).u32(id).u32(status);
}

Writer system_exception(Order order, std::uint32_t id, std::string_view name, std::uint32_t minor,
                        std::uint32_t completed) {
  const std::string repository_id = "IDL:omg.org/CORBA/" + std::string(name) + ":1.0";
  return reply(order, id, kSystemException).string(repository_id).u32(minor).u32(completed);
}

Writer encapsulation(Order order) { return Writer(order).u8(order == Order::little); }

Bytes persistent_key(Order order, std::string_view repository_id, std::string_view name) {
  return object_key(order, 0).string(repository_id).string(name).bytes();
}

Bytes transient_key(Order order, std::string_view repository_id, std::uint32_t servant,
                    std::uint32_t created) {
  return object_key(order, 1).string(repository_id).u32(servant).u32(created).bytes();
}

Bytes short_key(Order order, std::uint32_t servant) {
  return object_key(order, 3).u32(servant).bytes();
}

std::string to_ior_string(const Reference& target, Order order) {
  std::string digits = test::to_hex(encapsulation(order).reference(target).bytes());
  std::erase(digits, ' ');
  return std::string(kIorPrefix) + digits;
}

Reference from_ior_string(std::string_view text) {
  if (!text.starts_with(kIorPrefix)) throw std::invalid_argument("not an IOR string");
  return Reader::encapsulation(test::hex(text.substr(kIorPrefix.size()))).reference();
}

}  // namespace wire
