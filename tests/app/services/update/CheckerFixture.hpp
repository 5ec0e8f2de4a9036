/*
 * Leaves the checker unbuilt after SetUp, so that a test can first change the config, the routes
 * and the settings. make() then builds it from the config as it stands, and run() drives one check
 * while the event loop turns, which the local server needs to answer in the same thread. Texts and
 * addresses the checker hands out end up in alerts and opened.
 */
#pragma once
// An update checker wired to a local release service, a settings file in a
// temporary folder, recorded alerts and a recorded browser.
#include <gtest/gtest.h>

#include <memory>

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/services/UpdateChecker.hpp"
#include "tests/app/services/support/QtPrint.hpp"
#include "tests/app/services/update/LocalHttpServer.hpp"

namespace velorin::test {

// Builds the answer with ReleaseInfo's own toJson, so the tests spell out no JSON form themselves.
inline QByteArray releaseJson(const std::string& version, std::map<std::string, std::string> notes = {},
                              std::optional<std::string> date = std::nullopt) {
    const ostrel::ReleaseInfo info{version, std::move(date), std::nullopt, std::move(notes)};
    return QByteArray::fromStdString(info.toJson().dump());
}

class CheckerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
        config.releaseServiceURL = server.base();
        config.installedVersion = "1.1";
        config.requestTimeoutMs = 300;
        config.launchDelayMs = 10;
        // Reads languages at each call, so a test may change the list after make().
        config.preferredLanguages = [this] { return languages; };
        config.alert = [this](const QString& text) {
            EXPECT_TRUE(checker->isChecking()) << "the alert runs inside the check";
            alerts << text;
        };
        config.openURL = [this](const QUrl& url) { opened << url; };
    }

    // A second call replaces the checker but keeps the settings, much as a restart of the program
    // would.
    UpdateChecker& make() {
        checker = std::make_unique<UpdateChecker>(config, settings.get());
        return *checker;
    }

    // Runs one check to its end.
    void run(bool userInitiated) {
        bool done = false;
        checker->check(userInitiated, [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << "the check did not end";
        EXPECT_FALSE(checker->isChecking());
    }

    QString setting(const char* key) const { return settings->value(key).toString(); }
    // Needs a presentation to be set, as does offered(); test for one first.
    UpdateChecker::Kind kind() const { return checker->presentation()->kind; }
    std::string offered() const { return checker->presentation()->release.version; }

    QTemporaryDir dir;
    LocalHttpServer server;
    std::unique_ptr<QSettings> settings;
    UpdateChecker::Config config;
    std::unique_ptr<UpdateChecker> checker;
    QStringList languages{"de-DE"};
    QStringList alerts;
    QList<QUrl> opened;
};

}  // namespace velorin::test
