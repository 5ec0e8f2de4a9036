// The judge between the echo canceller's filters, fed block energies by
// hand: when a candidate wins, when it loses, how strict a foreground that
// works is, and when the learning filter is put back.
#include "Ostrel/dsp/filters/ForegroundChoice.hpp"

#include <gtest/gtest.h>

namespace {

using ostrel::ForegroundChoice;
using Trial = ForegroundChoice::Trial;

// One whole trial with the same energies in every block; the outcome of its
// last block (or of the first block that ended it).
Trial runTrial(ForegroundChoice& judge, float foreground, float candidate, float difference, float microphone) {
    Trial outcome = Trial::Running;
    for (int b = 0; b < ForegroundChoice::kTrialBlocks && outcome == Trial::Running; ++b)
        outcome = judge.trial(foreground, candidate, difference, microphone);
    return outcome;
}

// kTrialBlocks blocks of the foreground's residual against the microphone.
void showReduction(ForegroundChoice& judge, float foreground, float microphone) {
    for (int b = 0; b < ForegroundChoice::kTrialBlocks; ++b) judge.noteReduction(foreground, microphone);
}

// A foreground that has shown 20 dB of reduction.
ForegroundChoice workingForeground() {
    ForegroundChoice judge;
    showReduction(judge, 1.0f, 100.0f);
    EXPECT_NEAR(judge.shownDB(), 20.0f, 0.01f);
    return judge;
}

TEST(ForegroundChoice, AWorkingForegroundGivesWayOnlyToAClearlyBetterCandidate) {
    struct Case {
        float candidate;   // residual, the foreground's being 1
        float difference;  // energy of the difference of the echo estimates
        Trial outcome;
    };
    const Case cases[] = {
        {1.0f, 0.0f, Trial::Drop},   // the same filter
        {0.4f, 0.6f, Trial::Take},   // -4 dB, and the change explains it
        {0.7f, 0.3f, Trial::Take},   // -1.5 dB, explained
        {0.85f, 0.05f, Trial::Drop}, // -0.7 dB is not enough for a foreground that works
        {0.4f, 20.0f, Trial::Drop},  // less residual, but the change is far larger than the gain
        {1.5f, 0.5f, Trial::Drop},   // worse
    };
    for (const auto& c : cases) {
        ForegroundChoice judge = workingForeground();
        EXPECT_EQ(runTrial(judge, 1.0f, c.candidate, c.difference, 100.0f), c.outcome) << c.candidate << " " << c.difference;
    }
    EXPECT_FLOAT_EQ(workingForeground().requiredShare(), ForegroundChoice::kLess);
}

// A fresh foreground has shown nothing: any candidate that leaves clearly
// less wins on the first block; and while the foreground removes hardly
// anything at all, a much better one wins after kEarlyBlocks even once it
// has shown a few dB.
TEST(ForegroundChoice, AFreshForegroundFollowsAtOnce) {
    ForegroundChoice fresh;
    EXPECT_EQ(fresh.trial(1.0f, 0.6f, 0.4f, 1.0f), Trial::Take);
    EXPECT_FLOAT_EQ(fresh.requiredShare(), ForegroundChoice::kLenient);

    ForegroundChoice judge;
    showReduction(judge, 1.0f, 8.0f);  // shown 9 dB: trials no longer follow
    EXPECT_EQ(judge.trial(1.0f, 0.2f, 0.8f, 1.2f), Trial::Running);
    EXPECT_EQ(judge.trial(1.0f, 0.2f, 0.8f, 1.2f), Trial::Take);
}

// What was shown fades, about 1 dB per second.
TEST(ForegroundChoice, WhatWasShownFades) {
    ForegroundChoice judge = workingForeground();
    const int stretchesPerSecond = 48000 / (256 * ForegroundChoice::kTrialBlocks);
    for (int t = 0; t < 5 * stretchesPerSecond; ++t) showReduction(judge, 1.0f, 1.0f);
    EXPECT_NEAR(judge.shownDB(), 15.0f, 0.7f);
    judge.restart();
    EXPECT_FLOAT_EQ(judge.shownDB(), 0.0f);
}

// Until it has shown kStrictAboveDB, or whatever it has shown while the
// learning is still fresh, the foreground takes the learning filter itself
// whenever that leaves less residual by a gap its change explains (while
// fresh, a lower bound will do).
TEST(ForegroundChoice, AForegroundThatHasShownLittleTakesTheLearningFilter) {
    struct Case {
        float background;  // residual, the foreground's being 1
        float difference;
        bool follows;
        bool followsWhileFresh;
    };
    const Case cases[] = {
        {0.6f, 0.4f, true, true},     // less, and the change explains it
        {0.9f, 0.01f, true, true},    // only a little less, but the change is smaller still
        {0.7f, 0.5f, false, true},    // less, explained only within the fresh bound
        {0.6f, 20.0f, false, false},  // less, but the change is far larger than the gain
        {1.2f, 0.2f, false, false},   // worse
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.background << " " << c.difference);
        ForegroundChoice fresh;
        EXPECT_EQ(fresh.followsBackground(1.0f, c.background, c.difference), c.follows);
        ForegroundChoice shownTen;
        showReduction(shownTen, 1.0f, 10.5f);
        EXPECT_FALSE(shownTen.followsBackground(1.0f, c.background, c.difference));
        EXPECT_EQ(shownTen.followsBackground(1.0f, c.background, c.difference, true), c.followsWhileFresh);
    }
}

// A foreground that takes the learning filter on every block, each take
// restarting the trial, still shows what it removes; once that is enough it
// stops following (during double talk the learner chases the near-end talker
// and leaves less residual on nearly every block).
TEST(ForegroundChoice, AForegroundThatFollowsOnEveryBlockStillShowsWhatItRemoves) {
    ForegroundChoice judge;
    for (int b = 0; b < ForegroundChoice::kTrialBlocks; ++b) {
        judge.noteReduction(1.0f, 100.0f);
        if (judge.followsBackground(1.0f, 0.6f, 0.4f)) judge.resume();
    }
    EXPECT_NEAR(judge.shownDB(), 20.0f, 0.01f);
    EXPECT_FALSE(judge.followsBackground(1.0f, 0.6f, 0.4f));
}

// The learning filter goes back to the foreground when it leaves more than
// twice the foreground's residual, beyond what noise explains; a learner
// that is only somewhat worse for a while keeps its way.
TEST(ForegroundChoice, TheBackgroundIsPutBackOnlyWhenClearlyWorse) {
    struct Case {
        float background;
        float difference;
        bool diverged;
    };
    const Case cases[] = {{4.0f, 3.0f, true}, {1.8f, 0.05f, false}, {4.0f, 100.0f, false}, {0.5f, 0.5f, false}};
    for (const auto& c : cases) {
        ForegroundChoice judge;
        bool diverged = false;
        for (int b = 0; b < 20 && !diverged; ++b) diverged = judge.backgroundDiverged(1.0f, c.background, c.difference);
        EXPECT_EQ(diverged, c.diverged) << c.background << " " << c.difference;
    }
}

}  // namespace
