/*
 * Reads the weights file into an aligned block, builds a model on it and proves the model with a
 * trial state before handing out an owner for both. A failure at one of these steps frees what was
 * made so far and yields null, which shared() then keeps for the rest of the run.
 */
#include "Ostrel/dsp/neural/RNNoiseModel.hpp"

#include "Ostrel/dsp/neural/RNNoiseApi.hpp"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace ostrel {

namespace {
constexpr size_t kAlignment = 64;
constexpr std::uintmax_t kSmallestBlob = 1024;  // anything this small is no network
}  // namespace

const RNNoiseModel* RNNoiseModel::shared() {
    // Never destroyed: processors on audio threads may use it until exit.
    static const RNNoiseModel* const instance = load(resourcePath()).release();
    return instance;
}

std::string RNNoiseModel::resourcePath() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the link the bare name is used, which resolves against the working directory.
    if (ec) return kResourceName;
    return (exe.parent_path() / kResourceName).string();
}

std::unique_ptr<RNNoiseModel> RNNoiseModel::load(const std::string& path) {
    std::vector<char> bytes;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return nullptr;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return nullptr;
    } catch (const std::exception&) {  // a read error (a folder, a failing disk)
        return nullptr;
    }
    if (bytes.size() <= kSmallestBlob || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;

    // aligned_alloc wants a size that is a multiple of the alignment: 1025 bytes become 1088,
    // which is 17 blocks of 64.
    const size_t rounded = (bytes.size() + kAlignment - 1) / kAlignment * kAlignment;
    void* blob = std::aligned_alloc(kAlignment, rounded);
    if (!blob) return nullptr;
    std::memcpy(blob, bytes.data(), bytes.size());

    RNNModel* model = rnnoise_api::modelFromBuffer(blob, static_cast<int>(bytes.size()));
    if (!model) {
        std::free(blob);
        return nullptr;
    }
    DenoiseState* trial = rnnoise_api::create(model);
    if (!trial) {
        rnnoise_api::modelFree(model);
        std::free(blob);
        return nullptr;
    }
    rnnoise_api::destroy(trial);
    return std::unique_ptr<RNNoiseModel>(new RNNoiseModel(model, blob));
}

RNNoiseModel::~RNNoiseModel() {
    // The model goes first because it points into the blob.
    rnnoise_api::modelFree(model_);
    std::free(blob_);
}

}  // namespace ostrel
