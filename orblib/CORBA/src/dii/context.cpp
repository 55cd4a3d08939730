// The tree of contexts, and the search for properties in it.
#include "orblib/CORBA/src/dii/context.h"

#include <string_view>

#include "orblib/tav/src/core/orb_factory.h"

namespace {

// Keeps a view of the caller's text, which must outlive it.
class Pattern {
 public:
  explicit Pattern(const char* text) {
    if (!text) throw CORBA_BAD_PARAM();
    _stem = text;
    // Only a final asterisk is special: "ab*" matches "abc", "*" has an empty stem and matches
    // every name, and "a*b" is compared literally.
    _exact = !_stem.ends_with('*');
    if (!_exact) _stem.remove_suffix(1);
  }

  bool is_exact() const { return _exact; }
  bool matches(std::string_view name) const {
    return _exact ? name == _stem : name.starts_with(_stem);
  }

 private:
  std::string_view _stem;
  bool _exact;
};

}  // namespace

CORBA_Context::CORBA_Context(const char* name) : _name(name ? name : "") {}

CORBA_Context::~CORBA_Context() {
  // Only a context destroyed regardless of its count has children left. They become roots.
  for (CORBA_Context* child : _children) child->_parent._retn();
  // `_parent` gives up its reference only after this body, so the parent is still alive to strike
  // the child from its list.
  if (parent()) parent()->_remove_child(this);
}

CORBA::Status CORBA_Context::create_child(const char* name, CORBA_Context*& child) {
  if (!name) throw CORBA_BAD_PARAM();
  CORBA_Context_var created = new CORBA_Context(name);
  // The child holds a counted reference, while `_children` holds plain pointers. Counting both
  // ways would form a cycle that never dies.
  created->_parent = _duplicate(this);
  _children.push_back(created);
  child = created._retn();
  return idl::kDone;
}

void CORBA_Context::_remove_child(CORBA_Context* child) { std::erase(_children, child); }

CORBA::Status CORBA_Context::set_one_value(const char* prop_name, const CORBA_Any& value) {
  if (!prop_name) throw CORBA_BAD_PARAM();
  _values._append(prop_name, new CORBA_Any(value), CORBA::IN_COPY_VALUE);
  return idl::kDone;
}

CORBA::Status CORBA_Context::set_values(CORBA_NVList* values) {
  if (!values) throw CORBA_BAD_PARAM();
  for (const CORBA_NamedValue_var& property : values->_all()) _values._append_copy(*property);
  return idl::kDone;
}

CORBA::Boolean CORBA_Context::get_values(const char* start_scope, CORBA::Flags op_flags,
                                         const char* pattern, CORBA_NVList*& values) const {
  const Pattern wanted(pattern);
  // The list is made before the search, so the caller has one to release even when the answer is
  // false.
  if (!values) values = new CORBA_NVList(CORBA_NVList::kUsualCapacity, TAVORBFactory::dii_compat);
  // The walk stops before this context: the parent when restricted, else null, which follows the
  // root. The flags are compared whole, not bit by bit.
  const CORBA_Context* const beyond = op_flags == CORBA::CTX_RESTRICT_SCOPE ? parent() : nullptr;

  bool found = false;
  for (const CORBA_Context* scope = this; scope != beyond; scope = scope->parent()) {
    // Another name is passed over rather than ending the walk, so a named ancestor can still be
    // reached.
    if (start_scope && std::string_view(start_scope) != scope->context_name()) continue;
    for (const CORBA_NamedValue_var& property : scope->_values._all()) {
      if (!wanted.matches(property->name())) continue;
      values->_append_copy(*property);
      // The nearest context thus hides its ancestors for an exact name. A wildcard gathers from
      // all examined, nearest first, duplicates included.
      if (wanted.is_exact()) return true;
      found = true;
    }
  }
  return found;
}

CORBA::Boolean CORBA_Context::delete_values(const char* pattern) {
  const Pattern unwanted(pattern);
  const CORBA::ULong count_before = _values.count();
  // Counting down keeps the indices still to be visited valid after a removal, and an empty list
  // never enters the loop.
  for (CORBA::ULong i = count_before; i-- > 0;) {
    if (unwanted.matches(_values._all()[i]->name())) _values.remove(i);
  }
  return _values.count() != count_before;
}
