#pragma once
// The shell's parts on a scratch model (simulated audio, virtual time,
// recorded dialogs) with an update checker that asks a local release
// service and shares the model's settings file, and a login-item service
// that records its calls and can be told to fail.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>

#include "app/model/AppSettings.hpp"
#include "app/services/UpdateChecker.hpp"
#include "app/shell/LoginItem.hpp"
#include "tests/app/model/ModelRig.hpp"
#include "tests/app/services/update/LocalHttpServer.hpp"

namespace velorin::test {

class FakeLoginItem final : public LoginItemService {
public:
    LoginItemStatus status() const override { return current; }
    void registerItem() override {
        ++registers;
        if (failWith) throw LoginItemError{*failWith};
        current = afterRegister;
    }
    void unregisterItem() override {
        ++unregisters;
        if (failWith) throw LoginItemError{*failWith};
        current = LoginItemStatus::notRegistered;
    }

    LoginItemStatus current = LoginItemStatus::notRegistered;
    LoginItemStatus afterRegister = LoginItemStatus::enabled;
    std::optional<QString> failWith;
    int registers = 0;
    int unregisters = 0;
};

class ShellRig {
public:
    explicit ShellRig(ModelRigOptions options = {}) : model(options) {}

    GraphModel& make() {
        GraphModel& m = model.make();
        UpdateChecker::Config config;
        config.releaseServiceURL = server.base();
        config.installedVersion = QStringLiteral("1.0.0");
        config.requestTimeoutMs = 300;
        config.launchDelayMs = 10;
        config.preferredLanguages = [] { return QStringList{QStringLiteral("de-DE")}; };
        config.alert = [this](const QString& text) { alerts << text; };
        config.openURL = [](const QUrl&) {};
        updater = std::make_unique<UpdateChecker>(config, &model.settings->store());
        return m;
    }

    AppSettings& settings() { return *model.settings; }
    // The keys the settings file holds now.
    QStringList storedKeys() {
        model.settings->store().sync();
        return model.settings->store().allKeys();
    }

    ModelRig model;
    LocalHttpServer server;
    std::unique_ptr<UpdateChecker> updater;
    FakeLoginItem login;
    QStringList alerts;
};

}  // namespace velorin::test
