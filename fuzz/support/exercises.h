// What a program may do with a value that it has read. Whatever a decoder accepts must bear it all.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class CORBA_Any;
class CORBA_Object;
class CORBA_TypeCode;
class KSTransObject;

namespace fuzz {

/// Each prints, hashes, compares and copies as far as the type allows, then writes the value in
/// every form and reads it back. A value that comes back changed fails an assertion.
void exercise(CORBA_TypeCode& type);
void exercise(const CORBA_Any& any);
void exercise(CORBA_Object* object);
void exercise(const KSTransObject& object);

/// An object graph in the binary encoding, and back.
std::string encoded(const KSTransObject& object);
std::unique_ptr<KSTransObject> decoded(std::string_view bytes);

}  // namespace fuzz
