#pragma once

#include <cstdint>

/// Base of the ORB's objects that several holders share. An object starts with one reference, its
/// creator's, and destroys itself when the last is released.
class TAVResource {
 public:
  TAVResource() = default;
  /// A count belongs to an object, not to its value: a copy starts with one reference of its own.
  TAVResource(const TAVResource&) {}
  TAVResource& operator=(const TAVResource&) { return *this; }
  virtual ~TAVResource();

  void _ref() { ++_references; }
  /// Gives back one reference and answers how many are left; at 0 the object is gone.
  std::uint32_t _unref() {
    const std::uint32_t left = --_references;
    if (left == 0) delete this;
    return left;
  }
  std::uint32_t _ref_count() const { return _references; }

  /// `_unref` that accepts null.
  static void _release(TAVResource* resource) {
    if (resource) resource->_unref();
  }

 protected:
  /// Overwrites the count; 0 does not destroy the object.
  void _set_ref_count(std::uint32_t references) { _references = references; }

 private:
  std::uint32_t _references = 1;
};
