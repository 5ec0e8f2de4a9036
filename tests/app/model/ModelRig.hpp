/*
 * Wires a GraphModel to substitutes that a test can steer and inspect. The ModelRig constructor
 * lays out the scratch folders and sets the environment; a test may then write a document or add
 * devices before make() builds the model from services(). After that, run() moves virtual time and
 * delivers queued Qt events. Results are read back from graph.json, the recorded dialogs, the
 * runner's calls and the driver commands. The model holds raw pointers into the rig and must not
 * outlive it, and the data folder is set through a process-wide variable, so two rigs must not
 * overlap.
 */
#pragma once
// A GraphModel on the simulated audio system, in virtual time: a scratch
// data folder (VELORIN_DATA_DIR), settings in a scratch file, a recording
// dialog service, a stand-in process list and privileged runner, and a
// companion driver bundle that can be put into the plug-in folder or not.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QFile>

#include "Ostrel/model/GraphDocument.hpp"
#include "app/model/AppSettings.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/ManualScheduler.hpp"
#include "app/model/RecordingDialogService.hpp"
#include "platform/hal/DriverBundle.hpp"
#include "platform/hal/SimulatedSystem.hpp"
#include "platform/privileged/PrivilegedRunner.hpp"
#include "platform/programs/ProgramWatch.hpp"
#include "tests/app/services/support/QtPrint.hpp"
#include "tests/platform/hal/HalTestSupport.hpp"
#include "tests/platform/support/TempFolder.hpp"

namespace velorin::test {

using namespace std::chrono_literals;

// Answers every privileged run with success and records it.
class StandInRunner final : public PrivilegedRunner {
public:
    // Nothing is executed. The script and its arguments are kept in call order; the unnamed third
    // argument is not recorded.
    PrivilegedResult run(const std::string& script, const std::vector<std::string>& arguments,
                         const std::string&) override {
        calls.push_back({script, arguments});
        return {PrivilegedResult::Outcome::succeeded, 0, {}};
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
};

// The two driver switches are independent, so a test can set up a driver that is installed, one
// that is merely available to install, both, or neither.
struct ModelRigOptions {
    hal::Clocking clocking = hal::Clocking::manual;
    bool driverLoaded = true;     // a loadable bundle in the plug-in folder
    bool driverInApp = true;      // the program's own copy of the bundle
    std::string installedVersion = "1.0.0";  // of the installed copy, when loaded
};

class ModelRig {
public:
    // The list leaves out `scratch`, but it is declared above the members that need it and so
    // exists by the time the settings path is built from it.
    explicit ModelRig(ModelRigOptions options = {})
        : options_(options),
          sys(std::make_shared<hal::SimulatedSystem>(systemOptions(options))),
          installed(sys),
          programs(std::make_shared<StandInProcessList>()),
          settings(AppSettings::inFile(QString::fromStdString((scratch.path() / "settings.ini").string()))) {
        // Set before make() can run, because the model has to find the scratch folder when it
        // starts. The data folder itself is not created here.
        qputenv("VELORIN_DATA_DIR", QByteArray::fromStdString(dataDir().string()));
        if (options.driverInApp) hal::testing::writeBundle(scratch.path() / "app", std::string(hal::driverBundleIdentifier()));
        if (options.driverLoaded)
            hal::testing::writeBundle(pluginFolder(), std::string(hal::driverBundleIdentifier()),
                                      options.installedVersion);
        // Needed when no bundle was written: the plug-in folder then exists but is empty. If it is
        // already there, the call changes nothing.
        std::filesystem::create_directories(pluginFolder());
        sys->setPluginFolder(pluginFolder());
    }
    ~ModelRig() {
        // The model goes first because its destructor may still write a waiting save, and that has
        // to happen while the variable points to the scratch folder.
        model.reset();
        qunsetenv("VELORIN_DATA_DIR");
    }

    // Static because it runs inside the constructor's initialiser list, before most members exist.
    static hal::SimulatedSystemOptions systemOptions(const ModelRigOptions& o) {
        hal::SimulatedSystemOptions s;
        s.clocking = o.clocking;
        // Tests start with no devices and add what they need through device().
        s.withDefaultDevices = false;
        s.pluginFolder = std::filesystem::path();  // the rig's own folder is set once it exists
        return s;
    }

    std::filesystem::path dataDir() const { return scratch.path() / "data"; }
    std::filesystem::path documentPath() const { return dataDir() / "graph.json"; }
    std::filesystem::path pluginFolder() const { return scratch.path() / "plugins"; }

    hal::ObjectID device(const std::string& uid, const std::string& name, std::vector<std::uint32_t> in,
                         std::vector<std::uint32_t> out) {
        hal::SimulatedDeviceSpec spec;
        spec.uid = uid;
        spec.name = name;
        spec.inputStreams = std::move(in);
        spec.outputStreams = std::move(out);
        return sys->addDevice(spec);
    }

    // Scheduler, clock, settings and dialogs are lent as raw pointers to rig members; the runner
    // and the program list are shared.
    ModelServices services() {
        ModelServices s;
        s.scheduler = &scheduler;
        s.clock = &clock;
        s.settings = settings.get();
        s.dialogs = &dialogs;
        s.engine.releaseDelay = 0ms;
        // Just paths: the copy in the program first, the installed copy second. Whether a bundle
        // lies there depends on the options.
        s.installerLocations = DriverInstaller::Locations{
            QString::fromStdString((scratch.path() / "app" / "Velorin.driver").string()),
            QString::fromStdString((pluginFolder() / "Velorin.driver").string())};
        s.privilegedRunner = runner;
        // A local copy, so that the callback holds the simulated system itself and not a pointer
        // to the rig.
        auto system = sys;
        s.reloadPlugins = [system] { system->reloadPlugins(); };
        // The index is scanned from empty lists, which keeps the programs installed on the test
        // machine out of the results.
        s.programs = std::make_shared<ProgramWatch>(
            programs, std::make_shared<DesktopEntryIndex>(DesktopEntryIndex::scan({}, {}, "")));
        s.programPollMs = 0;
        return s;
    }

    GraphModel& make() {
        // On a second call the new model is built before the old one is destroyed, and earlier
        // references end with the old one. For a restart that should read what the old model saves
        // on its way out, reset `model` first.
        model = std::make_unique<GraphModel>(services());
        return *model;
    }

    // Lets queued Qt work (the device listener's delivery) and whatever
    // falls due in `by` run.
    void run(std::chrono::nanoseconds by = 0ns) {
        // The order matters: delivered events may schedule tasks, the advance runs those that are
        // due, their own queued events come next, and drain() takes what these handed to the
        // scheduler.
        QCoreApplication::processEvents();
        scheduler.advance(by);
        QCoreApplication::processEvents();
        scheduler.drain();
    }

    void writeDocument(const ostrel::GraphDocument& document) { writeFile(document.jsonData()); }
    // The bytes go to disk unchecked, so a test can also supply a document that does not parse.
    void writeFile(const std::string& bytes) { velorin::test::writeText(documentPath(), bytes); }
    std::string readFile() const {
        QFile file(QString::fromStdString(documentPath().string()));
        // A missing file and an empty one both read as "". Tests that care must check for a
        // non-empty result.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }

    // Commands the driver received, as (action, uid) pairs.
    std::vector<std::pair<std::string, std::string>> driverCommands() const {
        std::vector<std::pair<std::string, std::string>> out;
        // A command without a text "action" or "uid" throws here and fails the test, rather than
        // being skipped.
        for (const auto& command : sys->receivedCommands())
            out.emplace_back(std::get<std::string>(command.at("action")), std::get<std::string>(command.at("uid")));
        return out;
    }

    // The declaration order is also the construction order, and destruction runs backwards.
    // `scratch` precedes the settings that use its path, `clock` precedes the scheduler that
    // refers to it, and `model` is last so that it goes before everything it points to.
    ModelRigOptions options_;
    TempFolder scratch;
    std::shared_ptr<hal::SimulatedSystem> sys;
    hal::ScopedSystem installed;
    std::shared_ptr<StandInProcessList> programs;
    std::shared_ptr<StandInRunner> runner = std::make_shared<StandInRunner>();
    std::unique_ptr<AppSettings> settings;
    ManualClock clock;
    ManualScheduler scheduler{clock};
    RecordingDialogService dialogs;
    std::unique_ptr<GraphModel> model;
};

// Cards for documents.
inline ostrel::AudioNode deviceCard(const std::string& name, ostrel::NodeDirection direction, const std::string& uid) {
    // Each call draws a new id, so two cards with equal names are still different cards.
    return ostrel::AudioNode(ostrel::NodeID(), name, ostrel::NodeKind::hardwareDevice, direction, std::nullopt,
                             std::nullopt, uid);
}
// Carries no device uid; a test that wants the card to have a device of its own sets deviceUID
// afterwards.
inline ostrel::AudioNode virtualCard(const std::string& name, ostrel::NodeDirection direction,
                                     std::optional<std::string> bundle = std::nullopt) {
    return ostrel::AudioNode(ostrel::NodeID(), name, ostrel::NodeKind::virtualChannel, direction, std::move(bundle));
}
inline ostrel::AudioNode processorCard(const std::string& name,
                                       std::optional<ostrel::ProcessorSettings> settings = std::nullopt) {
    return ostrel::AudioNode(ostrel::NodeID(), name, ostrel::NodeKind::processor, ostrel::NodeDirection::both,
                             std::nullopt, std::move(settings));
}
// The new card's id, by value: `node` is mostly a temporary of the caller's.
inline ostrel::NodeID add(ostrel::AudioGraph& graph, const ostrel::AudioNode& node) {
    graph.addNode(node);
    return node.id;
}

}  // namespace velorin::test
