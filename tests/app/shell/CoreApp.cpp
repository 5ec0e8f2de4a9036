// One QtCore application object for a test executable, so sockets and
// timers have an event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

class CoreAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "velorin-tests";
        static char* argv[] = {name, nullptr};
        app_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QCoreApplication* app_ = nullptr;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new CoreAppEnvironment);

}  // namespace
