// Every kept input of every fuzz target runs through the target as in a fuzzing run: the seed
// corpus (fuzz/corpus/<target>) and the inputs that once made a target fail
// (fuzz/regressions/<target>). A target aborts on a broken promise; the sanitizer build adds
// the memory and undefined-behaviour checks.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define VANDREL_FUZZ_TARGET(name) extern "C" int FuzzOne_##name(const uint8_t* data, size_t size);
#include "tests/reliability/fuzzing/fuzz_targets.inc"
#undef VANDREL_FUZZ_TARGET

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

struct FuzzTarget
{
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

const FuzzTarget kTargets[] = {
#define VANDREL_FUZZ_TARGET(name) {#name, FuzzOne_##name},
#include "tests/reliability/fuzzing/fuzz_targets.inc"
#undef VANDREL_FUZZ_TARGET
};

std::vector<fs::path> KeptInputs(const std::string& target)
{
    std::vector<fs::path> inputs;
    for (const char* kind : {"corpus", "regressions"})
    {
        const fs::path directory = fs::path(VANDREL_FUZZ_DIR) / kind / target;
        if (fs::is_directory(directory))
            for (const auto& entry : fs::directory_iterator(directory))
                inputs.push_back(entry.path());
    }
    return inputs;
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget>
{
};

TEST_P(FuzzReplay, EveryKeptInputRunsThrough)
{
    const std::vector<fs::path> inputs = KeptInputs(GetParam().name);
    ASSERT_FALSE(inputs.empty()) << "no seed corpus for " << GetParam().name;
    for (const auto& input : inputs)
    {
        SCOPED_TRACE(input.string());
        std::ifstream file(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        EXPECT_EQ(GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& target) {
                             return std::string(target.param.name);
                         });

} // namespace
} // namespace vandrel::test
