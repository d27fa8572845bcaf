// Heap accounting of the benchmark binary: a counting operator new, so that the cases can report the heap a world
// holds and the allocations of each tick or frame.

#include "AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation of the binary carries a 16-byte header with its size.
namespace {

// Holds requested sizes only, without headers or padding. Both allocation paths add to it and both
// release paths subtract. It is signed so that a difference of two readings can go below zero.
std::atomic<long long> liveBytes{0};
std::atomic<long long> allocationCount{0};

// A full 16 bytes, though a size_t needs fewer: on a platform where malloc aligns to 16, the
// caller's pointer keeps that alignment.
constexpr std::size_t HEADER = 16;

void* allocate(std::size_t size) {
    void* block = std::malloc(size + HEADER);
    // Thrown before either counter changes, so a failed request is not counted.
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    liveBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    // Releases never lower this count, so the difference of two readings is the number of
    // allocations made between them.
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return static_cast<char*>(block) + HEADER;
}

void release(void* p) noexcept {
    // Deleting null is legal, and there is no header in front of it to read.
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - HEADER;
    // The size must be read before free, which gives up the header together with the block.
    liveBytes.fetch_sub(static_cast<long long>(*static_cast<std::size_t*>(block)), std::memory_order_relaxed);
    std::free(block);
}

// Over-aligned types (the map's tiles): the header sits in front of the aligned block, in a lead of one alignment.
std::size_t leadOf(std::align_val_t alignment) {
    return std::max(HEADER, static_cast<std::size_t>(alignment));
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const std::size_t align = static_cast<std::size_t>(alignment);
    const std::size_t lead = leadOf(alignment);
    // aligned_alloc is given a multiple of the alignment, so the sum is rounded up. For size 100
    // and alignment 64 the lead is 64 and the total (100 + 64 + 63) / 64 * 64 = 192; the caller
    // gets block + 64 and the size lies at block + 48.
    const std::size_t total = (size + lead + align - 1) / align * align;
    void* block = std::aligned_alloc(align, total);
    if (block == nullptr) throw std::bad_alloc();
    char* p = static_cast<char*>(block) + lead;
    *reinterpret_cast<std::size_t*>(p - HEADER) = size;
    liveBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void releaseAligned(void* p, std::align_val_t alignment) noexcept {
    if (p == nullptr) return;
    char* start = static_cast<char*>(p);
    liveBytes.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(start - HEADER)),
                        std::memory_order_relaxed);
    // The lead is computed again, not stored, so the alignment must be the one used to allocate.
    std::free(start - leadOf(alignment));
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// The function is noexcept, so bad_alloc has to become null here; escaping, it would end the
// program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
// The size passed in is ignored, because the header already holds it.
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
// Called when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
// Memory from the aligned forms must come back through these, since release() would step back only
// 16 bytes.
void operator delete(void* p, std::align_val_t alignment) noexcept {
    releaseAligned(p, alignment);
}
void operator delete[](void* p, std::align_val_t alignment) noexcept {
    releaseAligned(p, alignment);
}
void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept {
    releaseAligned(p, alignment);
}
void operator delete[](void* p, std::size_t, std::align_val_t alignment) noexcept {
    releaseAligned(p, alignment);
}
void operator delete(void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    releaseAligned(p, alignment);
}
void operator delete[](void* p, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    releaseAligned(p, alignment);
}

// Covers all threads; relaxed order suffices for a plain tally that guards no other data.
long long allocationsSoFar() {
    return allocationCount.load(std::memory_order_relaxed);
}

long long liveHeapBytes() {
    return liveBytes.load(std::memory_order_relaxed);
}
