#include "LargeStack.h"

#include <cstddef>
#include <exception>
#include <new>

#include <sys/mman.h>
#include <ucontext.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CLAVO_ASAN_FIBERS 1
#include <sanitizer/common_interface_defs.h>
#endif
#endif

namespace clavo::vbscript {

namespace {

// Address space only: pages are committed as the stack grows, and given
// back after each run. Under AddressSanitizer frames are several times
// larger, but the sanitizer handles a throw only within 64 MB of stack.
#ifdef CLAVO_ASAN_FIBERS
constexpr std::size_t kStackSize = std::size_t(62) << 20;
#else
constexpr std::size_t kStackSize = std::size_t(256) << 20;
#endif
constexpr std::size_t kGuard = std::size_t(64) << 10;
// Room left below the limit for built-ins, the host's code and the
// sanitizers' frames.
constexpr std::size_t kReserve = std::size_t(4) << 20;
// The top of the stack stays committed between runs.
constexpr std::size_t kKeep = std::size_t(1) << 20;

struct Run {
  const std::function<void()>* body = nullptr;
  std::exception_ptr error;
#ifdef CLAVO_ASAN_FIBERS
  const void* callerBottom = nullptr;
  std::size_t callerSize = 0;
#endif
};

thread_local char* stackBase = nullptr;  // lowest address of the mapping
thread_local const char* limit = nullptr;
thread_local bool onLargeStack = false;

void runBody(void* p) {
  Run& run = *static_cast<Run*>(p);
#ifdef CLAVO_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(nullptr, &run.callerBottom, &run.callerSize);
#endif
  try {
    (*run.body)();
  } catch (...) {
    // Carried across the switch and thrown again on the caller's stack.
    run.error = std::current_exception();
  }
#ifdef CLAVO_ASAN_FIBERS
  __sanitizer_start_switch_fiber(nullptr, run.callerBottom, run.callerSize);
#endif
}

#if defined(__x86_64__)
// Calls fn(arg) with the stack pointer at `top` and comes back to the
// caller's stack. Nothing may unwind through it: fn catches everything.
void callOnStack(char* top, void (*fn)(void*), void* arg) {
  asm volatile(
      "mov %%rsp, %%rbx\n\t"
      "mov %[top], %%rsp\n\t"
      "call *%[fn]\n\t"
      "mov %%rbx, %%rsp\n\t"
      : [top] "+r"(top), [fn] "+r"(fn), "+D"(arg)
      :
      : "rbx", "rax", "rcx", "rdx", "rsi", "r8", "r9", "r10", "r11", "memory", "cc", "xmm0", "xmm1", "xmm2",
        "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14",
        "xmm15", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}
#else
ucontext_t* callerContext = nullptr;
void (*pendingFn)(void*) = nullptr;
void* pendingArg = nullptr;
void contextMain() {
  pendingFn(pendingArg);
  setcontext(callerContext);
}
void callOnStack(char* top, void (*fn)(void*), void* arg) {
  ucontext_t caller{}, fiber{};
  getcontext(&fiber);
  fiber.uc_stack.ss_sp = stackBase;
  fiber.uc_stack.ss_size = static_cast<std::size_t>(top - stackBase);
  fiber.uc_link = nullptr;
  makecontext(&fiber, contextMain, 0);
  callerContext = &caller;
  pendingFn = fn;
  pendingArg = arg;
  swapcontext(&caller, &fiber);
}
#endif

char* largeStack() {
  if (stackBase) return stackBase;
  void* p = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  mprotect(p, kGuard, PROT_NONE);  // an overflow faults instead of writing elsewhere
  stackBase = static_cast<char*>(p);
  return stackBase;
}

}  // namespace

const char* stackLimit() { return limit; }

void runOnLargeStack(const std::function<void()>& body) {
  if (onLargeStack) {
    body();
    return;
  }
  char* base = largeStack();
  Run run;
  run.body = &body;
  onLargeStack = true;
  limit = base + kGuard + kReserve;
#ifdef CLAVO_ASAN_FIBERS
  void* fakeStack = nullptr;
  __sanitizer_start_switch_fiber(&fakeStack, base, kStackSize);
#endif
  callOnStack(base + kStackSize - 64, runBody, &run);
#ifdef CLAVO_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
  onLargeStack = false;
  limit = nullptr;
  // Give back what deep recursion committed.
  madvise(base + kGuard, kStackSize - kGuard - kKeep, MADV_DONTNEED);
  if (run.error) std::rethrow_exception(run.error);
}

}  // namespace clavo::vbscript
