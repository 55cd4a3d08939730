#include "orblib/base/src/collections/assoc.h"

#include "orblib/base/src/streams/istream.h"
#include "orblib/base/src/streams/ostream.h"

const KSTypeInfo& DSAssoc::class_info = *desc();
const KSTypeInfo* DSAssoc::desc() { return base::describe<DSAssoc, DSResource>("DSAssoc"); }

DSAssoc::DSAssoc(KSistream& in)
    : DSResource(in), _key(in.read_counted<DSResource>()), _value(in.read_counted<DSResource>()) {}

// The key goes before the value.
DSAssoc::~DSAssoc() { _key.reset(); }

void DSAssoc::write(KSostream& out) const { out << key() << value(); }

void DSAssoc::prettyPrint(KSostream& out) const {
  out << "\nClassName: DSAssoc\n"
      << "Key: ";
  if (_key) _key->prettyPrint(out);
  out << "Value: ";
  if (_value) _value->prettyPrint(out);
}
