#include "app/editor/CanvasScene.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

#include <QGraphicsView>
#include <QSemaphore>
#include <QThreadPool>

#include "app/editor/CableItem.hpp"
#include "app/editor/CanvasItemKinds.hpp"
#include "app/editor/CardItem.hpp"
#include "app/editor/SectionItem.hpp"
#include "app/editor/logic/CableStyle.hpp"
#include "app/editor/logic/CardLayout.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

CanvasScene::CanvasScene(GraphModel& model, std::function<void()> onCardSelect, QObject* parent)
    : QGraphicsScene(parent), model_(model), levels_(model), onCardSelect_(std::move(onCardSelect)) {
    // Items move and repaint on model signals; the index would be rebuilt on
    // every drag step for nothing.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    pending_ = new PendingCableItem(model_);
    addItem(pending_);

    connect(&model_, &GraphModel::graphChanged, this, &CanvasScene::graphChanged);
    connect(&model_, &GraphModel::positionsChanged, this, &CanvasScene::syncPositions);
    connect(&model_, &GraphModel::sectionFramesChanged, this, &CanvasScene::syncFrames);
    connect(&model_, &GraphModel::selectionChanged, this, [this] {
        repaintCard(shownSelection_);
        shownSelection_ = model_.selection();
        repaintCard(shownSelection_);
        restackCards();
    });
    connect(&model_, &GraphModel::selectedSectionChanged, this, [this] {
        for (auto& [id, item] : sections_) item->update();
    });
    connect(&model_, &GraphModel::selectedCableChanged, this, [this] {
        repaintCable(shownCable_);
        shownCable_ = model_.selectedCable();
        repaintCable(shownCable_);
    });
    connect(&model_, &GraphModel::spliceTargetChanged, this, [this] {
        repaintCable(shownSplice_);
        shownSplice_ = model_.spliceTarget();
        repaintCable(shownSplice_);
    });
    connect(&model_, &GraphModel::pendingChanged, this, &CanvasScene::pendingChanged);
    connect(&model_, &GraphModel::deviceListChanged, this, &CanvasScene::refreshAll);
    // A program that starts or quits changes the look of the cards bound to
    // it, if any: the patch's own refresh finds them.
    connect(&model_.runningApps(), &RunningApps::bundleIDsChanged, this, &CanvasScene::graphChanged);
    levels_.onChange(this, [this] { levelsChanged(); });
    syncGraph();
}

CanvasScene::~CanvasScene() = default;

CardItem* CanvasScene::cardItem(const ostrel::NodeID& id) const {
    const_cast<CanvasScene*>(this)->followGraph();
    const auto it = cards_.find(id);
    return it == cards_.end() ? nullptr : it->second;
}

SectionItem* CanvasScene::sectionItem(const ostrel::SectionID& id) const {
    const_cast<CanvasScene*>(this)->followGraph();
    const auto it = sections_.find(id);
    return it == sections_.end() ? nullptr : it->second;
}

CableItem* CanvasScene::cableItem(const ostrel::Connection& cable) const {
    const_cast<CanvasScene*>(this)->followGraph();
    const auto it = cables_.find(cable);
    return it == cables_.end() ? nullptr : it->second;
}

std::size_t CanvasScene::cardCount() const {
    const_cast<CanvasScene*>(this)->followGraph();
    return cards_.size();
}

std::size_t CanvasScene::cableCount() const {
    const_cast<CanvasScene*>(this)->followGraph();
    return cables_.size();
}

void CanvasScene::graphChanged() {
    // Operations that go card by card notify once per card: one refresh at
    // the end of the pass follows them all.
    if (graphDue_) return;
    graphDue_ = true;
    QMetaObject::invokeMethod(this, [this] { followGraph(); }, Qt::QueuedConnection);
}

void CanvasScene::followGraph() {
    if (!graphDue_) return;
    graphDue_ = false;
    syncGraph();
}

bool CanvasScene::shownInAView() const {
    const auto list = views();
    return std::any_of(list.begin(), list.end(), [](const QGraphicsView* view) { return view->isVisible(); });
}

void CanvasScene::levelsChanged() {
    if (!shownInAView()) {
        levelsDue_ = true;
        return;
    }
    refreshLevels();
}

void CanvasScene::viewShown() {
    followGraph();
    if (!levelsDue_) return;
    levelsDue_ = false;
    refreshLevels();
}

namespace {

std::optional<std::string> sectionProgram(const ostrel::AudioGraph& graph, const ostrel::AudioNode& node) {
    if (!node.sectionID) return std::nullopt;
    const auto it = graph.sections.find(*node.sectionID);
    return it == graph.sections.end() ? std::nullopt : it->second.boundAppBundleID;
}

}  // namespace

void CanvasScene::syncGraph() {
    ++graphRefreshes_;
    const auto& graph = model_.graph();
    const auto& running = model_.runningApps().bundleIDs();
    bool cardsChanged = false, cablesChanged = false;
    // Cards whose look changed: the cables at them follow.
    std::set<ostrel::NodeID> restyled;

    // The items, what they show and the patch are all in id order: one walk
    // drops the gone, adds the new and refreshes the changed, without a
    // look-up per card.
    auto card = cards_.begin();
    auto shownCard = shownCards_.begin();
    for (auto n = graph.nodes.begin(); card != cards_.end() || n != graph.nodes.end();) {
        if (n == graph.nodes.end() || (card != cards_.end() && card->first < n->first)) {
            placed_.erase(card->first);
            shownCard = shownCards_.erase(shownCard);
            delete card->second;
            card = cards_.erase(card);
            cardGridStale_ = true;
            cardsChanged = true;
            continue;
        }
        const auto& [id, node] = *n;
        ++n;
        const bool active = graph.isActive(id, running);
        std::optional<std::string> program = sectionProgram(graph, node);
        if (card == cards_.end() || id < card->first) {
            auto* item = new CardItem(model_, levels_, exposure_, id, onCardSelect_);
            addItem(item);
            cards_.emplace_hint(card, id, item);
            shownCards_.emplace_hint(shownCard, id, ShownCard{node, active, std::move(program)});
            cardsChanged = true;
            restyled.insert(id);
            continue;
        }
        // Compared in place: a copy per card would cost more than the comparison.
        ShownCard& shown = shownCard->second;
        if (!(shown.active == active && shown.node == node && shown.sectionProgram == program)) {
            shown = ShownCard{node, active, std::move(program)};
            card->second->refresh();
            ++cardRefreshes_;
            restyled.insert(id);
        }
        ++card;
        ++shownCard;
    }

    const auto shownSection = [&](const ostrel::GraphSection& section) {
        const bool waiting = section.boundAppBundleID && !running.count(*section.boundAppBundleID);
        return ShownSection{section, waiting};
    };
    for (auto it = sections_.begin(); it != sections_.end();) {
        const auto found = graph.sections.find(it->first);
        if (found != graph.sections.end()) {
            auto& shown = shownSections_.at(it->first);
            if (ShownSection now = shownSection(found->second); !(shown == now)) {
                shown = std::move(now);
                it->second->update();
            }
            ++it;
            continue;
        }
        shownSections_.erase(it->first);
        delete it->second;
        it = sections_.erase(it);
    }
    for (const auto& [id, section] : graph.sections) {
        if (sections_.count(id)) continue;
        auto* item = new SectionItem(model_, id);
        sections_.emplace(id, item);
        shownSections_.insert_or_assign(id, shownSection(section));
        addItem(item);
    }

    // A cable whose colour or mute changed gets a fresh item (its draw key
    // changed); one whose volume changed keeps its item. The same one walk
    // in cable order as for the cards.
    auto entry = cables_.begin();
    auto shownCable = shownCables_.begin();
    for (auto c = graph.connections.begin(); entry != cables_.end() || c != graph.connections.end();) {
        if (c == graph.connections.end() || (entry != cables_.end() && entry->first < *c)) {
            shownCable = shownCables_.erase(shownCable);
            delete entry->second;
            entry = cables_.erase(entry);
            cablesChanged = true;
            continue;
        }
        const ostrel::Connection& now = *c;
        ++c;
        if (entry == cables_.end() || now < entry->first) {
            auto* item = new CableItem(model_, levels_, exposure_, now);
            addItem(item);
            cables_.emplace_hint(entry, now, item);
            shownCables_.emplace_hint(shownCable, now, now);
            cablesChanged = true;
            continue;
        }
        // The draw key follows from the attributes: unchanged ones need no hash.
        const bool same = shownCable->second.sameAttributes(now);
        if (!same && cableDrawKey(now) != entry->second->drawKey()) {
            // Keyed by the cable as it is now, as a new cable would be.
            delete entry->second;
            entry = cables_.erase(entry);
            entry = cables_.emplace_hint(entry, now, new CableItem(model_, levels_, exposure_, now));
            addItem(entry->second);
            shownCable->second = now;
            cablesChanged = true;
        } else {
            const bool endRestyled = restyled.count(now.from) || restyled.count(now.to);
            if (endRestyled || !same) {
                shownCable->second = now;
                entry->second->refresh();
            }
            // A port anchor can move with the target card's kind.
            if (endRestyled) entry->second->updateGeometry();
        }
        ++entry;
        ++shownCable;
    }
    if (cablesChanged) {
        cablesAt_.clear();
        for (auto& [cable, item] : cables_) {
            cablesAt_.emplace(cable.from, item);
            cablesAt_.emplace(cable.to, item);
        }
    }

    if (cardsChanged || cablesChanged) rebuildLevelRows();
    // Cards that stayed were placed on their own notices, unless those came
    // while this refresh was due.
    if (cardsChanged || placesDue_) syncPositions();
    syncFrames();
    if (cardsChanged) restackCards();
    // Its geometry change would have the scene look at every item again.
    if (model_.pending() || pending_->isVisible()) pending_->refresh();
}

void CanvasScene::rebuildLevelRows() {
    levelRows_.clear();
    levelRows_.reserve(cards_.size());
    for (auto& [id, item] : cards_) levelRows_.push_back({id, item, {}});
    for (auto& [cable, item] : cables_) {
        const auto row = std::lower_bound(levelRows_.begin(), levelRows_.end(), cable.from,
                                          [](const LevelRow& r, const ostrel::NodeID& id) { return r.id < id; });
        if (row != levelRows_.end() && row->id == cable.from) row->outgoing.push_back(item);
    }
}

namespace {

constexpr double gridCell = 256;

std::int64_t cellKey(std::int64_t x, std::int64_t y) { return (x << 32) ^ (y & 0xffffffff); }

}  // namespace

void CanvasScene::rebuildCardGrid() const {
    cardGrid_.clear();
    for (const auto& [id, item] : cards_) {
        const QRectF body = item->mapRectToScene(QRectF(0, 0, CardMetrics::width, CardMetrics::height));
        const auto x0 = static_cast<std::int64_t>(std::floor(body.left() / gridCell));
        const auto x1 = static_cast<std::int64_t>(std::floor(body.right() / gridCell));
        const auto y0 = static_cast<std::int64_t>(std::floor(body.top() / gridCell));
        const auto y1 = static_cast<std::int64_t>(std::floor(body.bottom() / gridCell));
        for (auto x = x0; x <= x1; ++x)
            for (auto y = y0; y <= y1; ++y) cardGrid_[cellKey(x, y)].push_back(item);
    }
    cardGridStale_ = false;
}

bool CanvasScene::coveredByCard(const QRectF& rect) const {
    const_cast<CanvasScene*>(this)->followGraph();
    if (cardGridStale_) rebuildCardGrid();
    const auto cell = cardGrid_.find(cellKey(static_cast<std::int64_t>(std::floor(rect.left() / gridCell)),
                                             static_cast<std::int64_t>(std::floor(rect.top() / gridCell))));
    if (cell == cardGrid_.end()) return false;
    // The body is a rounded rectangle, convex: a rectangle lies inside it
    // when its four corners do.
    constexpr double w = CardMetrics::width, h = CardMetrics::height, r = CardMetrics::cornerRadius;
    const auto inBody = [](QPointF p) {
        if (p.x() < 0 || p.x() > w || p.y() < 0 || p.y() > h) return false;
        const double dx = std::max({r - p.x(), 0.0, p.x() - (w - r)});
        const double dy = std::max({r - p.y(), 0.0, p.y() - (h - r)});
        return dx * dx + dy * dy <= r * r;
    };
    const auto& graph = model_.graph();
    for (const CardItem* card : cell->second) {
        const QRectF local = rect.translated(-card->pos());
        if (!inBody(local.topLeft()) || !inBody(local.topRight()) || !inBody(local.bottomLeft()) ||
            !inBody(local.bottomRight()))
            continue;
        // An inactive card is painted at half opacity.
        if (graph.isActive(card->id(), model_.runningApps().bundleIDs())) return true;
    }
    return false;
}

void CanvasScene::prepareCablePictures(const QTransform& view, const QRectF& exposed) {
    followGraph();
    dropCablePictures();
    std::vector<std::function<void()>>& jobs = pictureJobs_;
    jobs.clear();
    for (auto& [cable, item] : cables_) {
        if (!item->isVisible() || !item->sceneBoundingRect().intersects(exposed)) continue;
        if (auto job = item->preparePicture(item->sceneTransform() * view)) {
            jobs.push_back(std::move(job));
            pictured_.push_back(item);
        }
    }
    if (jobs.empty()) return;
    // The global pool, whose threads the raster engine lets fill on the
    // spot; the jobs dealt out in turn, a few to a share, as each share
    // wakes a thread.
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool) {  // the application is closing down
        for (auto& job : jobs) job();
        jobs.clear();
        return;
    }
    const std::size_t shares =
        std::min<std::size_t>((jobs.size() + 2) / 3, static_cast<std::size_t>(std::max(1, pool->maxThreadCount())));
    // The shares reach the pool threads, and their pictures come back,
    // through Qt's queue and semaphore. The handoff counter says so in the
    // language's own terms too, which the thread sanitizer can check (it
    // cannot see into Qt): every share is made before it is released, and
    // acquires it before it reads anything of the scene.
    static std::atomic<std::uint64_t> handoff{0};
    QSemaphore done;
    std::vector<std::function<void()>> sharesToRun;
    sharesToRun.reserve(shares);
    for (std::size_t share = 0; share < shares; ++share) {
        sharesToRun.push_back([&jobs, &done, share, shares] {
            (void)handoff.load(std::memory_order_acquire);
            for (std::size_t i = share; i < jobs.size(); i += shares) jobs[i]();
            handoff.fetch_add(1, std::memory_order_release);
            done.release();
        });
    }
    handoff.fetch_add(1, std::memory_order_release);
    for (auto& run : sharesToRun) pool->start(std::move(run));
    done.acquire(static_cast<int>(shares));
    (void)handoff.load(std::memory_order_acquire);
    jobs.clear();
}

void CanvasScene::dropCablePictures() {
    for (CableItem* item : pictured_) item->dropPicture();
    pictured_.clear();
}

void CanvasScene::syncPositions() {
    // The patch's own refresh places the cards it brings.
    if (graphDue_) {
        placesDue_ = true;
        return followGraph();
    }
    placesDue_ = false;
    const auto& positions = model_.positions();
    std::vector<const ostrel::NodeID*> moved;
    for (auto& [id, item] : cards_) {
        const auto it = positions.find(id);
        const QPointF p = it == positions.end() ? QPointF(0, 0) : QPointF(it->second.x, it->second.y);
        auto [placed, added] = placed_.try_emplace(id, p);
        if (!added && placed->second == p && item->pos() == p) continue;
        placed->second = p;
        item->setPos(p);
        moved.push_back(&id);
        cardGridStale_ = true;
    }
    for (const ostrel::NodeID* id : moved) {
        const auto [first, last] = cablesAt_.equal_range(*id);
        for (auto it = first; it != last; ++it) it->second->updateGeometry();
    }
    if (!moved.empty() && model_.pending()) pending_->refresh();
}

void CanvasScene::syncFrames() {
    if (graphDue_) return followGraph();
    for (auto& [id, item] : sections_) item->updateGeometry();
    restackSections();
}

void CanvasScene::restackCards() {
    std::vector<CardItem*> order;
    order.reserve(cards_.size());
    for (auto& [id, item] : cards_) order.push_back(item);
    std::stable_sort(order.begin(), order.end(),
                     [this](CardItem* a, CardItem* b) { return model_.nodeSortsBefore(a->id(), b->id()); });
    for (std::size_t i = 0; i < order.size(); ++i) order[i]->setZValue(canvasz::cards + static_cast<double>(i));
}

void CanvasScene::restackSections() {
    std::vector<SectionItem*> order;
    order.reserve(sections_.size());
    for (auto& [id, item] : sections_) order.push_back(item);
    std::stable_sort(order.begin(), order.end(),
                     [this](SectionItem* a, SectionItem* b) { return model_.sectionSortsBefore(a->id(), b->id()); });
    for (std::size_t i = 0; i < order.size(); ++i) order[i]->setZValue(canvasz::sections + static_cast<double>(i));
}

void CanvasScene::repaintCard(const std::optional<ostrel::NodeID>& id) {
    if (!id) return;
    if (CardItem* item = cardItem(*id)) item->repaint();
}

void CanvasScene::repaintCable(const std::optional<ostrel::Connection>& cable) {
    if (!cable) return;
    if (CableItem* item = cableItem(*cable)) item->update();
}

void CanvasScene::pendingChanged() {
    pending_->refresh();
    const auto& pending = model_.pending();
    std::optional<ostrel::NodeID> target = pending ? pending->target : std::nullopt;
    // The old target's port shrinks back; the new one's grows, or changes
    // with its port or feedback flag.
    if (target != shownPendingTarget_ && shownPendingTarget_)
        if (CardItem* item = cardItem(*shownPendingTarget_)) item->pendingChanged();
    if (target)
        if (CardItem* item = cardItem(*target)) item->pendingChanged();
    shownPendingTarget_ = target;
}

void CanvasScene::refreshAll() {
    followGraph();
    for (auto& [id, item] : cards_) item->refresh();
    for (auto& [id, item] : sections_) item->update();
    for (auto& [id, item] : cables_) item->refresh();
    pending_->update();
}

int CanvasScene::refreshLevels() {
    followGraph();
    ++levelPasses_;
    // The rows and the level table are both in card id order: one walk
    // over both, no look-up per card or cable.
    const auto& table = levels_.table();
    auto entry = table.begin();
    int repainted = 0;
    std::vector<CableItem*>& cables = changedCables_;
    cables.clear();
    for (LevelRow& row : levelRows_) {
        while (entry != table.end() && entry->first < row.id) ++entry;
        float left = LevelReader::floorDB, right = LevelReader::floorDB;
        if (entry != table.end() && entry->first == row.id) {
            left = entry->second.left;
            right = entry->second.right;
        }
        if (const QRectF strip = row.card->levelStrip().takeLevels(left, right); !strip.isEmpty()) {
            // Straight to the views, pixel-exact: an item update would grow
            // it by two pixels on every side, past the card's opaque body,
            // and repaint the cables beneath.
            const QRectF rect = row.card->levelStrip().mapRectToScene(strip);
            for (QGraphicsView* view : views())
                view->viewport()->update(view->viewportTransform().mapRect(rect).toAlignedRect());
            ++repainted;
        }
        for (CableItem* cable : row.outgoing)
            if (cable->takeLevel(left, right)) cables.push_back(cable);
    }
    if (cables.size() > manyCableChanges) {
        for (QGraphicsView* view : views()) view->viewport()->update();
    } else {
        for (CableItem* cable : cables) cable->repaintAlongCurve();
    }
    return repainted + static_cast<int>(cables.size());
}

}  // namespace velorin
