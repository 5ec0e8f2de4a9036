/* A deterministic stand-in for the RNNoise library, for tests only. */
#include "rnnoise.h"
#include "rnnoise_standin_control.h"

#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

/* Each successful rnnoise_model_from_buffer hands one of these to the caller, who releases it with
   rnnoise_model_free; destroying a state leaves its model alone. */
struct RNNModel {
    int magicOk;
};

struct DenoiseState {
    RNNModel *model;
    /* Ring as long as the lag: the slot at pos holds the sample stored 960 samples earlier, and
       calloc's zeros make the first two frames silent. */
    float history[RNNOISE_STANDIN_LAG];
    int pos;
};

static _Atomic float standinGain = 1.0f;
/* Creations left before rnnoise_create refuses: 0 refuses, a negative value sets no limit. */
static atomic_int failAfter = -1;
static atomic_int liveStates = 0;
static atomic_int liveModels = 0;
static atomic_long frames = 0;
static const void *_Atomic lastBlob = NULL;
static atomic_int lastLength = 0;

void rnnoise_standin_set_gain(float gain) { standinGain = gain; }
void rnnoise_standin_fail_create_after(int n) { failAfter = n; }
int rnnoise_standin_live_states(void) { return liveStates; }
int rnnoise_standin_live_models(void) { return liveModels; }
long rnnoise_standin_frames(void) { return frames; }
const void *rnnoise_standin_last_blob(void) { return lastBlob; }
int rnnoise_standin_last_blob_length(void) { return lastLength; }
void rnnoise_standin_reset(void) {
    standinGain = 1.0f;
    failAfter = -1;
}

int rnnoise_get_size(void) { return (int)sizeof(DenoiseState); }
int rnnoise_get_frame_size(void) { return RNNOISE_STANDIN_FRAME; }

RNNModel *rnnoise_model_from_buffer(const void *ptr, int len) {
    lastBlob = ptr;
    lastLength = len;
    const size_t magicLength = strlen(RNNOISE_STANDIN_MAGIC);
    /* The length is checked before memcmp so that a short blob is not read past its end. The blob
       was recorded above, so a rejected one can be inspected too. */
    if (!ptr || len < (int)magicLength || memcmp(ptr, RNNOISE_STANDIN_MAGIC, magicLength) != 0) return NULL;
    RNNModel *m = calloc(1, sizeof(RNNModel));
    if (!m) return NULL;
    m->magicOk = 1;
    ++liveModels;
    return m;
}

void rnnoise_model_free(RNNModel *model) {
    if (!model) return;
    --liveModels;
    free(model);
}

DenoiseState *rnnoise_create(RNNModel *model) {
    int n = failAfter;
    if (n == 0) return NULL;
    /* Counts down to 0 and stays there, so refusals last until the knob is set again or reset. */
    if (n > 0) failAfter = n - 1;
    DenoiseState *st = calloc(1, sizeof(DenoiseState));
    if (!st) return NULL;
    st->model = model;
    ++liveStates;
    return st;
}

void rnnoise_destroy(DenoiseState *st) {
    if (!st) return;
    --liveStates;
    free(st);
}

float rnnoise_process_frame(DenoiseState *st, float *out, const float *in) {
    const float g = standinGain;
    for (int i = 0; i < RNNOISE_STANDIN_FRAME; ++i) {
        /* Read before out[i] is written, so in and out may be the same buffer. */
        const float x = in[i];
        out[i] = st->history[st->pos] * g;
        st->history[st->pos] = x;
        st->pos = (st->pos + 1) % RNNOISE_STANDIN_LAG;
    }
    ++frames;
    return 0.5f;
}
