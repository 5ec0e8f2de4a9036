// Every input that once made a fuzz target fail, kept in
// regressions/<target>/, runs through that target again. A target stops the
// process on a failed check, which fails this test.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/fuzz/FuzzSupport.hpp"

namespace {

struct FuzzEntry {
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
};

#include "FuzzEntries.inc"

void PrintTo(const FuzzEntry& entry, std::ostream* os) { *os << entry.name; }

class FuzzRegression : public ::testing::TestWithParam<FuzzEntry> {};

TEST_P(FuzzRegression, KeptInputsPass) {
    const std::filesystem::path folder = std::filesystem::path(VELORIN_FUZZ_REGRESSIONS) / GetParam().name;
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no input kept";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = fuzz::readFile(entry.path());
        EXPECT_EQ(GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(kFuzzEntries),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
