// What every interface class is made of:
//
//     class Account : public idl::Interface<Account /*, its direct bases */> {
//      public:
//       static const CORBA_TypeInfo _class_info;
//       explicit Account(const char* name = nullptr) : CORBA_Object(name, kProxy) {}
//
//       virtual CORBA::Long deposit(CORBA::Long amount);
//     };
//     using Account_var = idl::Holder<Account>;
//
//     const CORBA_TypeInfo Account::_class_info = _describe("Account", "IDL:Account:1.0");
//
// A class derived from it is a servant, since the virtual base is then built by default. The
// bodies of the operations are in invoke.h.
#pragma once

#include <concepts>

#include "orblib/CORBA/src/basic/wire.h"
#include "orblib/CORBA/src/object/object.h"

namespace idl {

/// Narrowing, binding and the type record of the interface `Self`, whose direct bases, in the order
/// of their declaration, are `Bases`.
template <class Self, class... Bases>
class Interface : public virtual CORBA_Object, public virtual Bases... {
 public:
  /// `Self` declares its own; this keeps it from inheriting a base's by oversight.
  static void _class_info() = delete;

  static const CORBA_TypeInfo* _desc() { return &Self::_class_info; }
  static CORBA_Object* _factory() { return new Self(nullptr); }
  static Self* _nil() { return nullptr; }

  static Self* _duplicate(Self* object) {
    CORBA_Object::_duplicate(object);
    return object;
  }

  /// A new reference to `object` as this interface, or nil. A proxy whose class does not settle it
  /// asks its object.
  static Self* _narrow(CORBA_Object* object) {
    return object ? _duplicate(static_cast<Self*>(object->_safe_narrow(*_desc()))) : nullptr;
  }

  /// A new reference to an object of this interface, found as by CORBA_ORB::bind.
  static Self* _bind(const char* object_name = nullptr, const char* host_name = nullptr,
                     const CORBA_BindOptions* options = nullptr, CORBA_ORB* orb = nullptr) {
    const CORBA_Object_var bound =
        _bind_to_object(_desc()->repository_id(), object_name, host_name, options, orb);
    return _narrow(bound);
  }

  /// A new reference to this object.
  Self* _this() { return _duplicate(static_cast<Self*>(this)); }

  const CORBA_TypeInfo* _type_info() const override { return _desc(); }

  void* _safe_narrow(const CORBA_TypeInfo& type) const override {
    void* const part = _part_of(const_cast<Self*>(static_cast<const Self*>(this)), type);
    return part ? part : CORBA_Object::_safe_narrow(type);
  }

 protected:
  /// The value of `Self::_class_info`. `name` is the scoped name, such as "Bank::Account".
  static CORBA_TypeInfo _describe(const char* name, const char* repository_id) {
    if constexpr (sizeof...(Bases) == 0) {
      return {name, repository_id, &_factory, CORBA_Object::_desc(), nullptr};
    } else {
      return {name, repository_id, &_factory, Bases::_desc()..., nullptr};
    }
  }

  /// `object` as this interface or as an ancestor, searched depth first; null for any other type.
  static void* _part_of(Self* object, const CORBA_TypeInfo& type) {
    void* part = type == *_desc() ? object : nullptr;
    ((part = part ? part : Bases::_part_of(object, type)), ...);
    return part;
  }
};

/// A class derived from CORBA_Object, other than CORBA_Object itself.
template <class T>
concept InterfaceClass = std::derived_from<T, CORBA_Object> && !std::same_as<T, CORBA_Object>;

}  // namespace idl

/// Replaces `object` by the reference read, and releases the old one. A reference of another type
/// gives nil; a failure leaves `object` as it was.
template <idl::InterfaceClass T>
TAVistream& operator>>(TAVistream& in, T*& object) {
  const CORBA_Object_var read = CORBA_Object::_read(in, T::_desc());
  CORBA::release(std::exchange(object, T::_narrow(read)));
  return in;
}
