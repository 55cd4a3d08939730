/*
 * Replaces the global operator new and delete by malloc and free, with a flag for each thread that
 * makes new throw and count the refusal.
 */
#include "tests/giop/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool failing = false;
thread_local int refused_count = 0;

}  // namespace

namespace test {

FailingAllocations::FailingAllocations() { failing = true; }
FailingAllocations::~FailingAllocations() { failing = false; }
int FailingAllocations::refused() { return refused_count; }

}  // namespace test

void* operator new(std::size_t size) {
  if (failing) {
    ++refused_count;
    throw std::bad_alloc();
  }
  // malloc may return null for zero bytes, where operator new must give a block.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
