#include "app/editor/CanvasScene.hpp"

#include <algorithm>

#include "app/editor/CableItem.hpp"
#include "app/editor/CanvasItemKinds.hpp"
#include "app/editor/CardItem.hpp"
#include "app/editor/SectionItem.hpp"
#include "app/editor/logic/CableStyle.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

CanvasScene::CanvasScene(GraphModel& model, std::function<void()> onCardSelect, QObject* parent)
    : QGraphicsScene(parent), model_(model), levels_(model), onCardSelect_(std::move(onCardSelect)) {
    // Items move and repaint on model signals; the index would be rebuilt on
    // every drag step for nothing.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    pending_ = new PendingCableItem(model_);
    addItem(pending_);

    connect(&model_, &GraphModel::graphChanged, this, &CanvasScene::syncGraph);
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
    connect(&model_.runningApps(), &RunningApps::bundleIDsChanged, this, &CanvasScene::refreshAll);
    levels_.onChange(this, [this] { refreshLevels(); });
    syncGraph();
}

CanvasScene::~CanvasScene() = default;

CardItem* CanvasScene::cardItem(const ostrel::NodeID& id) const {
    const auto it = cards_.find(id);
    return it == cards_.end() ? nullptr : it->second;
}

SectionItem* CanvasScene::sectionItem(const ostrel::SectionID& id) const {
    const auto it = sections_.find(id);
    return it == sections_.end() ? nullptr : it->second;
}

CableItem* CanvasScene::cableItem(const ostrel::Connection& cable) const {
    const auto it = cables_.find(cable);
    return it == cables_.end() ? nullptr : it->second;
}

void CanvasScene::syncGraph() {
    const auto& graph = model_.graph();

    for (auto it = cards_.begin(); it != cards_.end();) {
        if (graph.nodes.count(it->first)) {
            it->second->update();
            ++it;
            continue;
        }
        placed_.erase(it->first);
        delete it->second;
        it = cards_.erase(it);
    }
    for (const auto& [id, node] : graph.nodes) {
        if (cards_.count(id)) continue;
        auto* item = new CardItem(model_, levels_, id, onCardSelect_);
        cards_.emplace(id, item);
        addItem(item);
    }

    for (auto it = sections_.begin(); it != sections_.end();) {
        if (graph.sections.count(it->first)) {
            it->second->update();
            ++it;
            continue;
        }
        delete it->second;
        it = sections_.erase(it);
    }
    for (const auto& [id, section] : graph.sections) {
        if (sections_.count(id)) continue;
        auto* item = new SectionItem(model_, id);
        sections_.emplace(id, item);
        addItem(item);
    }

    // A cable whose colour or mute changed gets a fresh item (its draw key
    // changed); one whose volume changed keeps its item.
    for (auto it = cables_.begin(); it != cables_.end();) {
        const auto found = graph.connections.find(it->first);
        if (found != graph.connections.end() && cableDrawKey(*found) == it->second->drawKey()) {
            it->second->update();
            ++it;
            continue;
        }
        delete it->second;
        it = cables_.erase(it);
    }
    cablesAt_.clear();
    for (const ostrel::Connection& cable : graph.connections) {
        auto [it, added] = cables_.try_emplace(cable, nullptr);
        if (added) {
            it->second = new CableItem(model_, levels_, cable);
            addItem(it->second);
        } else {
            // A port anchor can move with the target card's kind.
            it->second->updateGeometry();
        }
        cablesAt_.emplace(cable.from, it->second);
        cablesAt_.emplace(cable.to, it->second);
    }

    syncPositions();
    syncFrames();
    restackCards();
    pending_->refresh();
}

void CanvasScene::syncPositions() {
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
    }
    for (const ostrel::NodeID* id : moved) {
        const auto [first, last] = cablesAt_.equal_range(*id);
        for (auto it = first; it != last; ++it) it->second->updateGeometry();
    }
    if (!moved.empty() && model_.pending()) pending_->refresh();
}

void CanvasScene::syncFrames() {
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
    if (CardItem* item = cardItem(*id)) item->update();
}

void CanvasScene::repaintCable(const std::optional<ostrel::Connection>& cable) {
    if (!cable) return;
    if (CableItem* item = cableItem(*cable)) item->update();
}

void CanvasScene::pendingChanged() {
    pending_->refresh();
    const auto& pending = model_.pending();
    std::optional<ostrel::NodeID> target = pending ? pending->target : std::nullopt;
    if (target != shownPendingTarget_) repaintCard(shownPendingTarget_);
    // The target's port look may change with its port or feedback flag.
    repaintCard(target);
    shownPendingTarget_ = target;
}

void CanvasScene::refreshAll() {
    for (auto& [id, item] : cards_) item->update();
    for (auto& [id, item] : sections_) item->update();
    for (auto& [id, item] : cables_) item->update();
    pending_->update();
}

int CanvasScene::refreshLevels() {
    int repainted = 0;
    for (auto& [id, item] : cards_) {
        if (!item->levelsChangedSincePaint()) continue;
        item->update(item->levelStripRect());
        ++repainted;
    }
    for (auto& [cable, item] : cables_) {
        if (!item->levelChangedSincePaint()) continue;
        item->update();
        ++repainted;
    }
    return repainted;
}

}  // namespace velorin
