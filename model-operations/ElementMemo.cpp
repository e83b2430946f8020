/*
 * Frees an element memo in two passes: first the host disposes its handles, then the three
 * coordinate blocks and the picture handle are killed one by one, and each slot is skipped when
 * null.
 */
#include "model-operations/ElementMemo.hpp"

#include "host/api/Memory.hpp"

namespace krx {

namespace {

void releaseBlock(API_Coord*& block) {
    if (block != nullptr) {
        BMKillPtr(reinterpret_cast<GSPtr*>(&block));
    }
}

}  // namespace

void releaseMemo(API_ElementMemo& memo) {
    ACAPI_DisposeElemMemoHdls(&memo);
    releaseBlock(memo.sectionSegmentMainCoords);
    releaseBlock(memo.sectionSegmentDistCoords);
    releaseBlock(memo.sectionSegmentDepthCoords);
    if (memo.pictHdl != nullptr) {
        BMKillHandle(&memo.pictHdl);
    }
}

}  // namespace krx
