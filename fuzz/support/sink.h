// An interface whose operations carry the types that are hardest to decode, and its servant.
#pragma once

#include "orblib/corba.h"

namespace fuzz {

class Sink : public idl::Interface<Sink> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Sink(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  /// Each returns its argument.
  virtual CORBA_Any* any(const CORBA_Any& value);
  virtual CORBA_Object* reference(CORBA_Object* value);
  virtual ObjLocation::DescSeqSeq* descriptions(const ObjLocation::DescSeqSeq& value);
  virtual Activation::ImplStatusList* statuses(const Activation::ImplStatusList& value);
};

using Sink_var = idl::Holder<Sink>;

class SinkServant : public idl::Skeleton<Sink> {
 public:
  using Skeleton::Skeleton;

  CORBA_Any* any(const CORBA_Any& value) override;
  /// Also calls the object.
  CORBA_Object* reference(CORBA_Object* value) override;
  ObjLocation::DescSeqSeq* descriptions(const ObjLocation::DescSeqSeq& value) override;
  Activation::ImplStatusList* statuses(const Activation::ImplStatusList& value) override;
};

/// Starts the adapter with a persistent servant "sink", a transient one, and a service "sinks".
TAVSimpleAdapter& serve_sinks();

}  // namespace fuzz
