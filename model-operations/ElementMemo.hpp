#pragma once

#include "host/api/Elements.hpp"

namespace krx {

// Releases every block an element memo holds: the host's own release first, then block by block what
// it kept after refusing, so that no path leaves a memo's memory behind. Empty slots are left alone.
void releaseMemo(API_ElementMemo& memo);

// Releases a memo when the scope ends, however it is left.
class ScopedMemo {
public:
    explicit ScopedMemo(API_ElementMemo& memo) : memo_(memo) {}
    ~ScopedMemo() { releaseMemo(memo_); }
    ScopedMemo(const ScopedMemo&) = delete;
    ScopedMemo& operator=(const ScopedMemo&) = delete;

private:
    API_ElementMemo& memo_;
};

}  // namespace krx
