#include "tests/support/probe/probe.h"

#include <cstring>
#include <stdexcept>

namespace probe {

using CORBA::Long;
using CORBA::ULong;
using Octets = CORBA_OctetSequence;

const Refused::Description Refused::_description =
    describe("probe::Refused", "IDL:probe/Refused:1.0");
const CORBA_TypeInfo Named::_class_info = _describe("probe::Named", "IDL:probe/Named:1.0");
const CORBA_TypeInfo Counter::_class_info = _describe("probe::Counter", "IDL:probe/Counter:1.0");
const CORBA_TypeInfo Mirror::_class_info = _describe("probe::Mirror", "IDL:probe/Mirror:1.0");
const CORBA_TypeInfo Probe::_class_info = _describe("probe::Probe", kRepositoryId);

char* Named::whoami() { return idl::invoke<char*>(*this, "whoami"); }
Long Counter::total() { return idl::invoke<Long>(*this, "_get_total"); }
void Counter::total(Long value) { idl::invoke(*this, "_set_total", value); }
Long Counter::add(Long amount) { return idl::invoke<Long>(*this, "add", amount); }
void Counter::bump() { idl::send_oneway(*this, "bump"); }
Octets* Mirror::echo(const Octets& octets) { return idl::invoke<Octets*>(*this, "echo", octets); }
char* Mirror::exchange(const char* given, char*& kept, ULong& size) {
  return idl::invoke<char*>(*this, "exchange", given, idl::inout(kept), idl::out(size));
}
Octets* Probe::fail(Failure how) { return idl::invoke<Octets*>(*this, "fail", how); }
char* Probe::relay(Named* other) { return idl::invoke<char*>(*this, "relay", other); }
void Probe::ping() { idl::invoke(*this, "ping"); }
void Probe::stop() { idl::invoke(*this, "stop"); }

namespace {

const CORBA_MethodDescription kNamed[] = {{"whoami", idl::serve<&Named::whoami>}};
const CORBA_MethodDescription kCounter[] = {
    {"_get_total", idl::serve<idl::getter(&Counter::total)>},
    {"_set_total", idl::serve<idl::setter(&Counter::total)>},
    {"add", idl::serve<&Counter::add>},
    {"bump", idl::serve<&Counter::bump>},
};
const CORBA_MethodDescription kMirror[] = {
    {"echo", idl::serve<&Mirror::echo>},
    {"exchange", idl::serve<&Mirror::exchange, idl::kIn, idl::kInOut, idl::kOut>},
};
const CORBA_MethodDescription kProbe[] = {
    {"fail", idl::serve<&Probe::fail>},
    {"relay", idl::serve<&Probe::relay>},
    {"ping", idl::serve<&Probe::ping>},
    {"stop", idl::serve<&Probe::stop>},
};

const CORBA_TypeInfo kSkeletons[] = {
    {"probe::Named", std::size(kNamed), kNamed},
    {"probe::Counter", std::size(kCounter), kCounter},
    {"probe::Mirror", std::size(kMirror), kMirror},
    {"probe::Probe", std::size(kProbe), kProbe},
};

/// The initial reference "Current": the servant that is asked for it.
struct CurrentServant : TAVResolver {
  CurrentServant() : TAVResolver("Current") {}
  CORBA_Object* resolve(CORBA_ORB*) override {
    return CORBA_Object::_duplicate(TAVGlobalTable::instance()->current_implementation);
  }
} current_servant;

}  // namespace

char* Servant::whoami() {
  std::string answer = std::string(_object_name() ? _object_name() : "") + "/";
  if (const CORBA_OctetSequence_var principal = _principal(); principal.get()) {
    answer.append(principal->begin(), principal->end());
  }
  return CORBA::string_dup(answer.c_str());
}

Long Servant::add(Long amount) {
  if (const auto action = std::exchange(during_add, nullptr)) action();
  return _total += amount;
}

Octets* Servant::echo(const Octets& octets) { return new Octets(octets); }

char* Servant::exchange(const char* given, char*& kept, ULong& size) {
  size = given ? static_cast<ULong>(std::strlen(given)) : 0;
  return std::exchange(kept, CORBA::string_dup(given));
}

Octets* Servant::fail(Failure how) {
  if (how == kSystem) throw CORBA_NO_PERMISSION(7, CORBA::COMPLETED_MAYBE);
  if (how == kForeign) throw std::runtime_error("not of CORBA");
  if (how == kNullResult) return nullptr;
  Refused refusal;
  refusal.why = how == kUnwritable ? nullptr : "because";
  throw refusal;
}

char* Servant::relay(Named* other) {
  const std::string answer = text(other->whoami());
  return CORBA::string_dup((answer + " via " + text(whoami())).c_str());
}

}  // namespace probe
