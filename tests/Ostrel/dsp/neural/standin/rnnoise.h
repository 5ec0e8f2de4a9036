/* Test stand-in for the RNNoise C interface: the same declarations as the
 * library's public header, so the suppressor's wrapper can be built and
 * tested without the library. */
#ifndef VELORIN_TEST_RNNOISE_STANDIN_H
#define VELORIN_TEST_RNNOISE_STANDIN_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DenoiseState DenoiseState;
typedef struct RNNModel RNNModel;

int rnnoise_get_size(void);
int rnnoise_get_frame_size(void);
DenoiseState *rnnoise_create(RNNModel *model);
void rnnoise_destroy(DenoiseState *st);
float rnnoise_process_frame(DenoiseState *st, float *out, const float *in);
RNNModel *rnnoise_model_from_buffer(const void *ptr, int len);
void rnnoise_model_free(RNNModel *model);

#ifdef __cplusplus
}
#endif

#endif
