/*
 * Lays out and paints one mixer row, with the fader and mute button as child widgets and
 * everything else drawn by hand. Level changes take a short path: the segments that differ give a
 * small dirty rectangle, and the paint code then skips plate, texts and symbol. Card changes
 * arrive through `setCard`, and changes in the running programs lead to `refresh`, which works out
 * whether the card is active and dims the whole row if not. The geometry helpers are shared by
 * layout, dirty rectangles and painting, so these must stay in agreement.
 */
#include "app/mixer/widgets/ChannelRow.hpp"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

#include "app/editor/logic/Theme.hpp"
#include "app/mixer/GainText.hpp"
#include "app/mixer/widgets/CardLook.hpp"
#include "app/mixer/widgets/Faders.hpp"
#include "app/mixer/widgets/LevelMeters.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"
#include "app/mixer/widgets/MuteButton.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/gui/WhenShown.hpp"

namespace velorin {

namespace {
constexpr double kSide = 10;
constexpr double kSpacing = 12;
constexpr double kSymbolWidth = 20;
constexpr double kNameWidth = 150;
constexpr double kGainWidth = 80;
constexpr double kMuteWidth = 34;
constexpr double kColumnTop = 6;  // bars 5 + 2 + 5, then 2, then the 22-point fader
}  // namespace

// `shown_` is initialised from `watch_`, which works because `watch_` is declared before it in the
// class. The callbacks capture the node ID, so edits go to the model by identity, while the
// fader's getter reads the row's own `card_`.
ChannelRow::ChannelRow(GraphModel& model, const ostrel::AudioNode& card, QWidget* parent)
    : QWidget(parent), model_(model), card_(card), watch_(new LevelWatch(model.levels(), card.id, this)),
      shown_(watch_->level()) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Opaque: the row paints the mixer's background at its corners itself, so
    // a bar repaint leaves the widgets under it alone.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fader_ = new HorizontalFader(18, this);
    mute_ = new MuteButton(MuteButton::Style::row, this);
    GraphModel* m = &model_;
    const ostrel::NodeID id = card.id;
    fader_->bind([this] { return card_.gainDB; }, [m, id](double dB) { m->setNodeGain(id, dB); });
    connect(mute_, &QAbstractButton::clicked, this, [m, id] { m->toggleNodeMute(id); });
    connect(watch_, &LevelWatch::changed, this, &ChannelRow::levelChanged);
    // The running programs affect the active state, hence a refresh; it goes through `WhenShown`
    // instead of running straight from the signal.
    auto* whenShown = new WhenShown(this, [this] { refresh(); });
    connect(&model_.runningApps(), &RunningApps::bundleIDsChanged, whenShown, &WhenShown::request);
    refresh();
}

// The dirty rectangle must be taken before `shown_` is overwritten, since it is the difference
// between the two levels. `shown_` advances even when nothing needs repainting, as both levels
// then light the same segments.
void ChannelRow::levelChanged() {
    const QRect dirty = changedBars(shown_, watch_->level(), false, kSegments, barRect(0), barRect(1));
    shown_ = watch_->level();
    if (!dirty.isEmpty()) update(dirty);
}

// Side 0 covers y 6 to 11 and side 1 covers y 13 to 18: two 5-point bars with 2 points between.
QRectF ChannelRow::barRect(int side) const {
    const QRectF bars = barsRect();
    return {bars.left(), bars.top() + side * 7, bars.width(), 5};
}

// The bars fill the space between the name and gain columns. A row 700 wide gives left 204 and
// right 552, so 348 points; the width never falls below 1.
QRectF ChannelRow::barsRect() const {
    const double left = kSide + kSymbolWidth + kSpacing + kNameWidth + kSpacing;
    const double right = width() - kSide - kMuteWidth - kSpacing - kGainWidth - kSpacing;
    return {left, kColumnTop, std::max(1.0, right - left), 12};
}

QRectF ChannelRow::gainRect() const {
    return {width() - kSide - kMuteWidth - kSpacing - kGainWidth, 0, kGainWidth, double(kHeight)};
}

// The fader starts 2 points below the bars, at y 20, and ends at 42 in the 48-point row.
void ChannelRow::resizeEvent(QResizeEvent*) {
    const QRectF bars = barsRect();
    fader_->setGeometry(int(bars.left()), int(bars.bottom() + 2), int(bars.width()), 22);
    mute_->move(int(width() - kSide - kMuteWidth), (kHeight - mute_->height()) / 2);
}

// `card_` is replaced before the fader refreshes because the fader's getter reads it. The fader
// rereads its value even for an equal card; the rest is skipped.
void ChannelRow::setCard(const ostrel::AudioNode& card) {
    const bool same = card == card_;
    card_ = card;
    fader_->refresh();
    if (!same) refresh();
}

// The children paint themselves and don't inherit this painter's opacity, so each is given the
// dimming separately.
void ChannelRow::refresh() {
    active_ = model_.graph().isActive(card_.id, model_.runningApps().bundleIDs());
    const double opacity = active_ ? 1.0 : 0.5;
    fader_->setOpacity(opacity);
    fader_->setTint(cardAccent(card_, Theme::isDark()));
    mute_->setOpacity(opacity);
    mute_->setMuted(card_.muted);
    update();
}

void ChannelRow::paintEvent(QPaintEvent* event) {
    const bool dark = Theme::isDark();
    QPainter painter(this);
    // Filled before the opacity is lowered: an opaque widget must cover every pixel of the dirty
    // area, and a dimmed row blends with this colour.
    painter.fillRect(event->rect(), Theme::color(ThemeColor::canvas, dark));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(active_ ? 1.0 : 0.5);
    const QRectF bars = barsRect();
    // True when the dirty area lies fully within the two bars; one pixel outside takes the full
    // path.
    const bool barsOnly = bars.toAlignedRect().contains(event->rect());
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (barsOnly) {
        // The bars lie well inside the plate: its gradient alone lies behind them.
        QLinearGradient gradient(plate.topLeft(), plate.bottomLeft());
        gradient.setColorAt(0, Theme::color(ThemeColor::cardTop, dark));
        gradient.setColorAt(1, Theme::color(ThemeColor::surface, dark));
        painter.fillRect(event->rect(), gradient);
    } else {
        mixerpaint::gradientPlate(painter, plate, 10, Theme::color(ThemeColor::cardTop, dark),
                                  Theme::color(ThemeColor::surface, dark));
        mixerpaint::innerBorder(painter, plate, 10, Theme::color(ThemeColor::hairline, dark));
        const QColor accent = cardAccent(card_, dark);
        mixerpaint::symbol(painter, QRectF(kSide, (kHeight - 16) / 2.0, kSymbolWidth, 16), cardSymbol(card_), accent);
        const QColor primary = Theme::primary(dark);
        painter.setPen(primary);
        painter.setFont(mixerpaint::font(mixerpaint::kCallout, QFont::Medium));
        const QRectF nameBox(kSide + kSymbolWidth + kSpacing, 0, kNameWidth, kHeight);
        painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(QString::fromStdString(card_.name), Qt::ElideRight,
                                                          int(kNameWidth)));
        painter.setFont(mixerpaint::monoFont(mixerpaint::kCallout));
        painter.setPen(card_.muted ? mixerpaint::withAlpha(primary, 0.55) : primary);
        painter.drawText(gainRect(), Qt::AlignRight | Qt::AlignVCenter, formatDB(card_.gainDB));
    }
    // Counts full repaints too, as the bars are drawn on both paths.
    ++barPaints_;
    const auto& level = watch_->level();
    const QRectF dirty(event->rect());
    // Both bars share `scratch_`, which spares an allocation on each meter repaint. With 40
    // segments one stands for 60 / 40 = 1.5 dB.
    mixerpaint::ledBar(painter, barRect(0), {level.left, level.holdLeft, false, kSegments}, dark, scratch_, dirty);
    mixerpaint::ledBar(painter, barRect(1), {level.right, level.holdRight, false, kSegments}, dark, scratch_, dirty);
}

}  // namespace velorin
