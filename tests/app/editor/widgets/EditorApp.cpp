// One application object for the editor's widget tests, offscreen at scale
// 1 and 96 dpi with the DejaVu fonts, so pictures and text widths do not
// depend on the machine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

namespace {

class EditorAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_SCALE_FACTOR", "1");
        qputenv("QT_FONT_DPI", "96");
        qunsetenv("QT_SCREEN_SCALE_FACTORS");
        static int argc = 1;
        static char name[] = "velorin-editor-tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new EditorAppEnvironment);

}  // namespace
