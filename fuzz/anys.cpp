// TypeCodes and Anys in CDR, in the standard and in the flat form. The input is the settings, a
// choice of byte order, and an Any.
#include "fuzz/support/exercises.h"
#include "fuzz/support/sink.h"
#include "fuzz/support/target.h"

void fuzz::set_up() { serve_sinks(); }

void fuzz::run(Input input) {
  choose_settings(input);
  const bool little_endian = input.choice(2) != 0;
  CORBA_MarshalInBuffer in(input.rest().data(), input.rest().size());
  in.byte_order(little_endian);

  CORBA_Any any;
  if (attempt([&] { in >> any; })) {
    exercise(any);
  } else {
    // The type may have come through without its value.
    exercise(any._type());
  }
}
