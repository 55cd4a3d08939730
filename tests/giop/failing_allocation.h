// Allocations that fail on demand, for the paths that must survive a want of memory.
#pragma once

namespace test {

/// While one lives, every allocation of this thread through `operator new` raises
/// std::bad_alloc. The test binary that links this replaces the global `operator new`.
class FailingAllocations {
 public:
  FailingAllocations();
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  /// The allocations refused so far in this thread.
  static int refused();
};

}  // namespace test
