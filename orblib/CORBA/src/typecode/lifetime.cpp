// Counting TypeCodes, and closing the cycles of recursive ones.
#include "orblib/CORBA/src/typecode/predefined.h"
#include "orblib/CORBA/src/typecode/typecode.h"
#include "orblib/base/src/process/immortal.h"
#include "orblib/tav/src/core/orb.h"

namespace {

using TypeCodes = std::vector<CORBA_TypeCode*>;

/// The constants that wait for the first ORB_init to complete them.
TypeCodes& _codegen_structs_instance() {
  static base::Immortal<TypeCodes> pending;
  return *pending;
}

/// The types that lost their last reference before the first ORB_init. Static initialisers may
/// share a type without counting, so these are kept as constants.
TypeCodes& retained() {
  static base::Immortal<TypeCodes> types;
  return *types;
}

bool orb_initialised() { return TAVORB::inited(false); }

bool may_recur(CORBA::TCKind kind) { return kind == CORBA::tk_struct || kind == CORBA::tk_union; }

}  // namespace

CORBA_TypeCode::~CORBA_TypeCode() {
  if (_constant) std::erase(_codegen_structs_instance(), this);
  if (_head->_ref_count > 0) leave_family();
  _family.clear();
}

CORBA_TypeCode* CORBA_TypeCode::_duplicate(CORBA_TypeCode* type) {
  if (type && !type->_head->_constant) ++type->_head->_ref_count;
  return type;
}

void CORBA_TypeCode::_release(CORBA_TypeCode* type) {
  CORBA_TypeCode* const head = type ? type->_head : nullptr;
  if (!head || head->_constant || --head->_ref_count > 0) return;
  if (orb_initialised()) {
    delete head;
  } else {
    head->_constant = true;
    retained().push_back(head);
  }
}

void TAVTypeCodeRelease(void* type) { CORBA::release(static_cast<CORBA_TypeCode*>(type)); }

void CORBA_TypeCode::complete_recursion() {
  if (_constant && !orb_initialised()) {
    _codegen_structs_instance().push_back(this);
  } else {
    complete_members();
  }
}

void CORBA_TypeCode::patch_all() {
  TypeCodes& pending = _codegen_structs_instance();
  for (; !pending.empty(); pending.pop_back()) pending.back()->complete_members();
}

void CORBA_TypeCode::complete_members() {
  bool resolved = false;
  for (CORBA::ULong i = 0; i < member_count(); ++i) {
    resolved |= _member_type(i).resolve_placeholders(*this, 1);
  }
  if (resolved) unite_family();
}

void CORBA_TypeCode::patch(CORBA_TypeCode* enclosing, CORBA::ULong depth) {
  if (!enclosing) throw CORBA_BAD_PARAM();
  if (resolve_placeholders(*enclosing, depth)) enclosing->_head->unite_family();
}

bool CORBA_TypeCode::resolve_placeholders(CORBA_TypeCode& enclosing, CORBA::ULong depth) {
  if (may_recur(_kind)) {
    bool resolved = false;
    for (CORBA::ULong i = 0; i < member_count(); ++i) {
      resolved |= _member_type(i).resolve_placeholders(enclosing, depth + 1);
    }
    return resolved;
  }
  if (_kind != CORBA::tk_sequence) return false;
  if (CORBA_TypeCode* const element = _type_at(0)) {
    return element->_kind == CORBA::tk_sequence && element->resolve_placeholders(enclosing, depth);
  }

  CORBA::ULong offset = 0;
  if (!(*_parameters[0] >>= offset) || offset != depth) return false;
  _parameters[0]->replace(CORBA::_tc_TypeCode_get(), _duplicate(&enclosing), !enclosing._constant);
  return true;
}

/// Makes this head that of every counted type that its family leads to and that could lead back.
/// References within the family then no longer count.
void CORBA_TypeCode::unite_family() {
  if (_constant) return;

  const auto adopt_family_of = [this](CORBA_TypeCode& head) {
    _ref_count += head._ref_count;
    head._family.emplace_back(&head);
    for (auto& relative : std::exchange(head._family, {})) {
      relative->_head = this;
      _family.push_back(std::move(relative));
    }
  };
  const auto take_in_parameters_of = [&](CORBA_TypeCode& relative) {
    for (std::size_t i = 0; i < relative._parameters.size(); ++i) {
      CORBA_TypeCode* const type = relative._type_at(i);
      if (!type || type->_head->_constant || !idl::is_constructed(type->_unaliased()._kind))
        continue;
      if (type->_head != this) adopt_family_of(*type->_head);
      if (relative._parameters[i]->_disown()) --_ref_count;
    }
  };

  take_in_parameters_of(*this);
  // The family grows meanwhile.
  for (std::size_t i = 0; i < _family.size(); ++i) take_in_parameters_of(*_family[i]);
}

/// A type that is destroyed without being released, such as a variable, takes only its creator's
/// reference with it. Its relatives live on while others hold them.
void CORBA_TypeCode::leave_family() {
  if (_head == this && _family.empty()) return;

  CORBA_TypeCode& head = _head == this ? *_family.back() : *_head;
  if (_head == this) {
    head._ref_count = _ref_count;
    head._family.swap(_family);
    for (const auto& relative : head._family) relative->_head = &head;
  }

  // The family owns neither its head nor this type.
  for (auto& relative : head._family) {
    if (relative.get() == &head || relative.get() == this) static_cast<void>(relative.release());
  }
  std::erase(head._family, nullptr);
  _release(&head);
}
