// SPDX-License-Identifier: MIT
#include "Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// The rasteriser's thread count is the game's pick only where the player's environment names
// none; any setting of theirs, an empty one too, is left as it is.
TEST(RasteriserThreads, PickedOnlyWhereTheEnvironmentSaysNothing)
{
    struct Case
    {
        const char* before; // null: not set
        const char* after;
    };
    const std::string picked = std::to_string(zv::RASTERISER_THREADS);
    const Case cases[] = {{nullptr, picked.c_str()}, {"4", "4"}, {"16", "16"}, {"", ""}};
    const char* saved = std::getenv(zv::RASTERISER_THREADS_VARIABLE);
    const std::string savedValue = saved != nullptr ? saved : "";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before != nullptr ? std::string("set to \"") + c.before + "\"" : "not set");
        if (c.before != nullptr)
        {
            setenv(zv::RASTERISER_THREADS_VARIABLE, c.before, 1);
        }
        else
        {
            unsetenv(zv::RASTERISER_THREADS_VARIABLE);
        }
        zv::Platform::chooseRasteriserThreads();
        const char* now = std::getenv(zv::RASTERISER_THREADS_VARIABLE);
        ASSERT_NE(now, nullptr);
        EXPECT_STREQ(now, c.after);
    }
    if (saved != nullptr)
    {
        setenv(zv::RASTERISER_THREADS_VARIABLE, savedValue.c_str(), 1);
    }
    else
    {
        unsetenv(zv::RASTERISER_THREADS_VARIABLE);
    }
}

} // namespace
