/*
 * Forwards each call to the RNNoise C library when VELORIN_HAVE_RNNOISE is defined, and otherwise
 * provides inert functions with the same signatures, so callers need no ifdef of their own.
 */
#include "Ostrel/dsp/neural/RNNoiseApi.hpp"

#ifdef VELORIN_HAVE_RNNOISE
#include <rnnoise.h>
#endif

namespace ostrel::rnnoise_api {

#ifdef VELORIN_HAVE_RNNOISE

bool available() { return true; }
RNNModel* modelFromBuffer(const void* blob, int length) { return rnnoise_model_from_buffer(blob, length); }
void modelFree(RNNModel* model) { rnnoise_model_free(model); }
DenoiseState* create(RNNModel* model) { return rnnoise_create(model); }
void destroy(DenoiseState* state) { rnnoise_destroy(state); }
int frameSize() { return rnnoise_get_frame_size(); }
// The voice probability that the library returns is dropped.
void processFrame(DenoiseState* state, float* out, const float* in) { (void)rnnoise_process_frame(state, out, in); }

#else

bool available() { return false; }
RNNModel* modelFromBuffer(const void*, int) { return nullptr; }
void modelFree(RNNModel*) {}
DenoiseState* create(RNNModel*) { return nullptr; }
void destroy(DenoiseState*) {}
// Still positive, and the same 480 that RNNoiseProcessor::latencyFor defaults to.
int frameSize() { return 480; }
void processFrame(DenoiseState*, float*, const float*) {}

#endif

}  // namespace ostrel::rnnoise_api
