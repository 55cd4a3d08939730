// Context properties on a marshal stream.
#include <cstdarg>

#include "orblib/CORBA/src/dii/context.h"
#include "orblib/CORBA/src/typecode/predefined.h"
#include "orblib/base/src/process/scope.h"

namespace {

const char* text_of(const CORBA_NamedValue& property) {
  const CORBA_Any* const value = property._any();
  // Aliases are resolved first, so a typedef of string passes too. The text is lent by the
  // property's value.
  if (!value || value->_type()._unaliased().kind() != CORBA::tk_string) throw CORBA_BAD_PARAM();
  return static_cast<const char*>(value->_held());
}

void write_properties(TAVostream& out, const CORBA_NVList& properties) {
  // A value that is no string raises only at its turn, when the count and earlier pairs are
  // already in `out`.
  out << properties.count();
  for (const CORBA_NamedValue_var& property : properties._all()) {
    out << property->name() << text_of(*property);
  }
}

}  // namespace

void CORBA_Context::_write(TAVostream& out, CORBA_ContextList* patterns) const {
  if (!patterns) throw CORBA_BAD_PARAM();
  // The matches are gathered first because their number precedes them. A property that two
  // patterns match is written twice.
  CORBA_NVList_var selected = new CORBA_NVList;
  for (const CORBA_String_var& pattern : *patterns) {
    get_values(nullptr, 0, pattern, selected.inout());
  }
  write_properties(out, *selected);
}

void CORBA_Context::_write(TAVostream& out, const char* first_pattern, ...) const {
  std::va_list rest;
  va_start(rest, first_pattern);
  // Adding a pattern or writing may throw, and `va_end` must run then as well.
  const base::ScopeExit end([&] { va_end(rest); });

  CORBA_ContextList patterns;
  for (const char* pattern = first_pattern; pattern; pattern = va_arg(rest, const char*)) {
    patterns.add(pattern);
  }
  _write(out, &patterns);
}

TAVostream& operator<<(TAVostream& out, CORBA_Context* context) {
  if (!context) throw CORBA_BAD_PARAM();
  write_properties(out, context->_values);
  return out;
}

TAVistream& operator>>(TAVistream& in, CORBA_Context*& context) {
  CORBA_Context_var read = new CORBA_Context;
  // A pair takes at least its two string lengths, 8 bytes, so 40 remaining bytes allow a count of
  // at most 5.
  for (auto pairs = idl::read_count(in, std::size_t{2} * CORBA::size_ulong); pairs > 0; --pairs) {
    CORBA_String_var name;
    CORBA_Any_var value = new CORBA_Any;
    // The name is read while the arguments are evaluated, hence before the value.
    value->read_value(in >> name, CORBA::_tc_string_get());
    read->_values._append(std::move(name), std::move(value), 0);
  }
  // Set last, so a failed read leaves the caller's pointer as it was.
  context = read._retn();
  return in;
}
