// The neural suppressor's network, loaded once per run from the weights file
// "rnnoise_weights.bin" beside the program. When it cannot load, there is no
// model for the rest of the run and rnnoise cards use the spectral reducer.
#pragma once

#include <memory>
#include <string>

struct RNNModel;

namespace ostrel {

class RNNoiseModel final {
public:
    static constexpr const char* kResourceName = "rnnoise_weights.bin";

    // any thread; the first call loads (concurrent first calls wait for that
    // one load), later calls return the same value, null included.
    static const RNNoiseModel* shared();

    // main thread; allocates. Loads the weights at `path`: null when the file
    // is missing or unreadable, 1024 bytes or smaller, unusable as a model, or
    // when a trial denoiser state cannot be made.
    static std::unique_ptr<RNNoiseModel> load(const std::string& path);

    // main thread. The weights file beside the running program.
    static std::string resourcePath();

    RNNoiseModel(const RNNoiseModel&) = delete;
    RNNoiseModel& operator=(const RNNoiseModel&) = delete;
    ~RNNoiseModel();

    RNNModel* model() const { return model_; }

private:
    RNNoiseModel(RNNModel* model, void* blob) : model_(model), blob_(blob) {}

    RNNModel* model_;
    void* blob_;  // the weights the model points into; lives as long as the model
};

}  // namespace ostrel
