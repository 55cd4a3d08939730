#pragma once

#include <memory>

#include "orblib/tav/src/containers/resource.h"

class CORBA_Object;
class TAVSkelInfo;
class TAVStubInfo;

/// The state of a CORBA_Object. Its count is the object's reference count.
class TAVObjectImpl : public TAVResource {
 public:
  enum Kind : unsigned { kProxy = 0, kServant = 1 };

  /// Makes the one record that the kind calls for.
  TAVObjectImpl(CORBA_Object* object, Kind object_kind);
  ~TAVObjectImpl() override;

  const Kind kind;
  const std::unique_ptr<TAVStubInfo> stub;
  const std::unique_ptr<TAVSkelInfo> skel;

 private:
  friend class CORBA_Object;
};
