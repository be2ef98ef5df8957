// Counts every heap allocation and mutex lock made while blocks are processed. The counters
// replace the C and C++ allocation functions and pthread_mutex_lock for this whole program.
#include "tests/processor/ProcessorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

// These are glibc's own entry points. The replacements below forward to them, because calling
// malloc from inside its own replacement would recurse without end.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void __libc_free (void*);

namespace
{
// True while a Watch is alive. The flag and both counters are shared by the whole process, so work
// done on another thread during a Watch is counted too.
std::atomic<bool> watching{false};
std::atomic<int> allocations{0};
std::atomic<int> locks{0};

void noteAllocation()
{
    if (watching.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
}

using LockFunction = int (*) (pthread_mutex_t*);
LockFunction realLock = nullptr;
} // namespace

extern "C" void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

// Releases pass straight through and are not counted; the replacement keeps this family of
// functions on the same glibc heap.
extern "C" void free (void* p)
{
    __libc_free (p);
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (watching.load (std::memory_order_relaxed))
        locks.fetch_add (1, std::memory_order_relaxed);
    // Looked up on first use, because locks can be taken before the tests start. RTLD_NEXT finds
    // the definition that comes after this one in the search order, so the call does not land here
    // again.
    if (realLock == nullptr)
        realLock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    return realLock (mutex);
}

// Asks glibc directly instead of calling malloc, so one new adds 1 to the counter and not 2.
void* operator new (size_t size)
{
    noteAllocation();
    // A request for 0 bytes becomes 1, so that a null result here means failure and new can return
    // a valid pointer.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    return operator new (size);
}

void operator delete (void* p) noexcept
{
    __libc_free (p);
}

void operator delete[] (void* p) noexcept
{
    __libc_free (p);
}

void operator delete (void* p, size_t) noexcept
{
    __libc_free (p);
}

void operator delete[] (void* p, size_t) noexcept
{
    __libc_free (p);
}

namespace
{

// Clears both counters before it raises the flag, so a scope starts from zero. The counts must be
// read while the object lives or before the next Watch clears them.
struct Watch
{
    Watch()
    {
        allocations = 0;
        locks = 0;
        watching = true;
    }
    ~Watch() { watching = false; }
};

template <typename Sample>
void runBlocks (hvn::HVNClipperProcessor& p, juce::AudioBuffer<Sample>& buffer, int count, bool bypassed = false)
{
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
    {
        if (bypassed)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);
    }
}

template <typename Sample> void expectQuietAudioThread()
{
    hvn::HVNClipperProcessor p;
    rig::prepare (p, 48000.0, 512);
    auto buffer = rig::testSignal<Sample> (2, 512, 48000.0);

    juce::MemoryBlock state;
    p.getStateInformation (state);

    struct Step
    {
        const char* what;
        std::function<void()> beforeBlocks;
        bool bypassed;
    };
    // The steps run in order on one processor, so later ones start from the state that earlier
    // ones left behind.
    const Step steps[] = {
        {"steady blocks", [] {}, false},
        {"a moving ramp", [&] { rig::setPlain (p, "drive", 35.0f); }, false},
        {"a model change", [&] { p.setModelVersion (3); }, false},
        {"a state restore", [&] { p.setStateInformation (state.getData(), (int)state.getSize()); }, false},
        {"bypassed blocks", [] {}, true},
        {"a model change while bypassed", [&] { p.setModelVersion (4); }, true},
    };

    for (const auto& step : steps)
    {
        // The change is made before the Watch exists. What it allocates itself is not counted, but
        // what the 20 blocks do in response to it is.
        step.beforeBlocks();
        Watch watch;
        runBlocks (p, buffer, 20, step.bypassed);
        EXPECT_EQ (allocations.load(), 0) << step.what;
        EXPECT_EQ (locks.load(), 0) << step.what;
    }
}

TEST (AudioThread, SinglePrecisionBlocksNeitherAllocateNorLock)
{
    expectQuietAudioThread<float>();
}

TEST (AudioThread, DoublePrecisionBlocksNeitherAllocateNorLock)
{
    expectQuietAudioThread<double>();
}

// Guards the zero counts above, which would also appear if the replacements were not in use. One
// new and one malloc give at least 2 allocations, and entering the critical section gives at least
// 1 lock.
TEST (AudioThread, TheCountersSeeAllocationsAndLocks)
{
    Watch watch;
    auto* p = new int (3);
    delete p;
    void* raw = std::malloc (16);
    std::free (raw);
    juce::CriticalSection section;
    section.enter();
    section.exit();
    EXPECT_GE (allocations.load(), 2);
    EXPECT_GE (locks.load(), 1);
}

} // namespace
