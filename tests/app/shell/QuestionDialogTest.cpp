// The program's three questions on the real message box: the driver
// install, the setup import and the diagnostics export. Esc and the
// window's close button answer with the cancelling button, and the answer
// reaches its caller, which then does nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

#include "app/editor/EditorWindow.hpp"
#include "app/model/gui/WidgetDialogService.hpp"
#include "app/model/setup/SetupFile.hpp"
#include "app/shell/DiagnosticsExport.hpp"
#include "tests/app/shell/ShellRig.hpp"

namespace velorin::test {
namespace {

// The real dialogs, with every answer noted on the way through.
class NotingDialogs final : public DialogService {
public:
    // Passed on without a note, because the tests count only questions and file panels.
    void alert(const QString& title, const QString& text, Done done) override { real.alert(title, text, done); }
    void ask(const QString& title, const QString& text, const QStringList& buttons, Answer answer) override {
        // The caller's answer is captured by value, since the box may be answered after ask has
        // returned. The button is noted first, so it is on record even when the caller gave no
        // callback. This object must outlive any open question.
        real.ask(title, text, buttons, [this, answer](int button) {
            answers.push_back(button);
            if (answer) answer(button);
        });
    }
    void chooseFileToOpen(const QString& caption, const QStringList& filters, Chosen chosen) override {
        // Counts the request itself, before any panel shows, so a count of 0 proves that none was
        // even asked for.
        ++panels;
        real.chooseFileToOpen(caption, filters, chosen);
    }
    void chooseFileToSave(const QString& caption, const QString& suggestedName, const QStringList& filters,
                          const QString& extension, Chosen chosen) override {
        ++panels;
        real.chooseFileToSave(caption, suggestedName, filters, extension, chosen);
    }

    WidgetDialogService real;
    // One entry for each answered question, in order, holding the button number the real dialog
    // reported.
    std::vector<int> answers;
    int panels = 0;
};

// Runs the event loop until a visible message box turns up, and returns null after 20 seconds
// without one.
QMessageBox* openQuestion() {
    QMessageBox* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) found = box;
            return found != nullptr;
        },
        20000);
    return found;
}

// Looks once and does not wait, so pending events must have been handled before the call.
bool anyFilePanelOpen() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<QFileDialog*>(w); panel && panel->isVisible()) return true;
    return false;
}

struct Dismissal {
    const char* how;
    void (*dismiss)(QMessageBox*);
    // Lets GoogleTest print the way of dismissing in a failure message instead of the raw bytes of
    // the struct.
    friend std::ostream& operator<<(std::ostream& out, const Dismissal& d) { return out << d.how; }
};
// The lambdas capture nothing, which is what lets them convert to plain function pointers.
const Dismissal dismissals[] = {
    {"Esc", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
    {"close button", [](QMessageBox* box) { box->close(); }},
};

class Questions : public ::testing::TestWithParam<Dismissal> {
protected:
    void SetUp() override {
        // Builds the rig first, then swaps its model for one with the noting dialogs. The old
        // model is destroyed before the services are taken for the new one.
        rig.make();
        // The model asks through the real dialogs too.
        rig.model.model.reset();
        ModelServices services = rig.model.services();
        services.dialogs = &dialogs;
        rig.model.model = std::make_unique<GraphModel>(std::move(services));
        ostrel::AudioGraph graph;
        add(graph, deviceCard("Mikrofon", ostrel::NodeDirection::input, "mic-1"));
        ASSERT_TRUE(model().setGraph(graph));
    }
    // Looked up on each call, because SetUp replaces the object behind the pointer.
    GraphModel& model() { return *rig.model.model; }
    void dismiss(const char* title) {
        QMessageBox* box = openQuestion();
        ASSERT_NE(box, nullptr) << title;
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8(title));
        GetParam().dismiss(box);
        QApplication::processEvents();
        // Gives follow-up work time to happen, so that the checks for "nothing was done" mean
        // something.
        rig.model.run(std::chrono::seconds(1));
    }

    ShellRig rig;
    NotingDialogs dialogs;
};

TEST_P(Questions, TheDriverInstallQuestion) {
    EditorWindow window(model(), dialogs);
    model().setShowInstallConfirm(true);
    dismiss("Virtuellen Audiotreiber installieren?");
    EXPECT_EQ(dialogs.answers, std::vector<int>{1}) << "the answer of „Abbrechen“";
    EXPECT_FALSE(model().showInstallConfirm()) << "the field goes back to false";
    EXPECT_TRUE(rig.model.runner->calls.empty()) << "nothing is installed";
    EXPECT_FALSE(model().installer().isWorking());
    // And the question can be asked again.
    model().setShowInstallConfirm(true);
    dismiss("Virtuellen Audiotreiber installieren?");
    // Two entries show that the second question was a new one with its own answer.
    EXPECT_EQ(dialogs.answers.size(), 2u);
}

TEST_P(Questions, TheSetupImportQuestion) {
    const auto file = rig.model.scratch.path() / "zweites.velorin";
    SetupFile setup;
    add(setup.document.graph, deviceCard("Kopfhörer", ostrel::NodeDirection::output, "phones-1"));
    writeText(file, encodeSetupFile(setup));
    const auto before = model().snapshot();
    // True means only that the file was accepted and the question is on its way; the patch must
    // still be unchanged after the dismissal.
    ASSERT_TRUE(model().importSetupFrom(QString::fromStdString(file.string())));
    dismiss("Setup importieren");
    EXPECT_EQ(dialogs.answers, std::vector<int>{2}) << "the answer of „Abbrechen“";
    EXPECT_EQ(model().snapshot(), before) << "the patch is as it was";
    // Adding the file's card to the existing one would give 2. Replacing it would still give 1,
    // which is why the snapshot is compared too.
    EXPECT_EQ(model().graph().nodes.size(), 1u);
}

TEST_P(Questions, TheDiagnosticsExportQuestion) {
    bool finished = false;
    // The export object is a temporary and is gone at the end of this statement, while the answer
    // comes later in dismiss. The callback refers to a local, which lives until the test ends.
    DiagnosticsExport{dialogs, model(), *rig.updater, rig.login}.run([&] { finished = true; });
    dismiss("Diagnose speichern");
    EXPECT_EQ(dialogs.answers, std::vector<int>{1}) << "the answer of „Abbrechen“";
    EXPECT_TRUE(finished) << "the export ends";
    EXPECT_EQ(dialogs.panels, 0) << "no save panel follows";
    EXPECT_FALSE(anyFilePanelOpen());
}

// Test names may hold only letters, digits and underscores, so "close button" cannot be used as it
// stands. The first letter picks the name: 'E' gives Esc, anything else CloseButton.
INSTANTIATE_TEST_SUITE_P(Dismissed, Questions, ::testing::ValuesIn(dismissals),
                         [](const auto& param) { return param.param.how[0] == 'E' ? std::string("Esc") : std::string("CloseButton"); });

}  // namespace
}  // namespace velorin::test
