/*
 * Shows one card as an upright, fixed-size mixer strip: header, meter beside fader, gain text and
 * mute button from top to bottom. The plate rectangle anchors child placement, hit testing and
 * painting. `refresh` gathers what painting needs (active, selected, status line) and passes
 * opacity and tint to the children; it runs after card, selection and running-program changes. A
 * left press on the plate selects the card in the model, whose selection signal leads back to
 * `refresh`. The meter gets its background from a callback, so it can draw the piece of plate
 * behind it by itself.
 */
#include "app/mixer/widgets/ChannelStrip.hpp"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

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
constexpr double kGap = 8;
constexpr double kGainHeight = 21;
constexpr double kMuteHeight = 26;
// Adds up the same rows that `gainTop` and `place` step through; gaps, gain text and mute button
// make 3 · 8 + 21 + 26 = 71 points of it. A changed row height must go into this sum too, or the
// lowest row leaves the plate.
constexpr double kPlateHeight = 2 * ChannelStrip::kPadding + ChannelStrip::kHeaderHeight + kGap +
                                ChannelStrip::kMeterHeight + kGap + kGainHeight + kGap + kMuteHeight;
}  // namespace

ChannelStrip::ChannelStrip(GraphModel& model, const ostrel::AudioNode& card, QWidget* parent)
    : QWidget(parent), model_(model), card_(card) {
    setFixedSize(int(kWidth + 2 * kShadowMargin), int(kPlateHeight + 2 * kShadowMargin));
    meter_ = new VerticalMeter(model.levels(), card.id, kMeterHeight, this);
    fader_ = new VerticalFader(kMeterHeight, kKnobHeight, this);
    mute_ = new MuteButton(MuteButton::Style::strip, this);
    GraphModel* m = &model_;
    // The setters keep the node ID, so they still name the right card after `card_` is replaced;
    // the getter reads `card_` itself.
    const ostrel::NodeID id = card.id;
    fader_->bind([this] { return card_.gainDB; }, [m, id](double dB) { m->setNodeGain(id, dB); });
    connect(mute_, &QAbstractButton::clicked, this, [m, id] { m->toggleNodeMute(id); });
    connect(&model_, &GraphModel::selectionChanged, this, &ChannelStrip::refresh);
    // A hidden mixer's strips follow the programs that start and quit when shown.
    auto* whenShown = new WhenShown(this, [this] { refresh(); });
    connect(&model_.runningApps(), &RunningApps::bundleIDsChanged, whenShown, &WhenShown::request);
    // The callback reads `meter_` when it is called and uses its position at that time, so it can
    // be installed before `place()` moves the meter.
    meter_->setBackdrop([this](QPainter& painter, const QRect& rect) { paintPlateBehind(painter, rect, *meter_); });
    place();
    refresh();
}

// `rect` is in the child's coordinates, so the plate is shifted by the child's position: a plate
// at (10, 10) behind a child at (30, 100) lies at (-20, -90). The canvas colour goes down at full
// opacity and the gradient over it at half when the card is inactive, which gives the dimmed
// plate's colour. Save and restore keep that opacity from leaking into the child's own drawing.
void ChannelStrip::paintPlateBehind(QPainter& painter, const QRect& rect, const QWidget& child) const {
    const bool dark = Theme::isDark();
    const QRectF p = plate().translated(-QPointF(child.pos()));
    painter.save();
    painter.fillRect(rect, Theme::color(ThemeColor::canvas, dark));
    if (!active_) painter.setOpacity(0.5);
    QLinearGradient gradient(p.topLeft(), p.bottomLeft());
    gradient.setColorAt(0, Theme::color(ThemeColor::cardTop, dark));
    gradient.setColorAt(1, Theme::color(ThemeColor::surface, dark));
    painter.fillRect(rect, gradient);
    painter.restore();
}

QRectF ChannelStrip::plate() const { return {kShadowMargin, kShadowMargin, kWidth, kPlateHeight}; }

// Shared by placement, painting and the quick-repaint test, so the gain text and the mute button
// below it move together.
double ChannelStrip::gainTop() const { return plate().top() + kPadding + kHeaderHeight + kGap + kMeterHeight + kGap; }

// Meter, gap and fader are centred as one row. One call from the constructor is enough because the
// strip's size is fixed.
void ChannelStrip::place() {
    const QRectF p = plate();
    const double rowWidth = VerticalMeter::kWidth + kGap + VerticalFader::kWidth;
    const double left = p.left() + (kWidth - rowWidth) / 2;
    const double top = p.top() + kPadding + kHeaderHeight + kGap;
    meter_->move(int(left), int(top));
    fader_->move(int(left + VerticalMeter::kWidth + kGap), int(top));
    // The mute button's widget is larger than, or offset from, its visible plate, so its plate is
    // what gets aligned: centred on the strip and one gap below the gain text.
    const QRectF plateOfMute = mute_->plate();
    mute_->move(int(p.center().x() - plateOfMute.center().x()),
                int(gainTop() + kGainHeight + kGap - plateOfMute.top()));
}

// The comparison must come before the assignment, and the assignment before the fader's refresh,
// since the fader reads its gain from `card_`.
void ChannelStrip::setCard(const ostrel::AudioNode& card) {
    const bool same = card == card_;
    card_ = card;
    fader_->refresh();
    if (!same) refresh();
}

QString ChannelStrip::gainText() const { return formatDB(card_.gainDB); }

void ChannelStrip::refresh() {
    const bool dark = Theme::isDark();
    // The active state comes first because both the status line and the opacity below depend on
    // it.
    active_ = model_.graph().isActive(card_.id, model_.runningApps().bundleIDs());
    selected_ = model_.selection() == card_.id;
    status_ = channelStatusLine(model_.graph(), card_, active_);
    const double opacity = active_ ? 1.0 : 0.5;
    meter_->setOpacity(opacity);
    fader_->setOpacity(opacity);
    fader_->setTint(cardAccent(card_, dark));
    mute_->setOpacity(opacity);
    // The mute button shows what the card says; a click just asks the model, and the new look
    // comes with the changed card.
    mute_->setMuted(card_.muted);
    update();
}

// The test uses the rounded plate, not the widget's rectangle, so a press in the shadow margin or
// another button goes to the base class, which leaves the event for the parent.
void ChannelStrip::mousePressEvent(QMouseEvent* event) {
    QPainterPath shape;
    shape.addRoundedRect(plate(), 14, 14);
    if (event->button() == Qt::LeftButton && shape.contains(event->position())) {
        model_.selectNode(card_.id);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ChannelStrip::paintEvent(QPaintEvent* event) {
    const bool dark = Theme::isDark();
    const QColor accent = cardAccent(card_, dark);
    const QRectF p = plate();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to all that follows, the quick path included, so an inactive strip keeps the same
    // dimming however it is repainted.
    painter.setOpacity(active_ ? 1.0 : 0.5);
    // The meter repaints at the meter rate; behind it lies only the plate's
    // gradient, so such a repaint skips the shadow, border and texts.
    const QRectF interior = p.adjusted(16, 16, -16, -16);
    const QRectF header(p.left(), p.top(), p.width(), kPadding + kHeaderHeight);
    // The quick path needs the dirty area to be at least 16 points inside the plate, clear of the
    // rounded corners and border, below the header and above the gain text. Anything drawn in that
    // region besides the gradient would vanish at the next such repaint, so new content there must
    // change this test.
    if (interior.contains(QRectF(event->rect())) && !header.intersects(QRectF(event->rect())) &&
        event->rect().bottom() < gainTop()) {
        // Runs over the whole plate, as in the full paint, so the repainted part shows no seam.
        QLinearGradient gradient(p.topLeft(), p.bottomLeft());
        gradient.setColorAt(0, Theme::color(ThemeColor::cardTop, dark));
        gradient.setColorAt(1, Theme::color(ThemeColor::surface, dark));
        painter.fillRect(event->rect(), gradient);
        return;
    }

    // A selected strip glows in its accent colour; others get a faint black shadow, moved down by
    // a point.
    if (selected_) mixerpaint::softShadow(painter, p, 16, mixerpaint::withAlpha(accent, 0.35), 10);
    else mixerpaint::softShadow(painter, p, 16, QColor::fromRgbF(0, 0, 0, 0.18f), 2, 0, 1);
    mixerpaint::gradientPlate(painter, p, 16, Theme::color(ThemeColor::cardTop, dark),
                              Theme::color(ThemeColor::surface, dark));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    // The accent stripe is 56 points wide, 28 to each side of the centre, and sits in the top
    // padding above the symbol.
    painter.drawRoundedRect(QRectF(p.center().x() - 28, p.top() + 5, 56, 4), 2, 2);
    if (selected_) mixerpaint::innerBorder(painter, p, 16, accent, 1.8);
    else mixerpaint::innerBorder(painter, p, 16, Theme::color(ThemeColor::hairline, dark), 1);

    // Header: symbol, name (two lines at most), status line.
    const double inner = p.left() + kPadding;
    const double innerWidth = kWidth - 2 * kPadding;
    double y = p.top() + kPadding;
    mixerpaint::symbol(painter, QRectF(inner, y, innerWidth, 18), cardSymbol(card_), accent);
    y += 18 + 3;
    const QColor primary = Theme::primary(dark);
    painter.setPen(primary);
    painter.setFont(mixerpaint::font(mixerpaint::kCallout, QFont::DemiBold));
    const QFontMetricsF nameMetrics(painter.font());
    const QString name = QString::fromStdString(card_.name);
    // The height is measured on the wrapped full name and capped at two lines, so the status line
    // moves up under a one-line name.
    const double nameHeight = std::min(2 * nameMetrics.lineSpacing(),
                                       nameMetrics.boundingRect(QRectF(0, 0, innerWidth, 1000),
                                                                Qt::TextWordWrap | Qt::AlignHCenter, name).height());
    QString shownName = name;
    // A name wider than two lines' worth is cut before wrapping. With an inner width of 80 the
    // limit is 160 and the cut text is at most 152, which leaves some slack for the line break.
    if (nameMetrics.horizontalAdvance(name) > 2 * innerWidth)
        shownName = nameMetrics.elidedText(name, Qt::ElideRight, 2 * innerWidth - 8);
    painter.drawText(QRectF(inner, y, innerWidth, nameHeight), Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop,
                     shownName);
    y += nameHeight + 3;
    painter.setFont(mixerpaint::font(mixerpaint::kCaption2));
    painter.setPen(mixerpaint::withAlpha(primary, 0.55));
    const QFontMetricsF statusMetrics(painter.font());
    painter.drawText(QRectF(inner, y, innerWidth, statusMetrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                     statusMetrics.elidedText(status_, Qt::ElideRight, innerWidth));

    // Gain text on its well.
    painter.setFont(mixerpaint::monoFont(mixerpaint::kCallout, QFont::Medium));
    const QString gain = gainText();
    const double textWidth = QFontMetricsF(painter.font()).horizontalAdvance(gain);
    // The well fits its text: a gain 40 points wide gets a 60-point well that starts 30 points
    // left of the centre. Its font was set just before, as the width is measured with the
    // painter's current font.
    const QRectF pill(p.center().x() - textWidth / 2 - 10, gainTop(), textWidth + 20, kGainHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ThemeColor::well, dark));
    painter.drawRoundedRect(pill, 6, 6);
    painter.setPen(card_.muted ? mixerpaint::withAlpha(primary, 0.55) : primary);
    painter.drawText(pill, Qt::AlignCenter, gain);
}

}  // namespace velorin
