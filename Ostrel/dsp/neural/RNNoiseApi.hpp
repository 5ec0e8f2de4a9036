// The few calls of the RNNoise C library that the suppressor uses, behind one
// seam: without the library (VELORIN_HAVE_RNNOISE undefined) no model can be
// made, so nothing else is ever called and every rnnoise card falls back.
#pragma once

struct RNNModel;
struct DenoiseState;

namespace ostrel::rnnoise_api {

// main thread. True when the program was built with the library.
bool available();
// main thread. A model from a weights blob, or null.
RNNModel* modelFromBuffer(const void* blob, int length);
// main thread.
void modelFree(RNNModel* model);
// main thread. A denoiser state, or null.
DenoiseState* create(RNNModel* model);
// main thread.
void destroy(DenoiseState* state);
// any thread. Samples per frame at 48 kHz.
int frameSize();
// audio thread; one frame in the 16-bit sample range.
void processFrame(DenoiseState* state, float* out, const float* in);

}  // namespace ostrel::rnnoise_api
