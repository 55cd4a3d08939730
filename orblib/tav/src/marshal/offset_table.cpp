#include "orblib/tav/src/marshal/offset_table.h"

#include <cstdint>

#include "orblib/tav/src/containers/dictionary.h"

struct TAVOffsetWrapper {
  long offset;

  bool operator==(const TAVOffsetWrapper&) const = default;
  friend std::uint32_t hash(TAVOffsetWrapper key) { return static_cast<std::uint32_t>(key.offset); }
};

/// An object is known by its address.
using TAVObjectWrapper = void*;

struct TAVOffsetTable::Pairs {
  TAVDictionary<TAVOffsetWrapper, void*> offsets;
  TAVDictionary<TAVObjectWrapper, long> objects;
};

TAVOffsetTable::TAVOffsetTable() = default;

TAVOffsetTable::~TAVOffsetTable() { cleanup(_cleanup); }

void TAVOffsetTable::add(long offset, void* object) {
  if (!_pairs) _pairs = std::make_unique<Pairs>();
  _pairs->offsets.add({offset}, object);
  _pairs->objects.add(object, offset);
  _next_offset = offset + 1;
}

void* TAVOffsetTable::object_at(long offset) const {
  if (!_pairs) tav::raise_missing_key();
  return _pairs->offsets.atKey({offset});
}

long TAVOffsetTable::offset_of(void* object) const {
  if (!_pairs) tav::raise_missing_key();
  return _pairs->objects.atKey(object);
}

void TAVOffsetTable::cleanup(Cleanup function) const {
  if (!_pairs || !function) return;
  for (const auto& pair : _pairs->offsets) function(pair.value);
}

void TAVOffsetTable::forget_pairs() {
  cleanup(_cleanup);
  _pairs.reset();
}
