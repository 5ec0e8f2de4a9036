// One core application object for a test executable: the model needs an
// event loop, no window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

namespace {

class QtCoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "velorin-model-tests";
        static char* argv[] = {name, nullptr};
        QStandardPaths::setTestModeEnabled(true);  // never the developer's own settings and data
        app_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QCoreApplication* app_ = nullptr;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new QtCoreEnvironment);

}  // namespace
