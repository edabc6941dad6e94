// SPDX-License-Identifier: MIT
// Replays every input kept in tests/fixtures/fuzz-regressions/TARGET/ through its fuzz target, so
// the inputs that once broke a reader are tried in every test run, not only by the fuzz job.
#include "FuzzTargets.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace
{

// One replay case: the name of the folder directly above the file, which selects the fuzz target,
// and the path of the file whose bytes are fed to it.
struct KeptInput
{
    std::string target;
    std::string path;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in KeptInput's namespace;
// cases are then shown by path.
void PrintTo(const KeptInput& input, std::ostream* out)
{
    *out << input.path;
}

using Target = int (*)(const uint8_t*, size_t);

// The names must match the fixture folders' names exactly; an unknown one gives null, which fails
// the test for each file in that folder.
Target targetNamed(const std::string& name)
{
    if (name == "sprite")
    {
        return zvfuzz::fuzzSprite;
    }
    if (name == "level_list")
    {
        return zvfuzz::fuzzLevelList;
    }
    if (name == "layout")
    {
        return zvfuzz::fuzzLayout;
    }
    return name == "entities" ? zvfuzz::fuzzEntities : nullptr;
}

std::vector<KeptInput> keptInputs()
{
    namespace fs = std::filesystem;
    std::vector<KeptInput> inputs;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing.
    for (const fs::directory_entry& folder : fs::directory_iterator(ZV_FIXTURES_DIR "/fuzz-regressions", error))
    {
        if (!folder.is_directory())
        {
            continue;
        }
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path(), error))
        {
            if (file.is_regular_file())
            {
                inputs.push_back({folder.path().filename().string(), file.path().string()});
            }
        }
    }
    // Directory iteration has no specified order, so sorting by path keeps the case order stable.
    std::sort(inputs.begin(), inputs.end(), [](const KeptInput& a, const KeptInput& b) { return a.path < b.path; });
    return inputs;
}

class FuzzRegression : public ::testing::TestWithParam<KeptInput>
{
};

TEST_P(FuzzRegression, ReplaysWithoutAFault)
{
    const Target target = targetNamed(GetParam().target);
    ASSERT_NE(target, nullptr) << "no fuzz target named " << GetParam().target << " for " << GetParam().path;
    const std::string data = zvtest::readFile(GetParam().path);
    // A broken check aborts the test process with the check's message.
    EXPECT_EQ(target(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
}

// GoogleTest accepts only unique names of letters, digits and underscores: layout/a-1.txt becomes
// layout_a_1, so layout/a_1.bin beside it would clash.
std::string inputName(const ::testing::TestParamInfo<KeptInput>& info)
{
    std::string name = info.param.target + "_" + std::filesystem::path(info.param.path).stem().string();
    for (char& character : name)
    {
        // Without the cast, a negative char would be undefined behaviour in isalnum.
        if (!std::isalnum(static_cast<unsigned char>(character)))
        {
            character = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzRegression, ::testing::ValuesIn(keptInputs()), inputName);

} // namespace
