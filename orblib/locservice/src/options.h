#pragma once

#include "orblib/CORBA/src/basic/types.h"
#include "orblib/tav/src/core/init_hook.h"

/// The start-up hook that takes the "-LOC" options out of the arguments of ORB_init and keeps their
/// values. An option without a valid value ends the process with a message and status 1.
class LocateInitializer : public TAVInit {
 public:
  static LocateInitializer _instance;

  LocateInitializer() : TAVInit(kPriority) {}

  void ORB_init(int& argc, char* const* argv, CORBA_ORB* orb) override { init(argc, argv, orb); }
  void init(int& argc, char* const* argv, CORBA_ORB* orb);

  /// 1 when word `i` is one of the options, whose value is then stored; else 0.
  int takeArg(int argc, char* const* argv, int i);

  /// "-LOCdebug": trace on standard output. Read once, when the service is first resolved.
  CORBA::Boolean _debug = false;
  /// "-LOCverify": list an object that was started by hand only when it answers.
  CORBA::Boolean _verify = false;
  /// "-LOCtimeout": how many seconds each step of that question may take; 0 means no limit.
  CORBA::ULong _timeout = 1;

 private:
  static constexpr long kPriority = -10;
};
