#include "orblib/CORBA/src/exceptions/exception.h"

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/marshal/streams.h"

using Description = CORBA_Exception::Description;

namespace {

/// The descriptions by repository id.
auto& registry() {
  static base::Immortal<TAVDictionary<TAVStringWrapper, const Description*>> _excepDict;
  return *_excepDict;
}

}  // namespace

Description::Description(const char* name, const char* repository_id, CORBA_Exception* (*factory)(),
                         const Description* parent)
    : name(name), repository_id(repository_id), factory(factory), parent(parent) {
  if (!desc(repository_id)) registry().add(repository_id, this);
}

Description::~Description() {
  if (desc(repository_id)) registry().removeKey(repository_id);
}

const Description* Description::desc(const char* repository_id) {
  const auto* found = registry().find(repository_id);
  return found ? *found : nullptr;
}

CORBA_Exception* Description::create(const char* repository_id) {
  const Description* found = desc(repository_id);
  return found && found->factory ? found->factory() : nullptr;
}

CORBA::Boolean Description::can_cast(const Description& other) const {
  return this == &other || (parent && parent->can_cast(other));
}

const Description CORBA_Exception::_description("CORBA::Exception",
                                                "IDL:omg.org/CORBA/Exception:1.0", nullptr,
                                                nullptr);

CORBA_Exception::~CORBA_Exception() = default;

void CORBA_Exception::_pretty_print(TAVostream& out) const {
  out << "Exception: " << _name() << endl;
}

TAVostream& operator<<(TAVostream& out, const CORBA_Exception& exception) {
  out << exception._repository_id();
  exception._write(out);
  return out;
}

TAVistream& operator>>(TAVistream& in, CORBA_Exception*& exception) {
  exception = nullptr;
  CORBA_String_var repository_id;
  in >> repository_id;
  CORBA_Exception_var created = Description::create(repository_id);
  if (created) {
    created->_copy(in);
  } else {
    created = new CORBA_UNKNOWN;
  }
  exception = created._retn();
  return in;
}

std::ostream& operator<<(std::ostream& out, const CORBA_Exception& exception) {
  TAVostream text(out);
  if (tav::is_console(out)) {
    exception._pretty_print(text);
  } else {
    exception._write(text);
  }
  return out;
}
