// The readable form of a TypeCode.
#include <iterator>

#include "orblib/CORBA/src/typecode/typecode.h"
#include "orblib/CORBA/src/typecode/wire_form.h"
#include "orblib/base/src/process/scope.h"

namespace {

// Indexed by the value of the kind, so the order must be that of `CORBA::TCKind`: `tk_struct` is
// 15 and stands sixteenth.
constexpr const char* kKindNames[] = {
    "tk_null",      "tk_void",       "tk_short",   "tk_long",    "tk_ushort", "tk_ulong",
    "tk_float",     "tk_double",     "tk_boolean", "tk_char",    "tk_octet",  "tk_any",
    "tk_TypeCode",  "tk_Principal",  "tk_objref",  "tk_struct",  "tk_union",  "tk_enum",
    "tk_string",    "tk_sequence",   "tk_array",   "tk_alias",   "tk_except", "tk_longlong",
    "tk_ulonglong", "tk_longdouble", "tk_wchar",   "tk_wstring", "tk_fixed",
};

/// The kinds that a printout shows in full only once: those that can contain themselves.
bool is_recorded(CORBA::TCKind kind) { return kind == CORBA::tk_struct || kind == CORBA::tk_union; }

// `offset_of` raises for an object that the table lacks, so the exception here is an ordinary
// answer.
bool was_printed(const TAVostream& out, CORBA_TypeCode* type) {
  try {
    out.offset_of(type);
    return true;
  } catch (const CORBA_OBJECT_NOT_EXIST&) {
    return false;
  }
}

// The table gets a reference of its own to the type, and the cleanup function is there to give it
// back.
void remember(TAVostream& out, CORBA_TypeCode* type) {
  if (!out.get_out_cleanup()) out.set_out_cleanup(TAVTypeCodeRelease);
  out.add_object(type);
  CORBA_TypeCode::_duplicate(type);
}

void print_id(TAVostream& out, const CORBA_TypeCode& type) {
  const char* const id = idl::is_named(type.kind()) ? type.id() : nullptr;
  if (id && *id) out << "Repository id: " << id << endl;
}

void print_in_full(TAVostream& out, CORBA_TypeCode* type) {
  const int level = out.out_nest_level();
  if (level >= 2 * idl::kMaxTypeDepth) throw CORBA_MARSHAL();
  out.out_nest_level(level + 1);
  // Runs on an exception too, so the level is restored after a failed printout. Only the outermost
  // call clears the table, since the inner ones need it to recognise what was printed.
  const base::ScopeExit leave([&] {
    out.out_nest_level(level);
    if (level == 0) out.clear_out_table();
  });

  // This must come before the parameters, or a structure that contains itself would be printed in
  // full again until the depth limit raised CORBA_MARSHAL.
  if (is_recorded(type->kind())) remember(out, type);
  print_id(out, *type);
  pretty_print(out, type->kind());
  // The name counts as a parameter: a structure of two members has five, its own name and then the
  // name and type of each.
  for (CORBA::ULong i = 0; i < type->param_count(); ++i) {
    out << "Parameter Number: " << i << endl;
    pretty_print(out, type->_parameter(i));
    out << endl;
  }
}

}  // namespace

TAVostream& pretty_print(TAVostream& out, CORBA::TCKind kind) {
  out << "CORBA::TCKind:";
  return kind < std::size(kKindNames) ? out << kKindNames[kind] << endl : out;
}

TAVostream& pretty_print(TAVostream& out, CORBA_TypeCode* type) {
  if (!type) {
    out << "(nil)";
  } else if (is_recorded(type->kind()) && was_printed(out, type)) {
    // The id alone stands for a type already shown, which ends the recursion on a cycle.
    print_id(out, *type);
  } else {
    print_in_full(out, type);
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, CORBA_TypeCode* type) {
  return tav::print_or_write(out, type);
}
