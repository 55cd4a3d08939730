// The text encoding of the object streams. The input is one object graph after another.
#include <sstream>

#include "fuzz/support/exercises.h"
#include "fuzz/support/target.h"
#include "orblib/base/src/object/trans_object.h"
#include "orblib/base/src/streams/istream.h"

void fuzz::set_up() {}

void fuzz::run(Input input) {
  std::istringstream text{std::string(input.rest())};
  KSistream in(text);
  while (!in.failed()) {
    // What was read of a damaged object is handed to the caller too.
    if (const std::unique_ptr<KSTransObject> object{in.readTransObj()}) exercise(*object);
  }
}
