#include "orblib/base/src/streams/ipc_stream.h"

#include <algorithm>
#include <cstdint>

#include "orblib/base/src/streams/big_endian.h"

namespace {

constexpr std::size_t kUnit = 4;

constexpr std::size_t padded(std::size_t size) { return (size + kUnit - 1) / kUnit * kUnit; }

/// A character or a short lies at the start of a whole unit.
template <class T>
constexpr std::size_t kItemSize = padded(sizeof(base::Stored<T>));

std::string_view before_terminator(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\0'));
}

}  // namespace

const char* const KSipcstream::_class_name = "KSipcstream";

int KSipcstream::isKindOf(const char* name) const {
  return name == _class_name || KSistream::isKindOf(name) || KSostream::isKindOf(name);
}

void KSipcstream::clearClassTables() {
  clearInClassTbl();
  clearOutClassTbl();
}

void KSipcstream::clearObjectTables() {
  clearInObjTbl();
  clearOutObjTbl();
}

std::optional<std::string_view> KSipcstream::take(std::size_t count) {
  if (count == 0) return std::string_view();
  if (const char* start = _buffer ? _buffer->take(count) : nullptr) {
    return std::string_view(start, count);
  }
  fail();
  return std::nullopt;
}

std::optional<std::string_view> KSipcstream::take_string() {
  const auto size = take(kUnit);
  return size ? take(base::load_big_endian<std::uint32_t>(size->data())) : std::nullopt;
}

void KSipcstream::read_scalars(base::ScalarTarget values, unsigned int count) {
  const auto load_all = [&]<class T>(T* first) {
    const auto bytes = take(count * kItemSize<T>);
    for (std::size_t i = 0; bytes && i < count; ++i) {
      first[i] = base::load_big_endian<T>(bytes->data() + i * kItemSize<T>);
    }
  };
  std::visit(load_all, values);
}

void KSipcstream::read_raw(char* bytes, unsigned int count) {
  if (const auto item = take(padded(count))) std::copy_n(item->data(), count, bytes);
}

int KSipcstream::get() {
  const auto item = take(kUnit);
  return item ? static_cast<signed char>(item->front()) : -1;
}

std::string KSipcstream::read_bytes(unsigned int count) {
  return std::string(take(padded(count)).value_or("").substr(0, count));
}

bool KSipcstream::read_text(std::string& text, std::size_t size) {
  const auto item = take_string();
  const std::string_view whole = before_terminator(item.value_or(""));
  text = whole.substr(0, size == 0 ? 0 : size - 1);
  if (text.size() < whole.size()) fail();
  return item && text.size() == whole.size();
}

KSistream& KSipcstream::getCString(char* buffer, unsigned int size) {
  const std::string_view item = take_string().value_or("");
  if (size == 0) return *this;
  const std::string_view text = before_terminator(item);
  if (text.size() >= size) fail();
  const std::size_t filled = std::min<std::size_t>(std::max(item.size(), text.size() + 1), size);
  std::fill(buffer + text.copy(buffer, size - 1), buffer + filled, '\0');
  return *this;
}

KSistream& KSipcstream::operator>>(char*& text) {
  if (const auto item = take_string()) {
    text = copy_to_new_array(std::string(before_terminator(*item)));
  }
  return *this;
}

KSostream& KSipcstream::write_scalars(base::ScalarSource values, unsigned int count) {
  const auto store_all = [&]<class T>(const T* first) {
    char* place = claim(count * kItemSize<T>);
    for (std::size_t i = 0; place && i < count; ++i) {
      base::store_big_endian(place + i * kItemSize<T>, first[i]);
    }
  };
  std::visit(store_all, values);
  return *this;
}

KSostream& KSipcstream::write_raw(const char* bytes, unsigned int count) {
  if (char* place = claim(padded(count))) std::copy_n(bytes, count, place);
  return *this;
}

KSostream& KSipcstream::putCString(const char* text) {
  const std::string_view characters = text ? text : "";
  const std::size_t size = padded(characters.size() + 1);
  if (char* place = claim(kUnit + size)) {
    base::store_big_endian(place, static_cast<std::uint32_t>(size));
    characters.copy(place + kUnit, characters.size());
  }
  return *this;
}
