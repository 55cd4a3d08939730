// The stringified reference: "IOR:" and two hexadecimal digits for each byte of an encapsulation.
#include <charconv>
#include <memory>
#include <string>
#include <string_view>

#include "orblib/CORBA/src/cdr/encapsulation.h"
#include "orblib/tav/src/iop/util.h"

namespace {

constexpr std::string_view kPrefix = "IOR:";
constexpr std::string_view kDigits = "0123456789abcdef";
constexpr int kRadix = 16;

/// Ignores a last digit that has no partner.
CORBA_OctetSequence octets_of(std::string_view digits) {
  CORBA_OctetSequence octets;
  octets.length(static_cast<CORBA::ULong>(digits.size() / 2));
  const char* pair = digits.data();
  for (CORBA::Octet& octet : octets) {
    if (std::from_chars(pair, pair + 2, octet, kRadix).ptr != pair + 2) throw CORBA_INV_OBJREF();
    pair += 2;
  }
  return octets;
}

}  // namespace

char* TAVUtil::to_string(const IOP::IOR& ior) {
  std::string text(kPrefix);
  for (const CORBA::Octet octet : cdr::encapsulate(ior)) {
    text += kDigits[octet / kRadix];
    text += kDigits[octet % kRadix];
  }
  return idl::copy_string(text);
}

IOP::IOR* TAVUtil::to_ior(const char* text) {
  if (!text || !std::string_view(text).starts_with(kPrefix)) throw CORBA_INV_OBJREF();
  const CORBA_OctetSequence octets = octets_of(text + kPrefix.size());
  cdr::EncapsulationReader in(octets);
  auto ior = std::make_unique<IOP::IOR>();
  try {
    in >> *ior;
  } catch (const CORBA_Exception&) {
    throw CORBA_INV_OBJREF();
  }
  return ior.release();
}
