/*
 * Reads and writes the two string classes, whose wire forms differ: for "abc", KSString sends 3
 * and then a character string, TAVString sends 4 and then four bytes with the terminator. Both
 * reading constructors keep the text only up to its first null character.
 */
#include "orblib/base/src/object/strings.h"

#include "orblib/base/src/process/printable.h"
#include "orblib/base/src/streams/istream.h"
#include "orblib/base/src/streams/ostream.h"

const KSTypeInfo& KSString::class_info = *desc();
const KSTypeInfo* KSString::desc() { return base::describe<KSString, KSObject>("KSString"); }

KSString::KSString(KSistream& in) : TextObject(in) {
  unsigned int announced = 0;
  in >> announced;
  std::string text;
  // Widened before the addition, so that the largest announced length does not wrap to 0.
  in.read_text(text, std::size_t{announced} + 1);
  assign(text.c_str());
  in.count_text(length());
}

void KSString::write(KSostream& out) const {
  out << length();
  out.putCString(c_str());
}

void KSString::prettyPrint(KSostream& out) const {
  out << "\nClassName: KSString\n"
      << "len: " << length() << "str: " << base::printable(c_str()).c_str() << "\n";
}

const KSTypeInfo& TAVString::class_info = *desc();
const KSTypeInfo* TAVString::desc() { return base::describe<TAVString, DSResource>("TAVString"); }

TAVString::TAVString(KSistream& in) : TextObject(in) {
  unsigned int count = 0;
  in >> count;
  const std::string bytes = in.read_bytes(count);
  // A count of 0 fails here too, since even an empty text travels with its terminator.
  if (!bytes.ends_with('\0')) in.fail();
  assign(bytes.c_str());
  in.count_text(length());
}

void TAVString::write(KSostream& out) const {
  out << length() + 1;
  out.put(c_str(), length() + 1);
}

void TAVString::prettyPrint(KSostream& out) const {
  out << "\"" << base::printable(c_str()).c_str() << "\"";
}
