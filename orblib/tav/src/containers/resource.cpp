#include "orblib/tav/src/containers/resource.h"

TAVResource::~TAVResource() = default;

std::uint32_t TAVResource::_unref() {
  const std::uint32_t left = --_references;
  if (left == 0) delete this;
  return left;
}
