/*
 * Defines the virtual destructor through which `_unref` destroys the whole derived object.
 */
#include "orblib/tav/src/containers/resource.h"

TAVResource::~TAVResource() = default;
