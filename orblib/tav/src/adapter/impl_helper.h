#pragma once

#include "orblib/CORBA/src/object/object.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/iop/object_id.h"

/// Stands in an adapter for an implementation definition, under the definition's interface and
/// name, and has the definition's activator build the servants.
class TAVImplHelper : public CORBA_Object {
 public:
  /// The interface name, and the repository id, of a definition that stands for a whole service.
  static constexpr const char* kAnyInterface = "*";
  static const CORBA_TypeInfo _class_info;

  /// Keeps a copy of `impl`.
  explicit TAVImplHelper(CORBA_ImplementationDef* impl);
  /// Hands the servant that it built for itself back to the activator.
  ~TAVImplHelper() override;

  /// The id under which an adapter holds the helper of `impl`.
  static TAV_var<TAVObjectId> id_of(CORBA_ImplementationDef& impl);
  TAVObjectId& id() const { return *_id; }

  /// A servant from the activator, with one reference for the caller; nil when the definition has
  /// no activator. `reference_data`, when given, take the place of the definition's.
  CORBA_Object* activate(const CORBA_OctetSequence* reference_data = nullptr) const;

  const CORBA_TypeInfo* _type_info() const override;
  /// Answers with the helper's own servant, which the first call activates; null without one.
  void* _safe_narrow(const CORBA_TypeInfo& type) const override;

 private:
  mutable CORBA_Object_var _target;
  const CORBA_TypeInfo* _type;
  TAV_var<TAVObjectId> _id;
};
