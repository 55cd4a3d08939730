#pragma once

#include <cstdint>

/// The key of the ORB's id-keyed tables: a request id, a profile tag, a descriptor or an address.
/// It is as wide as a pointer; an id that travels is its low 32 bits.
class TAVUniqueId {
 public:
  /// The next value of the process-wide counter, which starts at 0 and wraps at 32 bits.
  TAVUniqueId() : _id(_globalId++) {}
  TAVUniqueId(std::uintptr_t id) : _id(id) {}
  template <class T>
  explicit TAVUniqueId(T* address) : _id(reinterpret_cast<std::uintptr_t>(address)) {}

  std::uintptr_t id() const { return _id; }
  void id(std::uintptr_t id) { _id = id; }

  bool operator==(const TAVUniqueId&) const = default;
  friend std::uint32_t hash(const TAVUniqueId& key) { return static_cast<std::uint32_t>(key._id); }

 private:
  static std::uint32_t _globalId;

  std::uintptr_t _id;
};
