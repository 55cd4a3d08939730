#pragma once

#include "orblib/tav/src/adapter/adapter_factory.h"

class TAVGIOPConn;
class TAVSimpleAdapter;

/// The adapter kind "TSingle": one TAVSimpleAdapter that listens for IIOP.
class TAVIIOPAdapterFactory : public TAVAdapterFactory {
 public:
  /// Opens the listening socket unless it is open; a failure to do so reaches the caller.
  CORBA_BOA* init(int& argc, char* const* argv) override;
  void shutdown() override;
  /// Short and transient keys mean nothing outside their process, so the address that comes with
  /// them is always checked.
  CORBA_Object* object_at(const IOP::TaggedProfile& profile, unsigned char check_address) override;
  TAVAdapter* get_adapter() override;

  /// Applies the socket options among the adapter's properties to the connection.
  void set_options(TAVAdapter* adapter, TAVGIOPConn* conn);

 private:
  TAVIIOPAdapterFactory();

  bool listening() const;
  void listen();

  static TAVIIOPAdapterFactory _instance;

  /// Never destroyed: servants may outlive every static object.
  TAVSimpleAdapter* _adapter = nullptr;
};
