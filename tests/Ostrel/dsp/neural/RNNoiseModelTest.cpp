#include "Ostrel/dsp/neural/RNNoiseModel.hpp"

#include "rnnoise_standin_control.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace ostrel {
namespace {

class RNNoiseModelLoad : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("velorin-rnnoise-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        rnnoise_standin_reset();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        rnnoise_standin_reset();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = dir / name;
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before a caller loads the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string weights(size_t size) {
        std::string s(RNNOISE_STANDIN_MAGIC);
        // Pads after the magic with 'w', so the result is exactly size bytes long.
        s.resize(size, 'w');
        return s;
    }
    std::filesystem::path dir;
};

TEST_F(RNNoiseModelLoad, RefusedFiles) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The first case starts with the right magic, so only its length can refuse it; 1025 bytes
    // load in the next test. The last is long enough but lacks the magic.
    const Case cases[] = {
        {"exactly 1024 bytes", weights(1024)},
        {"empty", ""},
        {"not a model", std::string(4096, 'x')},
    };
    // Counts are compared with a baseline, not zero, since the shared model may already be live in
    // this process.
    const int models = rnnoise_standin_live_models();
    for (const Case& c : cases) {
        EXPECT_EQ(RNNoiseModel::load(write("w.bin", c.bytes)), nullptr) << c.what;
    }
    EXPECT_EQ(RNNoiseModel::load((dir / "missing.bin").string()), nullptr);
    EXPECT_EQ(RNNoiseModel::load(dir.string()), nullptr);  // a folder is no file
    EXPECT_EQ(rnnoise_standin_live_models(), models);
}

TEST_F(RNNoiseModelLoad, AcceptedFileIsCopiedIntoAnAlignedBlock) {
    const std::string bytes = weights(1025);
    auto m = RNNoiseModel::load(write("w.bin", bytes));
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->model(), nullptr);
    const void* blob = rnnoise_standin_last_blob();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blob) % 64, 0u);
    // Must stop the test on a mismatch: the memcmp below reads 1025 bytes from the blob.
    ASSERT_EQ(rnnoise_standin_last_blob_length(), 1025);
    EXPECT_EQ(std::memcmp(blob, bytes.data(), bytes.size()), 0);
}

TEST_F(RNNoiseModelLoad, TrialStateFailureRefusesTheModelAndFreesIt) {
    const int models = rnnoise_standin_live_models();
    const int states = rnnoise_standin_live_states();
    // With 0 the very first state creation fails, which here is the loader's trial state.
    rnnoise_standin_fail_create_after(0);
    EXPECT_EQ(RNNoiseModel::load(write("w.bin", weights(4096))), nullptr);
    EXPECT_EQ(rnnoise_standin_live_models(), models);
    EXPECT_EQ(rnnoise_standin_live_states(), states);
}

TEST_F(RNNoiseModelLoad, TrialStateIsDestroyedAtOnce) {
    const int states = rnnoise_standin_live_states();
    auto m = RNNoiseModel::load(write("w.bin", weights(4096)));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(rnnoise_standin_live_states(), states);
}

TEST(RNNoiseModelShared, LoadsTheWeightsBesideTheProgramOnce) {
    EXPECT_EQ(std::filesystem::path(RNNoiseModel::resourcePath()).filename(), "rnnoise_weights.bin");
    EXPECT_EQ(std::filesystem::path(RNNoiseModel::resourcePath()).parent_path(),
              std::filesystem::read_symlink("/proc/self/exe").parent_path());
    const RNNoiseModel* first = RNNoiseModel::shared();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RNNoiseModel::shared(), first);
}

}  // namespace
}  // namespace ostrel
