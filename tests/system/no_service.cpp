// Loaded into a program, it takes the location service away.

#include "orblib/tav/src/core/resolver.h"

namespace {

struct NoService : TAVResolver {
  NoService() : TAVResolver("LocationService") {}
  CORBA_Object* resolve(CORBA_ORB*) override { return nullptr; }
} no_service;

}  // namespace
