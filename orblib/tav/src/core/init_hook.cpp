/*
 * Keeps the start-up hooks in one ordered map and walks it whenever an ORB or adapter starts.
 * `setprio` enters a hook, and its destructor takes it out again.
 */
#include "orblib/tav/src/core/init_hook.h"

#include <compare>
#include <map>

#include "orblib/base/src/process/immortal.h"

namespace {

/// A hook's place in the list.
struct TAVInitStruct {
  long priority;
  unsigned long arrival;

  // Compares in member order: {0, 5} runs before {1, 2}, and arrival only breaks ties.
  auto operator<=>(const TAVInitStruct&) const = default;
};

std::map<TAVInitStruct, TAVInit*>& hooks() {
  static base::Immortal<std::map<TAVInitStruct, TAVInit*>> TAVInitStruct_list;
  return *TAVInitStruct_list;
}

/// Finds its place again after each call, since a hook may add and remove hooks.
template <class Call>
void for_each_hook(Call call) {
  for (auto entry = hooks().begin(); entry != hooks().end();) {
    // A copy, because the call may erase this entry; `upper_bound` needs only the value.
    const TAVInitStruct place = entry->first;
    call(*entry->second);
    entry = hooks().upper_bound(place);
  }
}

}  // namespace

TAVInit::~TAVInit() {
  // Searches by address, since one hook may have several entries.
  std::erase_if(hooks(), [this](const auto& entry) { return entry.second == this; });
}

void TAVInit::setprio(long priority) {
  static unsigned long arrivals = 0;
  hooks().emplace(TAVInitStruct{priority, arrivals++}, this);
}

void TAVInit::init_orb(int& argc, char* const* argv, CORBA_ORB* orb) {
  for_each_hook([&](TAVInit& hook) { hook.ORB_init(argc, argv, orb); });
}

void TAVInit::init_boa(int& argc, char* const* argv, CORBA_BOA* boa) {
  for_each_hook([&](TAVInit& hook) { hook.BOA_init(argc, argv, boa); });
}
