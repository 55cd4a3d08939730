#include "orblib/tav/src/locator/location.h"

#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/core/orb_factory.h"

namespace {

/// Gives the adapters and the bind chain, which lie a layer below, their locators.
const struct Installer {
  Installer() {
    tav::Locator::factory = [](TAVAdapter* adapter) -> tav::Locator* {
      return new TAVLocation(adapter);
    };
  }
} installer;

}  // namespace

TAVLocation::TAVLocation(TAVAdapter* adapter)
    : _adapter(adapter), _oad_retry(TAVORBFactory::back_compat) {}

unsigned char TAVLocation::agent_lookup() {
  if (!_orb) _orb = TAVORBFactory::orb_for(IOP::TAG_INTERNET_IOP);
  return _orb ? _orb->agent_lookup() : 0;
}
