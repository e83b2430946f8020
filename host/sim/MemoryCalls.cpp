// The host's memory manager with the accounting behind the leak report, the debug output and the
// resource strings: the host calls that any thread may make.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/sim/HostState.hpp"

namespace krx::sim {

namespace {

// What memory nobody wrote reads as: not zero, so a read of it shows instead of passing as an empty
// text or a cleared field.
constexpr unsigned char kUnwrittenByte = 0xA5;

// Exactly `size` bytes, so that ASan sees a read past the end; a zero-size block is still a block of
// its own that can be released.
char* newBlock(std::size_t size, bool clear) {
    char* block = new char[size];
    std::memset(block, clear ? 0 : kUnwrittenByte, size);
    return block;
}

bool clears(GSFlags flags) {
    return (flags & ALLOCATE_CLEAR) != 0;
}

// A handle is a heap cell holding the block pointer, so the block and then the cell are freed. The
// cell must be freed last, since the block is reached through it.
void destroyHandle(GSHandle handle) {
    delete[] * handle;
    delete handle;
}

}  // namespace

// The accounting is keyed by the cell address, not the block. This lets BMReallocHandle swap
// *handle without re-keying. A negative size allocates nothing and returns null, which
// BMAllocateHandle reports as ErrMemoryFull.
GSHandle allocateHandle(GSSize size, Allocation::Kind kind, bool clear) {
    if (size < 0) {
        return nullptr;
    }
    // The allocation happens outside the lock; only the record is made under it. Each record gets
    // a sequence number one above the last.
    GSHandle handle = new char*;
    *handle = newBlock(static_cast<std::size_t>(size), clear);
    HostState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.allocations[handle] = Allocation{kind, size, ++s.allocationSeq};
    return handle;
}

// Releases without checking the kind or whether the handle is known. It also drops any
// parameter-list entry, so a freed handle is never read back as a list by logPost or discardQueue.
void releaseHandle(GSHandle handle) {
    {
        HostState& s = state();
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        s.allocations.erase(handle);
        s.parameterLists.erase(handle);
    }
    destroyHandle(handle);
}

GSPtr allocatePtr(GSSize size, bool clear) {
    if (size < 0) {
        return nullptr;
    }
    // Pointer blocks are keyed by their own address, since there is no cell.
    GSPtr ptr = newBlock(static_cast<std::size_t>(size), clear);
    HostState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.allocations[ptr] = Allocation{Allocation::Kind::Pointer, size, ++s.allocationSeq};
    return ptr;
}

// An empty vector gives null rather than a zero-size block. Three coordinates give a block of 3 ×
// sizeof(API_Coord) bytes, recorded as a Pointer allocation.
API_Coord* copyCoords(const std::vector<API_Coord>& coords) {
    if (coords.empty()) {
        return nullptr;
    }
    auto* block =
        reinterpret_cast<API_Coord*>(allocatePtr(static_cast<GSSize>(coords.size() * sizeof(API_Coord))));
    std::memcpy(block, coords.data(), coords.size() * sizeof(API_Coord));
    return block;
}

namespace {

// The caller must hold the mutex. A block recorded under the other kind counts as not found, so a
// pointer block passed as a handle is rejected.
const Allocation* find(const void* block, Allocation::Kind kind) {
    HostState& s = state();
    const auto it = s.allocations.find(block);
    return it == s.allocations.end() || it->second.kind != kind ? nullptr : &it->second;
}

}  // namespace

void noteMisuse(const std::string& what) {
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    state().misuses.push_back(what);
}

// Returns false for null, unknown, wrong-kind or already released blocks, leaving them untouched.
bool releaseOwnHandle(GSHandle handle, Allocation::Kind kind) {
    {
        // Found and forgotten at once: of two threads releasing one block, only one frees it.
        HostState& s = state();
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        if (handle == nullptr || find(handle, kind) == nullptr) {
            return false;
        }
        s.allocations.erase(handle);
        s.parameterLists.erase(handle);
    }
    destroyHandle(handle);
    return true;
}

bool releaseOwnPtr(GSPtr ptr) {
    {
        std::lock_guard<std::recursive_mutex> lock(state().mutex);
        if (ptr == nullptr || find(ptr, Allocation::Kind::Pointer) == nullptr) {
            return false;
        }
        state().allocations.erase(ptr);
    }
    // delete[] pairs with the new char[] in newBlock. The free happens after the lock is dropped,
    // once the record is gone.
    delete[] ptr;
    return true;
}
}  // namespace krx::sim

using krx::sim::Allocation;
using krx::sim::Call;
using krx::sim::state;

GSHandle BMAllocateHandle(GSSize size, GSFlags flags, Int16 /*reserved*/) {
    Call call("BMAllocateHandle", 0, Call::Threads::Any);
    if (call.refused()) {
        return nullptr;
    }
    // Of the flags, only ALLOCATE_CLEAR is consulted.
    GSHandle handle = krx::sim::allocateHandle(size, Allocation::Kind::Handle, krx::sim::clears(flags));
    call.done(handle == nullptr ? ErrMemoryFull : NoError);
    return handle;
}

GSHandle BMReallocHandle(GSHandle handle, GSSize newSize, GSFlags flags, Int16 /*reserved*/) {
    Call call("BMReallocHandle", 0, Call::Threads::Any);
    if (call.refused() || newSize < 0) {
        return nullptr;
    }
    // The lock is held through the copy, so no other thread can release the handle while its old
    // block is read.
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    auto it = state().allocations.find(handle);
    if (it == state().allocations.end() || it->second.kind != Allocation::Kind::Handle) {
        call.done(ErrParam);
        return nullptr;
    }
    char* resized = krx::sim::newBlock(static_cast<std::size_t>(newSize), krx::sim::clears(flags));
    // Copies the smaller of the two sizes. Growing from 4 to 8 copies 4 bytes and leaves the other
    // 4 zeroed or filled with kUnwrittenByte, as the flags choose; shrinking from 8 to 4 copies 4.
    // The handle cell and its map key stay the same, so the caller's handle remains valid.
    std::memcpy(resized, *handle, static_cast<std::size_t>(std::min(newSize, it->second.size)));
    delete[] * handle;
    *handle = resized;
    it->second.size = newSize;
    call.done(NoError);
    return handle;
}

// Returns 0 for an unknown or pointer block, which cannot be told apart from a live zero-size
// handle.
GSSize BMGetHandleSize(GSConstHandle handle) {
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    const Allocation* a = krx::sim::find(handle, Allocation::Kind::Handle);
    return a == nullptr ? 0 : a->size;
}

GSErrCode BMKillHandle(GSHandle* handle) {
    Call call("BMKillHandle", 0, Call::Threads::Any);
    if (call.refused()) {
        return call.refusal();
    }
    // A null argument or an already nulled handle succeeds and does nothing.
    if (handle == nullptr || *handle == nullptr) {
        return call.done(NoError);
    }
    if (!krx::sim::releaseOwnHandle(*handle)) {
        // Not a handle of ours, or released already: the real host would crash here.
        krx::sim::noteMisuse("BMKillHandle of a block that is no live handle");
        return call.done(ErrParam);
    }
    *handle = nullptr;
    return call.done(NoError);
}

GSPtr BMAllocatePtr(GSSize size, GSFlags flags, Int16 /*reserved*/) {
    Call call("BMAllocatePtr", 0, Call::Threads::Any);
    if (call.refused()) {
        return nullptr;
    }
    GSPtr ptr = krx::sim::allocatePtr(size, krx::sim::clears(flags));
    call.done(ptr == nullptr ? ErrMemoryFull : NoError);
    return ptr;
}

GSSize BMGetPtrSize(GSConstPtr ptr) {
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    const Allocation* a = krx::sim::find(ptr, Allocation::Kind::Pointer);
    return a == nullptr ? 0 : a->size;
}

GSErrCode BMKillPtr(GSPtr* ptr) {
    Call call("BMKillPtr", 0, Call::Threads::Any);
    if (call.refused()) {
        return call.refusal();
    }
    if (ptr == nullptr || *ptr == nullptr) {
        return call.done(NoError);
    }
    if (!krx::sim::releaseOwnPtr(*ptr)) {
        krx::sim::noteMisuse("BMKillPtr of a block that is no live pointer");
        return call.done(ErrParam);
    }
    *ptr = nullptr;
    return call.done(NoError);
}

// No accounting lookup is done; null memory or a size of 0 or less does nothing.
void BNZeroMemory(void* memory, GSSize size) {
    if (memory != nullptr && size > 0) {
        std::memset(memory, 0, static_cast<std::size_t>(size));
    }
}

void DBPrintf(const char* format, ...) {
    Call call("DBPrintf", 0, Call::Threads::Any);
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures the length, on a copy, because vsnprintf consumes the va_list
    // it is given.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) {
        // size() + 1 leaves room for the terminator that vsnprintf writes at data()[size()]. A
        // format error gives a negative length and records an empty line.
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    }
    va_end(args);
    // Trailing newlines are stripped, so "x\n\n" is stored as "x".
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    state().debugOutput.push_back(line);
}

bool RSGetIndString(GS::UniString* text, GSResID resID, Int32 index, GSResModule resModule) {
    Call call("RSGetIndString", 0, Call::Threads::Any);
    if (call.refused() || text == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    // An unknown module is reported as APIERR_BADPARS, and a missing string as APIERR_BADINDEX.
    const krx::sim::AddOnRecord* addOn = state().addOn(resModule);
    if (addOn == nullptr) {
        call.done(APIERR_BADPARS);
        return false;
    }
    const std::optional<std::string> found = addOn->resources.indString(resID, index);
    if (!found) {
        call.done(APIERR_BADINDEX);
        return false;
    }
    *text = GS::UniString(*found, GS::CC_UTF8);
    return true;
}
