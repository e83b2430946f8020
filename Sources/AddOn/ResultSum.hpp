#pragma once

#include <cstddef>

#include "host/api/Types.hpp"

namespace krx::shell {

// The one code that tells the host whether any of several registration steps failed: the sum of
// their results. Host codes are large negative numbers, so the sum is taken wide and held at the
// most negative code instead of overflowing; a sum that cancels out to 0 although a step failed
// gives the first failure's code instead, so a failure is never reported as success.
GSErrCode sumOfResults(const GSErrCode* results, std::size_t count);

}  // namespace krx::shell
