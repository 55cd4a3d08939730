#pragma once

#include <memory>

/// The objects that a stream has met, by offset and the other way round, so that a later
/// occurrence can refer back. It owns none of them, and allocates nothing until the first is added.
class TAVOffsetTable {
 public:
  using Cleanup = void (*)(void* object);

  TAVOffsetTable();
  /// Gives every object to the clean-up callback.
  ~TAVOffsetTable();

  /// An offset or an object that is already recorded raises CORBA_BAD_PARAM.
  void add(long offset, void* object);

  /// What is not recorded raises CORBA_OBJECT_NOT_EXIST.
  void* object_at(long offset) const;
  long offset_of(void* object) const;

  /// One more than the offset added last; 0 when the table is empty.
  long next_offset() const { return _next_offset; }

  /// Calls `function` once with each object.
  void cleanup(Cleanup function) const;

  /// Gives every object to the clean-up callback, which stays set, and forgets them.
  void clear() {
    // Every buffer is cleared for each message, and few have ever held a table.
    if (_pairs) forget_pairs();
    _next_offset = 0;
  }

  Cleanup callback() const { return _cleanup; }
  void callback(Cleanup function) { _cleanup = function; }

 private:
  struct Pairs;

  void forget_pairs();

  std::unique_ptr<Pairs> _pairs;
  long _next_offset = 0;
  Cleanup _cleanup = nullptr;
};
