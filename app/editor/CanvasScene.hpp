#pragma once
// The canvas content in unzoomed canvas points: one item per section, cable
// and card, keyed by id and kept in step with the model on its signals.
// Items read the model when they paint, so the scene only adds, removes,
// moves and repaints them. A meter tick repaints just the level strips and
// cables whose shown level changed, and only while a view shows the scene.
// The model may announce a change of the patch many times in a row (card
// by card): the scene follows all of one event-loop pass at once, and
// refreshes only the items whose look changed.
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QGraphicsScene>

#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/model/Connection.hpp"
#include "Ostrel/model/GraphSection.hpp"
#include "app/editor/CableItem.hpp"
#include "app/editor/LevelReader.hpp"

namespace velorin {

class CardItem;
class GraphModel;
class PendingCableItem;
class SectionItem;

class CanvasScene final : public QGraphicsScene {
    Q_OBJECT

public:
    // `onCardSelect` runs when a card is clicked or starts moving (the view
    // takes the keyboard focus then).
    CanvasScene(GraphModel& model, std::function<void()> onCardSelect, QObject* parent = nullptr);
    ~CanvasScene() override;

    // The item look-ups first follow any change of the patch still due.
    CardItem* cardItem(const ostrel::NodeID& id) const;
    SectionItem* sectionItem(const ostrel::SectionID& id) const;
    CableItem* cableItem(const ostrel::Connection& cable) const;
    PendingCableItem* pendingItem() const { return pending_; }
    std::size_t cardCount() const;
    std::size_t cableCount() const;

    // Follows the patch now when a change of it is due (the views call
    // this before they paint).
    void followGraph();
    // How often the scene followed the patch, and how many card items it
    // refreshed doing so, since it was built.
    int graphRefreshCount() const { return graphRefreshes_; }
    int cardRefreshCount() const { return cardRefreshes_; }
    // A view of the scene was shown: it catches up with the levels that
    // changed while no view showed them.
    void viewShown();
    // How many meter ticks the scene followed.
    int levelPassCount() const { return levelPasses_; }

    // Repaints everything (appearance change).
    void refreshAll();
    // More cables than this whose level changed in one tick repaint the
    // view once: their rectangles together cover most of it, and a region
    // of thousands of rectangles costs more to build and clip to.
    static constexpr std::size_t manyCableChanges = 40;

    // The meter tick: repaints the level strip segments and cables whose
    // shown level changed. Returns how many items it asked to repaint.
    int refreshLevels();

    // The parts of the view being repainted, set by the view around its
    // paint event.
    PaintExposure& paintExposure() { return exposure_; }
    // Around the view's paint event (`view`: canvas points to view pixels;
    // `exposed`: the bounds of the repainted parts in canvas points): the
    // cables there draw their pictures on the thread pool, all at once,
    // and drop them after.
    void prepareCablePictures(const QTransform& view, const QRectF& exposed);
    void dropCablePictures();

    // Whether `rect` (canvas points) lies inside the opaque body of a card,
    // which hides every section and cable there.
    bool coveredByCard(const QRectF& rect) const;

private:
    void graphChanged();
    void levelsChanged();
    bool shownInAView() const;
    void syncGraph();
    void syncPositions();
    void syncFrames();
    void restackCards();
    void restackSections();
    void repaintCard(const std::optional<ostrel::NodeID>& id);
    void repaintCable(const std::optional<ostrel::Connection>& cable);
    void pendingChanged();

    // A card and the cables leaving it, in card id order as the level table
    // is, so a tick walks both side by side.
    struct LevelRow {
        ostrel::NodeID id;
        CardItem* card;
        std::vector<CableItem*> outgoing;
    };
    void rebuildLevelRows();
    void rebuildCardGrid() const;

    GraphModel& model_;
    LevelReader levels_;
    PaintExposure exposure_;
    std::vector<LevelRow> levelRows_;
    std::vector<CableItem*> pictured_;  // cables holding a picture for the paint under way
    std::vector<std::function<void()>> pictureJobs_;
    std::vector<CableItem*> changedCables_;  // kept to spare an allocation per tick
    // The cards by cells of the canvas, rebuilt on demand after a move.
    mutable std::unordered_map<std::int64_t, std::vector<CardItem*>> cardGrid_;
    mutable bool cardGridStale_ = true;
    std::function<void()> onCardSelect_;
    std::map<ostrel::NodeID, CardItem*> cards_;
    std::map<ostrel::SectionID, SectionItem*> sections_;
    std::map<ostrel::Connection, CableItem*> cables_;
    // Cables at each card, for moving only the cables of a moved card.
    std::multimap<ostrel::NodeID, CableItem*> cablesAt_;
    std::map<ostrel::NodeID, QPointF> placed_;
    PendingCableItem* pending_ = nullptr;
    std::optional<ostrel::NodeID> shownSelection_;
    std::optional<ostrel::Connection> shownCable_;
    std::optional<ostrel::Connection> shownSplice_;
    std::optional<ostrel::NodeID> shownPendingTarget_;

    // What each item was last refreshed from: a card's look comes from its
    // own values, whether it is active and its section's program.
    struct ShownCard {
        ostrel::AudioNode node;
        bool active;
        std::optional<std::string> sectionProgram;
        friend bool operator==(const ShownCard&, const ShownCard&) = default;
    };
    std::map<ostrel::NodeID, ShownCard> shownCards_;
    struct ShownSection {
        ostrel::GraphSection section;
        bool waiting;  // for its program
        friend bool operator==(const ShownSection&, const ShownSection&) = default;
    };
    std::map<ostrel::SectionID, ShownSection> shownSections_;
    std::map<ostrel::Connection, ostrel::Connection> shownCables_;  // with gain, mute and colour
    bool graphDue_ = false;
    bool placesDue_ = false;
    bool levelsDue_ = false;
    int graphRefreshes_ = 0;
    int cardRefreshes_ = 0;
    int levelPasses_ = 0;
};

}  // namespace velorin
