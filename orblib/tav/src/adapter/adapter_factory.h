#pragma once

#include <string>

#include "orblib/tav/src/iop/iop.h"

class CORBA_BOA;
class CORBA_Object;
class TAVAdapter;

/// A kind of adapter, registered under its name for as long as it exists. Objects are returned
/// with one reference for the caller, or nil.
class TAVAdapterFactory {
 public:
  /// Raises CORBA_BAD_PARAM for a name that is taken.
  explicit TAVAdapterFactory(const char* name);
  TAVAdapterFactory(const TAVAdapterFactory&) = delete;
  TAVAdapterFactory& operator=(const TAVAdapterFactory&) = delete;
  virtual ~TAVAdapterFactory();

  /// The one adapter of this kind, built on the first call, after it has taken its words.
  virtual CORBA_BOA* init(int& argc, char* const* argv) = 0;
  virtual void shutdown() = 0;
  /// The servant that `profile` names. With `check_address`, only when it names the adapter too.
  virtual CORBA_Object* object_at(const IOP::TaggedProfile& profile,
                                  unsigned char check_address) = 0;
  /// Null before the first init.
  virtual TAVAdapter* get_adapter() = 0;

  /// Null for an unknown name.
  static TAVAdapterFactory* instance(const char* name);
  /// The servant of this process that any profile of `ior` names.
  static CORBA_Object* object_at(const IOP::IOR& ior, unsigned char check_address);
  /// The servant of this process that has this key.
  static CORBA_Object* local_object(const CORBA_OctetSequence& key);

  /// Shuts down every adapter and the agent client, and ends every wait for shutdown. With one
  /// thread the two flags make no difference.
  static void shutdown_all_adapters(unsigned char from_signal = 0, unsigned char wait = 0);
  /// Runs the dispatcher until shutdown_all_adapters has been called.
  static void wait_for_shutdown();

  /// Set for good by shutdown_all_adapters.
  static unsigned char _shutdown;

 private:
  std::string _name;
};
