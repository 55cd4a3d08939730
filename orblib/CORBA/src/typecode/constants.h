// The TypeCode constants of named types. Each is a pointer `_tc_Name`, which is null until its
// file's static initialisers have run, and a getter `_tc_Name_get()`, which may be called at any
// time and builds the constant on first use:
//
//     namespace Map { TAV_DECLARE_TYPECODE(Point); }
//
//     TAV_DEFINE_TYPECODE(Map, Point,
//                         idl::struct_type("IDL:Map/Point:1.0", "Map_Point",
//                                          {{"x", CORBA::_tc_long_get()},
//                                           {"label", _tc_Name_get()}}));
#pragma once

#include <initializer_list>
#include <vector>

#include "orblib/CORBA/src/typecode/typecode.h"

/// In a namespace.
#define TAV_DECLARE_TYPECODE(Name)         \
  extern CORBA_TypeCode* const _tc_##Name; \
  CORBA_TypeCode* _tc_##Name##_get()

/// In a class.
#define TAV_DECLARE_NESTED_TYPECODE(Name)  \
  static CORBA_TypeCode* const _tc_##Name; \
  static CORBA_TypeCode* _tc_##Name##_get()

/// At global scope. The expression that builds the constant sees the names of `Scope`.
#define TAV_DEFINE_TYPECODE(Scope, Name, ...)            \
  CORBA_TypeCode* Scope::_tc_##Name##_get() {            \
    static CORBA_TypeCode* const constant = __VA_ARGS__; \
    return constant;                                     \
  }                                                      \
  CORBA_TypeCode* const Scope::_tc_##Name = Scope::_tc_##Name##_get()

/// The type record and the constant of the interface `Name` of the CORBA module, at global scope.
#define TAV_DEFINE_CORBA_INTERFACE(Name, repository_id)                                       \
  const CORBA_TypeInfo CORBA_##Name::_class_info = _describe("CORBA::" #Name, repository_id); \
  TAV_DEFINE_TYPECODE(CORBA, Name, idl::interface_type(repository_id, "CORBA_" #Name))

namespace idl {

struct MemberType {
  const char* name;
  CORBA_TypeCode* type;
};

// Each of these makes a new constant, which is never freed.

CORBA_TypeCode* interface_type(const char* id, const char* name);
CORBA_TypeCode* alias_type(const char* id, const char* name, CORBA_TypeCode* aliased);
/// An alias of an unbounded sequence.
CORBA_TypeCode* sequence_type(const char* id, const char* name, CORBA_TypeCode* element);
CORBA_TypeCode* enum_type(const char* id, const char* name,
                          std::initializer_list<const char*> enumerators);
CORBA_TypeCode* struct_type(const char* id, const char* name,
                            const std::vector<MemberType>& members);
CORBA_TypeCode* exception_type(const char* id, const char* name,
                               const std::vector<MemberType>& members = {});

}  // namespace idl
