/*
 * Builds the bar's row once in the constructor; refresh() then brings its contents and visibility
 * in line with the model. Picker choices, tile clicks and the add button write to GraphModel,
 * whose graphChanged and effectsTargetChanged signals lead back to refresh(). That method reads
 * the cards, the current target and the target's effect set anew: with a set the tiles show,
 * without one the hint and the add button do. Tiles are matched by index to
 * ostrel::EffectSet::all(), so both must keep the same order.
 */
#include "app/mixer/widgets/EffectsBar.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/widgets/BarTiles.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"
#include "app/mixer/widgets/MuteSwitchesBar.hpp"
#include "app/mixer/widgets/SymbolLabel.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

EffectsBar::EffectsBar(GraphModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    const bool dark = Theme::isDark();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    auto* title = new SymbolLabel(QStringLiteral("sparkles"), tr("Effekte"), 12, QFont::DemiBold, this);
    title->setColor(Theme::color(ThemeColor::effect, dark));
    row->addWidget(title);

    picker_ = new QComboBox(this);
    picker_->setFixedWidth(150);
    picker_->setAccessibleName(tr("Effekte"));
    row->addWidget(picker_);
    // activated reports a choice made by the user, not a setCurrentIndex() from code, so refresh()
    // can select an entry without writing the target back. The item data is the card's id as text;
    // if it does not parse, the target stays as it is.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const auto id = ostrel::UUID::parse(picker_->itemData(index).toString().toStdString());
        if (id) model_.setEffectsTarget(ostrel::NodeID(*id));
    });

    tileScroll_ = new QScrollArea(this);
    tileScroll_->setFrameShape(QFrame::NoFrame);
    tileScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tileScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tileScroll_->viewport()->setAutoFillBackground(false);
    auto* tiles = new QWidget();
    tiles->setAutoFillBackground(false);
    auto* tileRow = new QHBoxLayout(tiles);
    // The tiles' own glow margin is taken off here and in the spacing, so the distances of 4, 6
    // and 8 count from the visible tile. Between two neighbours two margins meet, hence the factor
    // 2 there.
    tileRow->setContentsMargins(4 - EffectButton::kGlowMargin, 6 - EffectButton::kGlowMargin,
                                4 - EffectButton::kGlowMargin, 6 - EffectButton::kGlowMargin);
    tileRow->setSpacing(8 - 2 * EffectButton::kGlowMargin);
    for (const auto& descriptor : ostrel::EffectSet::all()) {
        auto* tile = new EffectButton(descriptor, true, tiles);
        const ostrel::EffectSet effect = descriptor.effect;
        // The target is looked up at the click and not captured, because it can change after the
        // tiles are built. Without a target nothing is toggled.
        connect(tile, &QAbstractButton::clicked, this, [this, effect] {
            if (const auto target = model_.currentEffectsTarget()) model_.toggleEffect(effect, *target);
            refresh();
        });
        tileRow->addWidget(tile);
        tiles_.push_back(tile);
    }
    tiles->adjustSize();
    tileScroll_->setWidget(tiles);
    tiles->setAutoFillBackground(false);  // setWidget turned it on
    tileScroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    tileScroll_->setFixedHeight(tiles->sizeHint().height());
    // The lower limit must not exceed the upper one set next: tiles 500 wide may shrink to 200,
    // while tiles 150 wide stay at 150.
    tileScroll_->setMinimumWidth(std::min(tiles->sizeHint().width(), 200));
    tileScroll_->setMaximumWidth(tiles->sizeHint().width());
    tileScroll_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(tileScroll_, 1);

    hint_ = new QLabel(tr("Noch keine Effekt-Box. Ziehe eine aus der Palette in dein Setup."), this);
    hint_->setFont(mixerpaint::font(mixerpaint::kCallout));
    QPalette secondary = hint_->palette();
    secondary.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, dark));
    hint_->setPalette(secondary);
    // The hint wraps in the room the bar leaves, within the height of the
    // tile strip, so the bar keeps its height and nothing is cut.
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Reads the strip's height, so it has to come after setFixedHeight() on tileScroll_.
    hint_->setFixedHeight(tileScroll_->height());
    hint_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(hint_, 1);
    add_ = new QPushButton(tr("Effekt-Box hinzufügen"), this);
    row->addWidget(add_);
    connect(add_, &QPushButton::clicked, this, [this] {
        if (const PaletteItem* item = PaletteItem::lookup("fx.effects")) model_.addItem(*item, std::nullopt);
    });

    row->addStretch(0);
    switches_ = new MuteSwitchesBar(model_, this);
    row->addWidget(switches_);

    connect(&model_, &GraphModel::graphChanged, this, &EffectsBar::refresh);
    connect(&model_, &GraphModel::effectsTargetChanged, this, &EffectsBar::refresh);
    // Must stay last: refresh() touches the picker, the tiles, the hint and the button, which all
    // have to exist by now.
    refresh();
}

// isHidden() asks for the strip's own flag, so the answer also holds before the window is shown,
// when isVisible() would still be false.
bool EffectsBar::showsTiles() const { return !tileScroll_->isHidden(); }

void EffectsBar::refresh() {
    const auto cards = model_.effectsNodes();
    {
        // Clearing and refilling moves the current index several times; listeners of the picker
        // should not see these steps. The block ends with this scope.
        QSignalBlocker quiet(picker_);
        picker_->clear();
        for (const auto& card : cards)
            picker_->addItem(QString::fromStdString(card.name), QString::fromStdString(card.id.raw.text()));
        const auto target = model_.currentEffectsTarget();
        for (int i = 0; i < picker_->count(); ++i)
            if (target && picker_->itemData(i).toString().toStdString() == target->raw.text()) picker_->setCurrentIndex(i);
    }
    picker_->setVisible(cards.size() >= 2);
    const auto target = model_.currentEffectsTarget();
    // Empty when there is no target or the model has no set for it; both cases show the hint.
    const auto set = target ? model_.effects(*target) : std::nullopt;
    tileScroll_->setVisible(set.has_value());
    hint_->setVisible(!set);
    add_->setVisible(!set);
    if (set) {
        const auto& all = ostrel::EffectSet::all();
        for (std::size_t i = 0; i < tiles_.size(); ++i) tiles_[i]->setOn(set->contains(all[i].effect));
    }
}

void EffectsBar::paintEvent(QPaintEvent*) {
    const bool dark = Theme::isDark();
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(ThemeColor::surface, dark));
    painter.fillRect(QRectF(0, 0, width(), 1), Theme::color(ThemeColor::hairline, dark));
}

// Free space of the bar is no click on the canvas or the mixer behind it.
void EffectsBar::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace velorin
