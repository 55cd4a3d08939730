// Stringified references and object keys. The input is the settings, and then bytes that are taken
// in turn for a reference's string, for what its digits spell, and for a key.
#include <sstream>
#include <string>

#include "fuzz/support/exercises.h"
#include "fuzz/support/sink.h"
#include "fuzz/support/target.h"
#include "orblib/base/src/process/assertion.h"
#include "tests/support/probe/serving.h"

namespace {

using fuzz::attempt;

void use_key(const CORBA_OctetSequence& key) {
  std::ostringstream text;
  TAVostream out(text);
  TAVUtil::pretty_print_objkey(out, key);
  TAVUtil::is_key(&key);
  attempt([&] {
    CORBA_String_var id, name;
    CORBA_OctetSequence data;
    if (TAVUtil::is_persistent_key(key)) TAVUtil::extract_persistent_key(key, id.out(), name.out());
    if (TAVUtil::is_service_key(key)) TAVUtil::extract_service_key(key, name.out(), data);
  });

  const TAV_var<TAVObjectId> id = TAVObjectId::convert(key);
  if (!id) return;
  const TAV_var<TAVObjectId> copy = TAVObjectId::convert(*CORBA_OctetSequence_var(id->convert()));
  TAV_ASSERT(copy && compare(*id, *copy) == 0 && hash(*id) == hash(*copy));
}

void use_profiles(const IOP::IOR& ior) {
  std::ostringstream text;
  TAVostream out(text);
  for (const IOP::TaggedProfile& profile : ior.profiles) {
    attempt([&] { TAVUtil::pretty_print(out, profile); });
  }
  attempt([&] { TAVUtil::is_same_addr(ior, ior); });
  attempt([&] {
    CORBA_OctetSequence key;
    TAVUtil::object_key(ior, key);
    use_key(key);
    IOP::IOR copy = ior;
    TAVUtil::replace_key(copy, key);
    TAVUtil::merge_profiles(copy, ior, /*overwrite=*/true, /*append=*/false);
  });
}

void use_string(const std::string& text) {
  attempt([&] { use_profiles(*IOP::IOR_var(TAVUtil::to_ior(text.c_str()))); });
  attempt([&] {
    const CORBA_Object_var object = probe::orb().string_to_object(text.c_str());
    fuzz::exercise(object.in());
    // Narrowing may ask the object, and so tries to bind.
    const ObjLocation::Agent_var narrowed = ObjLocation::Agent::_narrow(object);
  });
}

std::string spelled(std::string_view bytes) {
  std::string digits = test::to_hex(test::bytes_of(bytes));
  std::erase(digits, ' ');
  return "IOR:" + digits;
}

}  // namespace

void fuzz::set_up() { serve_sinks(); }

void fuzz::run(Input input) {
  choose_settings(input);
  const std::string bytes(input.rest());
  use_string(bytes);
  use_string(spelled(bytes));
  use_key(probe::octets(bytes));
}
