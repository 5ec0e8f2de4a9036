/*
 * Checks that one data folder admits one running instance, and that a later start passes its
 * request on to the holder. Within a single process, several guards on the same folder play the
 * competing starts, and a signal spy watches the holder. The process tests repeat this with a
 * probe program that prints its outcome as a number and then "show" for each request. In both, the
 * first guard must have acquired before the next one tries, and the holder needs a running event
 * loop to report a request.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>

#include "app/shell/SingleInstance.hpp"

using velorin::SingleInstance;
using Outcome = SingleInstance::Outcome;

namespace {

TEST(SingleInstance, ASecondStartAsksTheFirstToShowItsWindow) {
    QTemporaryDir data;
    SingleInstance first(data.path());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    ASSERT_EQ(first.acquire(), Outcome::first);

    SingleInstance second(data.path());
    EXPECT_EQ(second.acquire(), Outcome::forwarded);
    // The wait runs the event loop and succeeds only on a signal emitted after it begins, so the
    // request has to arrive through the loop and not during second.acquire().
    EXPECT_TRUE(shown.wait(2000));
    EXPECT_EQ(shown.count(), 1);

    // A third start shows that the holder keeps listening after its first request. The spy's count
    // adds up, hence 2.
    SingleInstance third(data.path());
    EXPECT_EQ(third.acquire(), Outcome::forwarded);
    EXPECT_TRUE(shown.wait(2000));
    EXPECT_EQ(shown.count(), 2);
}

TEST(SingleInstance, TheGuardIsFreeOnceTheFirstHasGone) {
    QTemporaryDir data;
    {
        // The inner block ends the first guard's life, and its destructor must give up the lock.
        SingleInstance first(data.path());
        ASSERT_EQ(first.acquire(), Outcome::first);
    }
    SingleInstance next(data.path());
    EXPECT_EQ(next.acquire(), Outcome::first);
}

TEST(SingleInstance, SeparateDataFoldersDoNotMeet) {
    QTemporaryDir a, b;
    SingleInstance first(a.path()), other(b.path());
    EXPECT_EQ(first.acquire(), Outcome::first);
    EXPECT_EQ(other.acquire(), Outcome::first);
    EXPECT_NE(SingleInstance::socketName(a.path()), SingleInstance::socketName(b.path()));
}

TEST(SingleInstance, AFolderThatCannotHoldTheLockFails) {
    QTemporaryDir data;
    // The guard gets a regular file as its data folder, so no lock file can be created inside it.
    const QString notAFolder = data.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SingleInstance guard(notAFolder);
    EXPECT_EQ(guard.acquire(), Outcome::lockFailed);
}

class SingleInstanceProcesses : public ::testing::Test {
protected:
    void startProbe(QProcess& probe, const QString& folder) {
        probe.setProgram(QStringLiteral(VELORIN_SINGLE_INSTANCE_PROBE));
        probe.setArguments({folder});
        probe.start();
        ASSERT_TRUE(probe.waitForStarted(5000));
    }
    static QByteArray readLine(QProcess& probe) {
        // Output may come in pieces, so this reads on until a whole line is there. A timeout or an
        // ended probe gives an empty array, which matches none of the expected lines.
        while (!probe.canReadLine())
            if (!probe.waitForReadyRead(5000)) return {};
        return probe.readLine().trimmed();
    }
    QTemporaryDir data;
};

TEST_F(SingleInstanceProcesses, AnotherProcessForwardsAndASecondProcessStartExits) {
    QProcess first;
    startProbe(first, data.path());
    // Reading the outcome first ensures the probe holds the lock before the guard in this process
    // tries.
    ASSERT_EQ(readLine(first), QByteArray::number(static_cast<int>(Outcome::first)));

    SingleInstance here(data.path());
    EXPECT_EQ(here.acquire(), Outcome::forwarded);
    EXPECT_EQ(readLine(first), "show");

    QProcess second;
    startProbe(second, data.path());
    EXPECT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAll().trimmed(), QByteArray::number(static_cast<int>(Outcome::forwarded)));
    EXPECT_EQ(readLine(first), "show");

    // The probe sees the end of its input, read() returns 0, and it quits its event loop.
    first.closeWriteChannel();
    EXPECT_TRUE(first.waitForFinished(5000));
}

// A crashed instance leaves its lock and socket files behind; the next start
// takes both over.
TEST_F(SingleInstanceProcesses, TheLockOfAKilledInstanceIsTakenOver) {
    QProcess crashed;
    startProbe(crashed, data.path());
    ASSERT_EQ(readLine(crashed), QByteArray::number(static_cast<int>(Outcome::first)));
    ::kill(static_cast<pid_t>(crashed.processId()), SIGKILL);
    ASSERT_TRUE(crashed.waitForFinished(5000));
    // SIGKILL lets no destructor run, so the lock file must still be here; without it the takeover
    // below would prove nothing.
    ASSERT_TRUE(QFile::exists(data.filePath(QStringLiteral("velorin.lock"))));

    SingleInstance next(data.path());
    QSignalSpy shown(&next, &SingleInstance::showRequested);
    ASSERT_EQ(next.acquire(), Outcome::first);
    // Forwarding to the new holder shows that its socket works too, despite the one left by the
    // killed process.
    SingleInstance later(data.path());
    EXPECT_EQ(later.acquire(), Outcome::forwarded);
    EXPECT_TRUE(shown.wait(2000));
}

}  // namespace
