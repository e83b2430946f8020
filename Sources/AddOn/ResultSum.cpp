/*
 * Adds the results in 64 bits, clamps the sum to the GSErrCode range and returns it; for example,
 * -5 and 5 sum to 0, so -5 is returned.
 */
#include "Sources/AddOn/ResultSum.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace krx::shell {

GSErrCode sumOfResults(const GSErrCode* results, std::size_t count) {
    std::int64_t sum = 0;
    GSErrCode firstFailure = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += results[i];
        // Keeps the first non-zero result, which stands in for a sum of 0.
        if (firstFailure == 0) {
            firstFailure = results[i];
        }
    }
    const std::int64_t held = std::clamp<std::int64_t>(sum, std::numeric_limits<GSErrCode>::min(),
                                                       std::numeric_limits<GSErrCode>::max());
    return held == 0 ? firstFailure : static_cast<GSErrCode>(held);
}

}  // namespace krx::shell
