// Counts every heap allocation the program makes, so a benchmark can show that its steady state makes none.
// Exactly one source of runes_bench defines RUNES_ALLOCATION_COUNTER_DEFINE before including this header.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<long long> g_allocations{0};

inline long long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

// Allocations made since construction (or the last Restart).
class AllocationWatch {
public:
    AllocationWatch() : start_(AllocationCount()) {}
    void Restart() { start_ = AllocationCount(); }
    long long Count() const { return AllocationCount() - start_; }

private:
    long long start_;
};

}  // namespace bench

#ifdef RUNES_ALLOCATION_COUNTER_DEFINE

namespace bench::detail {

inline void* CountedAlloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

inline void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + a - 1) / a * a;  // aligned_alloc wants a multiple of the alignment
    return std::aligned_alloc(a, rounded ? rounded : a);
}

}  // namespace bench::detail

void* operator new(std::size_t size) {
    if (void* p = bench::detail::CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return bench::detail::CountedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return bench::detail::CountedAlloc(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = bench::detail::CountedAlignedAlloc(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return ::operator new(size, align); }

// The compiler sees these inlined into the standard allocators and cannot tell that every new here is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

#endif  // RUNES_ALLOCATION_COUNTER_DEFINE
