/*
 * Defines the one counter that default-constructed ids share across the process.
 */
#include "orblib/tav/src/containers/unique_id.h"

std::uint32_t TAVUniqueId::_globalId = 0;
