#pragma once

#include "orblib/base/src/agent/provider.h"

/// Hears of the providers of a watched name. It may be called inside any operation of the agent
/// client, which then refuses further requests; it may always remove triggers or shut down.
class DSTriggerHandler {
 public:
  /// A provider came up.
  virtual void trigger(const DSProvider& provider) = 0;
  virtual void lostProvider(const DSProvider& /*provider*/) {}

  virtual ~DSTriggerHandler() = default;
};

/// Lets a handler stand in a set, by its address and without owning it. It never travels.
class DSTrigWrapper : public DSResource {
 public:
  static const KSTypeInfo& class_info;
  static const KSTypeInfo* desc();
  static KSTransObject* readFrom(KSistream& in) { return new DSTrigWrapper(in); }
  const KSTypeInfo* classInfo() const override { return desc(); }

  explicit DSTrigWrapper(DSTriggerHandler* handler) : _handler(handler) {}
  explicit DSTrigWrapper(KSistream& in) : DSResource(in) {}

  DSTriggerHandler* handler() const { return _handler; }

  unsigned int hash() const override;
  int compare(const KSObject& other) const override;

 private:
  DSTriggerHandler* _handler = nullptr;
};
