#pragma once

class CORBA_BOA;
class CORBA_ORB;

/// A start-up hook: while it lives, it is called at the end of every ORB_init and BOA_init. Hooks
/// run by ascending priority, and in the order of their construction within one priority.
class TAVInit {
 public:
  explicit TAVInit(long priority = 0) { setprio(priority); }
  TAVInit(const TAVInit&) = delete;
  TAVInit& operator=(const TAVInit&) = delete;
  virtual ~TAVInit();

  virtual void ORB_init(int& /*argc*/, char* const* /*argv*/, CORBA_ORB*) {}
  virtual void BOA_init(int& /*argc*/, char* const* /*argv*/, CORBA_BOA*) {}

  /// Enters the hook in the list under `priority`, once more with each call.
  void setprio(long priority);

  /// Call every hook. A hook's exception passes on, and the later hooks do not run.
  static void init_orb(int& argc, char* const* argv, CORBA_ORB* orb);
  static void init_boa(int& argc, char* const* argv, CORBA_BOA* boa);
};
