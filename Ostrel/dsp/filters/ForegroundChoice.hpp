// The judge between the filters of the echo canceller. The background
// filter learns on every block with a reference; the foreground filter makes
// the output. A learning filter cannot be judged by the residual it leaves on
// the blocks it has just learnt from: during double talk it chases the
// near-end talker from block to block and so leaves less residual than any
// fixed filter while its echo estimate is garbage. So a snapshot of the
// background, the candidate, is held still and run beside the foreground for
// a trial of a few blocks; it replaces the foreground only when it has left
// clearly less residual over the trial, and then (or when it failed) a new
// snapshot starts the next trial.
//
// "Clearly less" is two conditions. The residual gap (foreground −
// candidate) is 2·Σ e_f·(y_c − y_f) − Σ(y_c − y_f)², and by Cauchy-Schwarz
// its first term stays within 2·√(foreground residual · difference energy),
// so a gap whose square exceeds residual · difference means that the
// candidate's change explains a real part of the foreground's residual, not
// noise that merely happens to correlate with it. And the candidate's
// residual must be a good deal below the foreground's, which near-end speech
// in both residuals keeps it from during double talk. How much below
// depends on what the foreground has shown it removes (microphone against
// its residual over recent stretches of kTrialBlocks blocks): one that has
// shown little has little to lose and follows the background closely, one
// that works is strict. Below kStrictAboveDB it even follows the background
// itself, block by block, whenever that leaves clearly less residual: a
// learning filter gains several dB a second that a trial of a snapshot would
// hold back. So does it while the learning is fresh, except on a block whose
// residual lies far above what the foreground has shown (residualJumped):
// there the near end talks, and the fresh learner only chases it.
//
// The background itself is put back to the foreground when it has clearly
// left more residual than that: more than twice the foreground's, and
// beyond the same bound (on the block, and smoothed over a few and about ten
// blocks). Double talk or a burst drove it off.
#pragma once

#include <algorithm>
#include <cmath>

namespace ostrel {

class ForegroundChoice {
public:
    enum class Trial { Running, Take, Drop };

    static constexpr int kTrialBlocks = 8;
    // Candidate residual above the floor below this share of the
    // foreground's (-1 dB) at the end of a trial, for a foreground that has
    // shown it works. While the foreground itself removes hardly anything
    // (residual above kPoor of the microphone: a fresh start, a changed
    // path) a candidate below the second share (-6 dB) wins already after
    // kEarlyBlocks.
    static constexpr float kLess = 0.8f;
    // A foreground that has not yet shown much (at most kLenientBelowDB of
    // reduction in any recent stretch) has little to lose: a candidate below
    // kLenient of its residual wins. From kStrictAboveDB on the full kLess
    // holds; in between the share moves with the dB. What was shown fades by
    // kShownDecay per stretch of kTrialBlocks (about 1 dB/s), so double
    // talk, which hides how good the foreground is, does not make it lenient.
    static constexpr float kLenient = 0.9f;
    static constexpr float kLenientBelowDB = 3.0f;
    static constexpr float kStrictAboveDB = 10.0f;
    static constexpr float kShownDecay = 0.99f;
    // Below this the foreground simply follows: any candidate that leaves
    // significantly less residual wins at once, block by block.
    static constexpr float kFollowBelowDB = 6.0f;
    static constexpr float kMuchLess = 0.25f;
    static constexpr float kPoor = 0.7f;
    static constexpr int kEarlyBlocks = 2;
    // Squared gap against its bound: the gap must exceed the bound's half
    // for a take and twice it for a reset.
    static constexpr float kTake = 0.25f;
    static constexpr float kReset = 4.0f;
    // While the learning is fresh a lower bound will do.
    static constexpr float kFreshTake = 0.15f;
    // A residual this far (about 15 dB) above what the foreground has shown
    // on a stretch; below it the residual of a filter still learning the
    // far end alone wanders.
    static constexpr float kJump = 30.0f;
    // Microphone over the foreground's echo estimate (+0.8 dB); more lets
    // early double talk through where the near end is quiet.
    static constexpr float kLouder = 1.2f;

    // audio thread; wait-free. One block of the trial: the residual energies
    // the foreground and the candidate left, the energy of the difference of
    // their echo estimates and the microphone's energy. On Take and Drop the caller installs a new
    // candidate (after Take, the old one as foreground).
    Trial trial(float foregroundResidual, float candidateResidual, float difference, float microphone) {
        microphone_ += microphone;
        foreground_ += foregroundResidual;
        candidate_ += candidateResidual;
        difference_ += difference;
        ++blocks_;
        const float gap = foreground_ - candidate_;
        const bool significant = gap > 0.0f && gap * gap > kTake * foreground_ * difference_;
        Trial outcome = Trial::Running;
        // What lies above the floor is what a better filter could remove.
        const float floor = static_cast<float>(blocks_) * floor_;
        if (significant && candidate_ - floor < requiredShare() * (foreground_ - floor) && blocks_ >= kTrialBlocks)
            outcome = Trial::Take;
        else if (significant && candidate_ < kMuchLess * foreground_ && foreground_ > kPoor * microphone_ && blocks_ >= kEarlyBlocks)
            outcome = Trial::Take;
        else if (significant && candidate_ < foreground_ && shownDB() < kFollowBelowDB)
            outcome = Trial::Take;
        else if (blocks_ >= kTrialBlocks)
            outcome = Trial::Drop;
        if (outcome != Trial::Running) restartTrial();
        return outcome;
    }

    // audio thread; wait-free. Every block with a reference, before
    // followsBackground or trial: the foreground's residual and the
    // microphone's energy. Every kTrialBlocks blocks their ratio counts as
    // what the foreground has shown it removes. Measured apart from the
    // trials, which a take ends early: a foreground that takes a new filter
    // every few blocks must still show what it does, or it would pass for
    // fresh for ever and follow the learning filter into double talk.
    void noteReduction(float foregroundResidual, float microphone) {
        shownMicrophone_ += microphone;
        shownForeground_ += foregroundResidual;
        if (++shownBlocks_ < kTrialBlocks) return;
        shown_ = std::max(shown_ * kShownDecay, shownMicrophone_ / std::max(shownForeground_, 1e-12f));
        restartReduction();
    }

    // audio thread; wait-free. Whether the foreground takes the background
    // itself, at once: the background left less residual on this block, by a
    // gap its difference from the foreground explains, and either the
    // learning is still fresh (its step has not settled: there is little to
    // protect, and the learner gains several dB a second that a trial would
    // hold back) or the foreground has shown less than kStrictAboveDB of
    // reduction. After true the caller restarts the trial (resume).
    bool followsBackground(float foregroundResidual, float backgroundResidual, float difference, bool freshLearning = false) const {
        const float gap = foregroundResidual - backgroundResidual;
        if (!(gap > 0.0f)) return false;
        if (freshLearning) return gap * gap > kFreshTake * foregroundResidual * difference;
        return shownDB() < kStrictAboveDB && gap * gap > kTake * foregroundResidual * difference;
    }

    // audio thread; wait-free. Whether the foreground's residual on this
    // block lies far above what it has shown it removes while the microphone
    // carries clearly more than its echo estimate: the near end talks, and a
    // learning filter's lower residual is its chase of the near end, not a
    // better echo path. At the onset of a far-end syllable the residual
    // jumps too, but there the estimate is about as loud as the microphone.
    bool residualJumped(float foregroundResidual, float microphone, float echoEstimate) const {
        return foregroundResidual * shown_ > kJump * microphone && microphone > kLouder * echoEstimate;
    }

    // audio thread; wait-free. The best recent reduction, in dB.
    float shownDB() const { return 10.0f * std::log10(std::max(shown_, 1e-6f)); }
    // audio thread; wait-free. The share of the foreground's residual (above
    // the floor) that a candidate must stay below at the end of a trial.
    float requiredShare() const {
        const float t = std::clamp((shownDB() - kLenientBelowDB) / (kStrictAboveDB - kLenientBelowDB), 0.0f, 1.0f);
        return kLenient + t * (kLess - kLenient);
    }

    // audio thread; wait-free. Every block, with or without reference: the
    // foreground's residual energy, whose running minimum is the floor of
    // what no filter removes (room noise, a steady near-end hum).
    void noteResidual(float foregroundResidual) {
        floor_ = started_ ? std::min(foregroundResidual, floor_ * kFloorRise) : foregroundResidual;
        started_ = true;
    }

    // audio thread; wait-free. Whether the background has clearly left more
    // residual than the foreground; after true the caller resets it.
    bool backgroundDiverged(float foregroundResidual, float backgroundResidual, float difference) {
        const float excess = backgroundResidual - foregroundResidual;
        const float bound = foregroundResidual * difference;
        shortExcess_ = kShortKeep * shortExcess_ + (1.0f - kShortKeep) * excess;
        shortBound_ = kShortKeep * kShortKeep * shortBound_ + (1.0f - kShortKeep) * (1.0f - kShortKeep) * bound;
        longExcess_ = kLongKeep * longExcess_ + (1.0f - kLongKeep) * excess;
        longBound_ = kLongKeep * kLongKeep * longBound_ + (1.0f - kLongKeep) * (1.0f - kLongKeep) * bound;
        shortFore_ = kShortKeep * shortFore_ + (1.0f - kShortKeep) * foregroundResidual;
        longFore_ = kLongKeep * longFore_ + (1.0f - kLongKeep) * foregroundResidual;
        const bool diverged = clear(excess, bound, foregroundResidual) || clear(shortExcess_, shortBound_, shortFore_) ||
                              clear(longExcess_, longBound_, longFore_);
        if (diverged) restartBackground();
        return diverged;
    }

    // audio thread; wait-free. When the filters were cleared.
    void restart() {
        shown_ = 1.0f;
        restartReduction();
        resume();
    }
    // audio thread; wait-free. When the filters were put back to an earlier
    // foreground: what it has shown still holds.
    void resume() {
        restartTrial();
        restartBackground();
    }

private:
    static constexpr float kShortKeep = 0.6f;  // a few blocks
    static constexpr float kLongKeep = 0.9f;   // about ten blocks
    static constexpr float kFloorRise = 1.002f;  // per block: about 1.6 dB/s at 48 kHz

    // A learning filter does not improve steadily: on its way it may leave
    // more residual for a while than an earlier snapshot of itself. Only an
    // excess of more than kDrift times the foreground's residual counts.
    static bool clear(float excess, float bound, float foreground) {
        return excess > kDrift * foreground && excess * excess > kReset * bound;
    }
    static constexpr float kDrift = 1.0f;
    void restartTrial() {
        foreground_ = candidate_ = difference_ = microphone_ = 0.0f;
        blocks_ = 0;
    }
    void restartReduction() {
        shownMicrophone_ = shownForeground_ = 0.0f;
        shownBlocks_ = 0;
    }
    void restartBackground() { shortExcess_ = shortBound_ = longExcess_ = longBound_ = shortFore_ = longFore_ = 0.0f; }

    float foreground_ = 0.0f, candidate_ = 0.0f, difference_ = 0.0f, microphone_ = 0.0f;
    float floor_ = 0.0f;
    bool started_ = false;
    float shown_ = 1.0f;  // best reduction (microphone / foreground residual) of recent stretches
    float shownMicrophone_ = 0.0f, shownForeground_ = 0.0f;
    int shownBlocks_ = 0;
    int blocks_ = 0;
    float shortExcess_ = 0.0f, shortBound_ = 0.0f;
    float longExcess_ = 0.0f, longBound_ = 0.0f;
    float shortFore_ = 0.0f, longFore_ = 0.0f;
};

}  // namespace ostrel
