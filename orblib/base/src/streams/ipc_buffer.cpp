#include "orblib/base/src/streams/ipc_buffer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "orblib/base/src/process/assertion.h"

namespace {

/// A frame's length is a signed 32-bit number.
constexpr std::size_t kLargestArea = INT_MAX;

}  // namespace

KSipcbuf::KSipcbuf(int writeSize, int readSize)
    : _read(allocate_or_exit(readSize)), _write(allocate_or_exit(writeSize)) {}

KSipcbuf::KSipcbuf(char* writeStorage, int writeSize, char* readStorage, int readSize, int owns) {
  set_buffer(writeStorage, writeSize, readStorage, readSize, owns);
}

KSipcbuf::~KSipcbuf() = default;

void KSipcbuf::set_buffer(char* writeStorage, int writeSize, char* readStorage, int readSize,
                          int owns) {
  _read = adopt(readStorage, readSize, owns);
  _write = adopt(writeStorage, writeSize, owns);
  reset_read();
  reset_write();
}

KSipcbuf::Area KSipcbuf::adopt(char* storage, int size, bool owns) {
  const std::size_t usable = storage ? std::max(size, 0) : 0;
  return {{storage, usable}, std::unique_ptr<char[]>(owns ? storage : nullptr)};
}

KSipcbuf::Area KSipcbuf::allocate_or_exit(int size) {
  Area area;
  if (size <= 0 || reallocate(area, size, {})) return area;
  std::perror("KSipcbuf::KSipcbuf: new");
  std::cerr << "KSipcbuf::KSipcbuf: Unable to allocate memory (" << size << ")\n";
  std::exit(1);
}

bool KSipcbuf::reallocate(Area& area, std::size_t size, std::span<const char> kept) {
  if (size > kLargestArea || size < kept.size()) return false;
  std::unique_ptr<char[]> storage(new (std::nothrow) char[size]());
  if (!storage) return false;
  std::copy(kept.begin(), kept.end(), storage.get());
  area.bytes = {storage.get(), size};
  area.owner = std::move(storage);
  return true;
}

int KSipcbuf::expand_read(int size) {
  const std::span<const char> kept = unread();
  if (size < 0 || !reallocate(_read, size, kept)) return 0;
  _read_position = 0;
  _read_end = kept.size();
  return 1;
}

int KSipcbuf::expand_write(int need) {
  const std::size_t wanted = std::max(need, 0);
  const std::size_t size = write_size() > wanted ? 2 * write_size() : write_size() + 2 * wanted;
  return reallocate(_write, size, written());
}

int KSipcbuf::overflow(int need) { return expand_write(need) ? 1 : -1; }

int KSipcbuf::underflow() {
  std::cout << "KSipcbuf::underflow: Underflow occured\n";
  return -1;
}

const char* KSipcbuf::take(std::size_t count) {
  if (unread().size() < count && (underflow() < 0 || unread().size() < count)) return nullptr;
  const char* start = unread().data();
  _read_position += count;
  return start;
}

void KSipcbuf::received(std::size_t count) {
  TAV_ASSERT(count <= read_space().size());
  _read_end += count;
}

char* KSipcbuf::claim(std::size_t count) {
  const auto fits = [&] { return count <= write_size() - _write_position; };
  if (!fits() && (count > kLargestArea || overflow(static_cast<int>(count)) < 0 || !fits())) {
    return nullptr;
  }
  // The area is reused, and padding must not show what an earlier frame held.
  char* start = _write.bytes.data() + _write_position;
  std::fill_n(start, count, '\0');
  _write_position += count;
  return start;
}
