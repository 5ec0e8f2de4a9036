/* Knobs and counters of the RNNoise test stand-in.
 *
 * The stand-in "denoiser" multiplies each sample by a gain and delays it by
 * two frames (960 samples at 48 kHz), the lag the suppressor's latency
 * budget is built for. A model is made from any blob that starts with the
 * magic text below. */
#ifndef VELORIN_TEST_RNNOISE_STANDIN_CONTROL_H
#define VELORIN_TEST_RNNOISE_STANDIN_CONTROL_H

#ifdef __cplusplus
extern "C" {
#endif

#define RNNOISE_STANDIN_MAGIC "VLRNWTS1"
#define RNNOISE_STANDIN_FRAME 480
#define RNNOISE_STANDIN_LAG (2 * RNNOISE_STANDIN_FRAME)

/* Gain applied by every state (default 1). */
void rnnoise_standin_set_gain(float gain);
/* The next `n` calls of rnnoise_create succeed, later ones return null;
 * a negative n (the default) never fails. */
void rnnoise_standin_fail_create_after(int n);
/* States created and not yet destroyed. */
int rnnoise_standin_live_states(void);
/* Frames processed by all states. */
long rnnoise_standin_frames(void);
/* Address and length of the last blob handed to rnnoise_model_from_buffer. */
const void *rnnoise_standin_last_blob(void);
int rnnoise_standin_last_blob_length(void);
/* Models made and not yet freed. */
int rnnoise_standin_live_models(void);
/* Back to the defaults (does not touch the live counts). */
void rnnoise_standin_reset(void);

#ifdef __cplusplus
}
#endif

#endif
