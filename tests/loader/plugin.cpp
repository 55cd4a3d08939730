// A library that tells on standard error what happens to it.

#include <cstdio>

#include "orblib/tav/src/core/init_hook.h"

namespace {

void say(const char* event) { std::fprintf(stderr, PLUGIN_NAME " %s\n", event); }

struct Hook : TAVInit {
  Hook() { say("opened"); }
  ~Hook() override { say("closed"); }
  void ORB_init(int&, char* const*, CORBA_ORB*) override { say("ORB_init"); }
  void BOA_init(int&, char* const*, CORBA_BOA*) override { say("BOA_init"); }
} hook;

}  // namespace
