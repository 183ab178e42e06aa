// A generation allocates nothing: every allocation of this test program
// passes through the counting operator new below.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "model/fitness.h"
#include "model/generation.h"

namespace {
std::atomic<long> allocations{0};
}

// Out of line, so that the compiler does not pair a new it sees with the free below.
[[gnu::noinline]] void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
  return ::operator new(size);
}
// The nothrow forms too, since every delete below frees with free().
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
[[gnu::noinline]] void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
[[gnu::noinline]] void operator delete(void* block) noexcept {
  std::free(block);
}
[[gnu::noinline]] void operator delete[](void* block) noexcept {
  std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
[[gnu::noinline]] void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}

namespace {

TEST(GenerationAllocation, NoGenerationAllocates) {
  const long beforeState = allocations.load();
  auto state = std::make_unique<Population>();
  ASSERT_GT(allocations.load(), beforeState);  // the counter sees allocations

  state->seed = -12345;  // the first zygotes are drawn call by call, the rest in blocks
  state->run.N = 10000;
  setDeathProbabilities(*state, {0.1f, 0, 0.2f});
  const long before = allocations.load();
  for (std::int32_t g = 1; g <= 20; ++g) {
    state->run.F = g % 2 == 0 ? 0.5f : 0.0f;
    state->poolFrequencyA = 0.5f;
    state->previousQ = 0.5f;
    runGeneration(*state, g);
  }
  EXPECT_EQ(allocations.load(), before);
}

}  // namespace
