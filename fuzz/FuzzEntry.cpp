// SPDX-License-Identifier: MIT
// libFuzzer's entry; the build names the target it calls with ZV_FUZZ_TARGET.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return zvfuzz::ZV_FUZZ_TARGET(data, size);
}
