#pragma once
// The one observable model behind the main window: the patch with its card
// positions, section frames and mixer layouts, the selection and canvas
// state, persistence with undo, and the control of the audio engine with
// its status text and 30 Hz meter tick.
//
// Observation: one change signal per observed field. A setter stores
// silently when the value equals the stored one; `graph` and `pending`
// notify on every assignment, and an in-place edit (updateGraph,
// editPositions, editSectionFrames) always notifies. Cables compare by
// identity (from, to, port), so a cable with another gain replaces the
// stored one without a signal.
//
// Main thread only. Delays go through the injected Scheduler, intervals are
// measured on the injected MonotonicClock; callbacks that outlive a call
// hold the model through a QPointer.
#include <chrono>
#include <functional>
#include <string>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include "Ostrel/devices/AudioDeviceInfo.hpp"
#include "Ostrel/devices/DeviceObservation.hpp"
#include "Ostrel/engine/AudioEngine.hpp"
#include "Ostrel/model/AudioGraph.hpp"
#include "Ostrel/model/GraphDocument.hpp"
#include "app/model/ModelServices.hpp"
#include "app/model/ModelTypes.hpp"
#include "app/model/Scheduler.hpp"
#include "app/model/levels/LevelStore.hpp"
#include "app/model/palette/PaletteItem.hpp"
#include "app/services/DriverClient.hpp"

namespace velorin {

class UndoRegistrar;

class GraphModel final : public QObject {
    Q_OBJECT

public:
    using NodeID = ostrel::NodeID;
    using SectionID = ostrel::SectionID;
    using Positions = std::map<NodeID, ostrel::Point>;
    using SectionFrames = std::map<SectionID, ostrel::Rect>;
    using LevelMap = std::map<NodeID, float>;

    static constexpr std::chrono::milliseconds kSaveDebounce{400};
    static constexpr std::chrono::milliseconds kRestartDelay{500};
    static constexpr std::chrono::milliseconds kDeviceDebounce{600};
    static constexpr std::chrono::milliseconds kApplyDelay{400};
    static constexpr std::chrono::nanoseconds kMeterInterval{1'000'000'000 / 30};
    static constexpr double kGrid = 20;
    static constexpr double kCardWidth = 200;
    static constexpr double kCardHeight = 76;
    static constexpr double kMinSectionWidth = 240;
    static constexpr double kMinSectionHeight = 160;
    static constexpr int kOverloadTicks = 60;
    static constexpr float kOverloadPercent = 90;
    static constexpr float kLoadFallPerSecond = 30;
    static constexpr float kMaxMeterStep = 0.2f;
    // While no window that shows live values can be seen, the meter timer
    // fires this many times more seldom (every 0.5 s) and each tick counts
    // that many times for the overload guard, so it still stops after 2 s.
    static constexpr int kUnseenTickFactor = 15;
    static constexpr std::chrono::nanoseconds kUnseenMeterInterval = kMeterInterval * kUnseenTickFactor;

    // The whole start-up: creates the engine, the driver installer
    // (refreshed), the running-program watch and the level table, loads
    // "graph.json", installs the device, program and meter hooks, and posts
    // an engine start when "engineWasRunning" is set.
    explicit GraphModel(ModelServices services = {}, QObject* parent = nullptr);
    // Writes a save that is still waiting (or failed) before going.
    ~GraphModel() override;

    // ---- Observed fields -------------------------------------------------
    const ostrel::AudioGraph& graph() const { return graph_; }
    // Refuses (returns false, changes nothing) a graph holding a number that
    // is not finite.
    bool setGraph(ostrel::AudioGraph graph);
    // In-place change; always notifies. Refused like setGraph.
    bool updateGraph(const std::function<void(ostrel::AudioGraph&)>& edit);

    const Positions& positions() const { return positions_; }
    bool setPositions(Positions positions);
    bool editPositions(const std::function<void(Positions&)>& edit);  // in place: always notifies
    const SectionFrames& sectionFrames() const { return sectionFrames_; }
    bool setSectionFrames(SectionFrames frames);
    bool editSectionFrames(const std::function<void(SectionFrames&)>& edit);  // in place

    const std::optional<NodeID>& selection() const { return selection_; }
    void setSelection(std::optional<NodeID> value);
    const std::optional<SectionID>& selectedSection() const { return selectedSection_; }
    void setSelectedSection(std::optional<SectionID> value);
    const std::optional<ostrel::Connection>& selectedCable() const { return selectedCable_; }
    void setSelectedCable(std::optional<ostrel::Connection> value);
    const std::optional<PendingCable>& pending() const { return pending_; }
    void setPending(std::optional<PendingCable> value);
    const std::optional<ostrel::Connection>& spliceTarget() const { return spliceTarget_; }
    void setSpliceTarget(std::optional<ostrel::Connection> value);
    const std::optional<NodeID>& effectsTarget() const { return effectsTarget_; }
    void setEffectsTarget(std::optional<NodeID> value);
    const std::optional<RevealRequest>& revealRequest() const { return revealRequest_; }
    void setRevealRequest(std::optional<RevealRequest> value);
    const std::optional<ScrollShift>& scrollShift() const { return scrollShift_; }
    void setScrollShift(std::optional<ScrollShift> value);
    const ostrel::Size& viewport() const { return viewport_; }
    void setViewport(ostrel::Size value);  // ignores sizes that are not finite
    double zoom() const { return zoom_; }
    void setZoom(double value);  // ignores values that are not finite
    int fitToken() const { return fitToken_; }
    void setFitToken(int value);
    bool showPalette() const { return showPalette_; }
    void setShowPalette(bool value);
    bool showInspector() const { return showInspector_; }
    void setShowInspector(bool value);
    ViewMode viewMode() const { return viewMode_; }
    void setViewMode(ViewMode value);
    const std::vector<ostrel::MixerLayout>& mixerLayouts() const { return mixerLayouts_; }
    void setMixerLayouts(std::vector<ostrel::MixerLayout> value);
    const std::optional<ostrel::UUID>& activeMixerLayout() const { return activeMixerLayout_; }
    void setActiveMixerLayout(std::optional<ostrel::UUID> value);
    bool snapToGrid() const { return snapToGrid_; }
    void setSnapToGrid(bool value);
    bool swapDeviceForAll() const { return swapDeviceForAll_; }
    void setSwapDeviceForAll(bool value);
    double bufferedMs() const { return bufferedMs_; }
    const std::optional<QString>& feedbackMessage() const { return feedbackMessage_; }
    void setFeedbackMessage(std::optional<QString> value);
    const std::vector<ostrel::AudioDeviceInfo>& devices() const { return devices_; }
    const LevelMap& echoReductions() const { return echoReductions_; }
    const LevelMap& echoReferences() const { return echoReferences_; }
    float audioLoad() const { return audioLoad_; }
    bool engineRunning() const { return engineRunning_; }
    const QString& engineReport() const { return engineReport_; }
    bool showInstallConfirm() const { return showInstallConfirm_; }
    void setShowInstallConfirm(bool value);
    const std::optional<QString>& driverMessage() const { return driverMessage_; }
    void setDriverMessage(std::optional<QString> value);
    // "Speichern fehlgeschlagen: <reason>" from a failed save until a save
    // succeeds; none while the file holds what was last saved.
    const std::optional<QString>& saveProblem() const { return saveProblem_; }

    // ---- Owned objects (plain) ---------------------------------------------
    ostrel::AudioEngine& engine() { return *engine_; }
    const DriverClient& driver() const { return driver_; }
    DriverInstaller& installer() { return *installer_; }
    RunningApps& runningApps() { return *runningApps_; }
    LevelStore& levels() { return *levels_; }
    const LevelStore& levels() const { return *levels_; }
    AppSettings& settings() { return *settings_; }
    Scheduler& scheduler() { return *scheduler_; }
    DialogService* dialogs() const { return dialogs_; }

    // ---- Start-up helpers ----------------------------------------------------
    void migrateBothDirections();
    // Snaps every frame and position to the grid while snapToGrid is on.
    void snapAllToGrid();
    // Gives every placed card the smallest section frame holding its centre.
    void updateSectionMembership();
    // Republishes `devices` without the program's own virtual channels.
    void refreshDevices();
    // The document as JSON bytes; none when it cannot be encoded.
    std::optional<QByteArray> snapshot() const;
    // The device-list handler: restarts the 0.6 s device check.
    void devicesChanged();
    // The running-programs handler.
    void runningAppsChanged();

    // ---- Persistence and undo --------------------------------------------
    // Every editing operation ends in one of these follow-ups:
    //   save()            write now and register an undo step (structural edits);
    //   scheduleSave()    debounced save (sliders and other continuous controls);
    //   scheduleRestart() restart the running engine 0.5 s later (below);
    //   a live engine call (engine().setStripGain, …) for continuous controls.
    // snapshot() and restore() are the two halves of every undo step.
    // Edits change the document only through setGraph/updateGraph,
    // editPositions and editSectionFrames, which refuse non-finite numbers.
    // The document file's path; creates the data directory.
    static QString documentURL();
    // Writes the document and registers an undo step when its bytes changed.
    void save();
    // Saves 0.4 s after the last call (continuous edits).
    void scheduleSave();
    // Writes a save that is still waiting, at once; true when there was one.
    bool flushPendingSave();
    // Target of every undo and redo step.
    void restore(const QByteArray& snapshot);
    // The window's undo entry points: they write a waiting save first, so
    // the change it holds becomes the step that is undone.
    void undo();
    void redo();
    // The window's undo registrar (held weakly); null detaches.
    void attachUndoRegistrar(UndoRegistrar* registrar);
    // At quit: writes a waiting save, or retries a failed one.
    void prepareForQuit();

    // ---- Engine control ------------------------------------------------------
    void start();
    void stop();
    // A start 0.5 s later, only while engineRunning; replaces an earlier request.
    void scheduleRestart();
    std::set<NodeID> activeNodeIDs() const;
    void meterTick();
    // Whether the 30 Hz meter timer runs: from each completed start until
    // the first tick that finds the engine stopped has cleared what the
    // meters show.
    bool meterTimerActive() const;
    // The meter timer's period now: kMeterInterval while live values can be
    // seen, kUnseenMeterInterval while not.
    std::chrono::nanoseconds meterInterval() const;
    // Main thread. A window that shows live values (meters, load, buffer)
    // tells whether it can be seen; `viewer` names it until forgetViewer.
    // While none of the registered ones can be seen (and at least one is
    // registered), the tick keeps only what the overload guard and the
    // engine state need: the level store stays empty and the timer slows
    // down. The first one to be seen again gets a tick at once.
    void setViewerSeen(const void* viewer, bool seen);
    void forgetViewer(const void* viewer);
    bool liveValuesSeen() const;
    const std::set<NodeID>& appliedActive() const { return appliedActive_; }
    const std::set<std::string>& knownRealUIDs() const { return knownRealUIDs_; }
    int overloadTicks() const { return overloadTicks_; }
    const std::optional<QByteArray>& lastSnapshot() const { return lastSnapshot_; }

    // ---- Editing: cards, cables, sections, canvas, layouts, driver tasks, setups
    // Structural edits save at once (one undo step) and restart the running
    // engine; continuous controls (faders, parameter sliders) change the
    // running engine live and save 0.4 s after the last change. An edit that
    // removes the selected card, cable or section clears that selection.

    // Cards
    // `point` none: added by button (automatic place); a dropped processor
    // is spliced into the cable under the point.
    void addItem(const PaletteItem& item, std::optional<ostrel::Point> point);
    void addSection(ostrel::Point centre);
    // A refused splice leaves the patch exactly as it was.
    void splice(const NodeID& card, const ostrel::Connection& cable);
    // The inspector's edit of any card field; drops the cables the card no
    // longer takes (other direction, one input instead of two).
    void updateNode(const NodeID& card, const std::function<void(ostrel::AudioNode&)>& edit);
    bool isDeviceShared(const NodeID& card) const;
    // With swapDeviceForAll, every hardware card of the side on the old
    // device moves too, as one edit.
    void setDevice(const NodeID& card, std::optional<std::string> uid);
    void assignDevice(ostrel::AudioNode& card, const std::optional<std::string>& uid, const std::string& cardName,
                      const std::optional<std::string>& deviceName) const;
    static void addFallbackDevice(ostrel::AudioNode& card, const ostrel::DeviceRef& device);
    static void removeFallbackDevice(ostrel::AudioNode& card, std::int64_t index);
    static void moveFallbackDevice(ostrel::AudioNode& card, std::int64_t index, std::int64_t offset);
    // None: the plain mixer. Retunes the running engine live within one
    // kind, otherwise restarts it; saves 0.4 s after the last call.
    void setProcessor(const NodeID& card, std::optional<ostrel::ProcessorSettings> settings);
    static bool canCopyAsInput(const ostrel::AudioNode& card);
    void copyAsInput(const NodeID& card);
    void duplicateNode(const NodeID& card);
    void duplicateSection(const SectionID& section);
    void deleteNode(const NodeID& card);
    void setNodeGain(const NodeID& card, double gainDB);  // live; saves after the drag
    void pushStrip(const NodeID& card);
    void toggleNodeMute(const NodeID& card);
    ostrel::UUID addMuteSwitch(std::optional<NodeID> firstMember);
    void renameMuteSwitch(const ostrel::UUID& id, const std::string& name);
    void removeMuteSwitch(const ostrel::UUID& id);
    void toggleMuteSwitch(const ostrel::UUID& id);
    void setMuteSwitchMember(const NodeID& card, const ostrel::UUID& id, bool included);
    std::vector<ostrel::AudioNode> effectsNodes() const;
    std::optional<NodeID> currentEffectsTarget() const;
    std::optional<ostrel::EffectSet> effects(const NodeID& card) const;
    void toggleEffect(ostrel::EffectSet bits, const NodeID& card);
    std::vector<double> cardBottoms() const;
    std::vector<double> sectionBottoms() const;

    // Cables, sections and the two canvas drags. moveNode, updateSpliceTarget
    // and updatePendingCable run on every pointer move: no file, no engine.
    void moveNode(const NodeID& card, ostrel::Point proposed);
    void updateSpliceTarget(const NodeID& card);
    void finishMove(const NodeID& card);
    bool canSplice(const NodeID& card) const;
    void deleteSelection();
    void deleteCable(const ostrel::Connection& cable);
    void deleteSection(const SectionID& section);
    void updatePendingCable(const NodeID& source, ostrel::Point pointer);
    void commitPendingCable();
    using QObject::connect;
    // A refused loop sets feedbackMessage; other refusals are silent.
    void connect(const NodeID& from, const NodeID& to, std::int64_t port);
    void setCableGain(const ostrel::Connection& cable, double gainDB);  // live; saves after the drag
    void toggleCableMute(const ostrel::Connection& cable);
    void setCableColor(const ostrel::Connection& cable, std::optional<std::int64_t> colorIndex);
    bool isEndpointCable(const ostrel::Connection& cable) const;
    bool cableSortsBefore(const ostrel::Connection& a, const ostrel::Connection& b) const;
    void updateSection(const SectionID& section, const std::function<void(ostrel::GraphSection&)>& edit);
    // During the frame's drags; the frame saves at their end.
    void moveSection(const SectionID& section, ostrel::Point proposedOrigin);
    void resizeSection(const SectionID& section, ostrel::Size proposedSize);
    bool sectionContains(const std::pair<const SectionID, ostrel::Rect>& entry, ostrel::Point point) const;

    // Canvas geometry and selection
    void zoomIn();
    void zoomOut();
    ostrel::Point outputAnchor(const NodeID& card) const;
    ostrel::Point inputAnchor(const NodeID& card, std::int64_t port) const;
    void selectNode(const NodeID& card);
    bool nodeSortsBefore(const NodeID& a, const NodeID& b) const;
    bool sectionSortsBefore(const SectionID& a, const SectionID& b) const;
    ostrel::Size canvasSize() const;
    ostrel::Size canvasPadding() const;
    double contentBottom() const;
    void normalizeOrigin();
    ostrel::Rect contentBounds() const;
    void revealContent();
    std::optional<ostrel::Connection> cableAt(ostrel::Point point, double tolerance) const;
    ostrel::Point autoPlacePoint() const;
    QString nodeName(const NodeID& card) const;
    std::optional<std::string> deviceName(const std::optional<std::string>& uid) const;
    SectionFrames sectionsContaining(const SectionFrames& frames, ostrel::Point point) const;

    // Mixer layouts
    std::vector<ostrel::AudioNode> mixerNodes(bool inputs, const std::optional<ostrel::MixerLayout>& layout,
                                              bool filterByLayout) const;
    std::optional<ostrel::MixerLayout> activeLayout() const;
    void addMixerLayout();
    void deleteMixerLayout(const ostrel::UUID& id);
    void toggleLayoutNode(const NodeID& card, const ostrel::UUID& layout);
    bool mixerOrder(const ostrel::AudioNode& a, const ostrel::AudioNode& b,
                    const std::optional<ostrel::MixerLayout>& layout) const;

    // Driver install and removal: the privileged run happens off the main
    // thread; a request while one is working is ignored (false).
    bool installDriver();
    bool uninstallDriver();
    bool driverTaskRunning() const { return driverTaskRunning_; }

    // Setup files
    void exportSetup();
    void importSetup();
    // The part after the panel; false when nothing was written or applied.
    bool exportSetupTo(const QString& path);
    bool importSetupFrom(const QString& path);
    static ostrel::GraphDocument withFreshIDs(const ostrel::GraphDocument& document);
    // Adds below the patch, or replaces it; either way one edit. The document
    // is held to the rules of outside documents first.
    void applySetup(ostrel::GraphDocument document, bool replace);

signals:
    void graphChanged();
    void positionsChanged();
    void sectionFramesChanged();
    void selectionChanged();
    void selectedSectionChanged();
    void selectedCableChanged();
    void pendingChanged();
    void spliceTargetChanged();
    void effectsTargetChanged();
    void revealRequestChanged();
    void scrollShiftChanged();
    void viewportChanged();
    void zoomChanged();
    void fitTokenChanged();
    void showPaletteChanged();
    void showInspectorChanged();
    void viewModeChanged();
    void mixerLayoutsChanged();
    void activeMixerLayoutChanged();
    void snapToGridChanged();
    void swapDeviceForAllChanged();
    void bufferedMsChanged();
    void feedbackMessageChanged();
    void deviceListChanged();  // the `devices` field
    void echoReductionsChanged();
    void echoReferencesChanged();
    void audioLoadChanged();
    void engineRunningChanged();
    void engineReportChanged();
    void showInstallConfirmChanged();
    void driverMessageChanged();
    void saveProblemChanged();

private:
    struct StartTask {
        std::uint64_t generation;
        ostrel::AudioGraph active;
        std::vector<std::string> removals;
        int waiting;
    };

    // In-place change of the graph by the model's own rules (which cannot
    // make a number non-finite); always notifies.
    void changeGraph(const std::function<void(ostrel::AudioGraph&)>& edit);

    void loadDocument();
    // Holds a decoded graph.json to the rules of documents from outside;
    // what it changed, unknown keys included, as a German list (empty: nothing).
    QString sanitizeLoadedDocument(const QByteArray& bytes, ostrel::GraphDocument& document);
    void keepAdjustedOriginal(const QString& path, const QByteArray& bytes, const QString& summary);
    void setDocument(ostrel::GraphDocument document);
    bool writeDocument(const QByteArray& bytes);
    void reportUnreadableDocument(const QString& reason, const std::optional<QString>& movedTo);
    void setSaveProblem(std::optional<QString> value);

    void applyAfterDelay(const StartTask& task);
    void applyStartResult(const ostrel::AudioEngineStatus& status, int waiting);
    void checkDevicesAfterDelay();
    void sendToDriver(const DriverClient::Command& command) const;

    void setBufferedMs(double value);
    void setDevices(std::vector<ostrel::AudioDeviceInfo> value);
    void setEchoReductions(LevelMap value);
    void setEchoReferences(LevelMap value);
    void setAudioLoad(float value);
    void setEngineRunning(bool value);
    void setEngineReport(QString value);

    // Runs `task` on the scheduler while the model exists.
    Scheduler::TaskID later(Scheduler::Duration delay, std::function<void(GraphModel&)> task);

    // ---- Editing helpers (GraphModelCards.cpp and friends)
    // Applies an edit to one card without saving; true when the card
    // exists. Drops the cables the edited card no longer takes and re-announces
    // a renamed virtual channel.
    bool editNode(const NodeID& card, const std::function<void(ostrel::AudioNode&)>& edit);
    // Clears a selected card, section or cable that the graph no longer has.
    void clearStaleSelection();
    void announceChannel(const ostrel::AudioNode& card) const;
    void finishInstall(bool loaded);
    void pollDriver(int attempt);
    void showSetupProblem(const QString& title, const QString& text);
    bool driverTaskRunning_ = false;

    // ---- Owned services
    std::unique_ptr<Scheduler> ownedScheduler_;
    std::unique_ptr<MonotonicClock> ownedClock_;
    std::unique_ptr<AppSettings> ownedSettings_;
    Scheduler* scheduler_;
    const MonotonicClock* clock_;
    AppSettings* settings_;
    DialogService* dialogs_;

    // ---- Observed state
    ostrel::AudioGraph graph_;
    Positions positions_;
    SectionFrames sectionFrames_;
    std::optional<NodeID> selection_;
    std::optional<SectionID> selectedSection_;
    std::optional<ostrel::Connection> selectedCable_;
    std::optional<PendingCable> pending_;
    std::optional<ostrel::Connection> spliceTarget_;
    std::optional<NodeID> effectsTarget_;
    std::optional<RevealRequest> revealRequest_;
    std::optional<ScrollShift> scrollShift_;
    ostrel::Size viewport_{1000, 640};
    double zoom_ = 1;
    int fitToken_ = 0;
    bool showPalette_ = true;
    bool showInspector_ = true;
    ViewMode viewMode_ = ViewMode::wiring;
    std::vector<ostrel::MixerLayout> mixerLayouts_;
    std::optional<ostrel::UUID> activeMixerLayout_;
    bool snapToGrid_ = true;
    bool swapDeviceForAll_ = true;
    double bufferedMs_ = 0;
    std::optional<QString> feedbackMessage_;
    std::vector<ostrel::AudioDeviceInfo> devices_;

    // ---- Owned objects
    std::unique_ptr<ostrel::AudioEngine> engine_;
    DriverClient driver_;
    std::unique_ptr<DriverInstaller> installer_;
    std::unique_ptr<RunningApps> runningApps_;
    std::unique_ptr<LevelStore> levels_;
    QString audioSystemName_;  // last line of the engine report; empty: none
    std::function<std::optional<bool>()> realTimeScheduling_;

    LevelMap echoReductions_;
    LevelMap echoReferences_;
    float audioLoad_ = 0;
    bool engineRunning_ = false;
    QString engineReport_;
    bool showInstallConfirm_ = false;
    std::optional<QString> driverMessage_;
    std::optional<QString> saveProblem_;

    // ---- Plain state
    Scheduler::TaskID restartTask_ = Scheduler::kNoTask;
    Scheduler::TaskID saveTask_ = Scheduler::kNoTask;
    Scheduler::TaskID deviceDebounce_ = Scheduler::kNoTask;
    Scheduler::TaskID meterTimer_ = Scheduler::kNoTask;
    int overloadTicks_ = 0;
    std::chrono::nanoseconds lastMeterTick_{0};
    void startMeterTimer();
    std::map<const void*, bool> viewers_;  // registered windows: can be seen
    void viewersChanged(bool wasSeen);
    std::set<NodeID> appliedActive_;
    std::unique_ptr<ostrel::DeviceObservation> deviceObservation_;
    std::set<std::string> knownRealUIDs_;
    std::map<std::string, double> knownRates_;  // every listed device's nominal rate, by UID
    std::optional<QByteArray> lastSnapshot_;  // the undo baseline
    bool isRestoring_ = false;
    QPointer<UndoRegistrar> undoRegistrar_;
    // Each start and stop bumps it; a start's delayed apply runs only while
    // it still holds the value it was made with.
    std::uint64_t startGeneration_ = 0;
    // The file does not hold what was last saved: the next save and quit retry.
    bool writePending_ = false;
    // An unreadable graph.json that could not be moved aside yet: no save
    // may replace it until it has been.
    bool unreadableInPlace_ = false;
    // The document as read, which loading adjusted, while no copy of it
    // could be kept: the file is not written over until one is.
    std::optional<QByteArray> originalToKeep_;
};

}  // namespace velorin
