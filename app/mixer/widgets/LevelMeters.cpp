/*
 * Carries level changes from the store to the screen with as little painting as possible. The
 * store's signal passes through WhenShown to LevelWatch, which compares its card's entry with the
 * last one and emits only on a difference. The strip then repaints whole, while the tall meter
 * asks for just the rectangle that changedBars() finds. Its paintEvent() lays down the backdrop,
 * then the bars, then the scale, and takes backdrop and scale from cached pictures.
 */
#include "app/mixer/widgets/LevelMeters.hpp"

#include <map>

#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/widgets/HiddenFromAccessibility.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"
#include "app/model/gui/WhenShown.hpp"

namespace velorin {

LevelWatch::LevelWatch(LevelStore& store, ostrel::NodeID card, QWidget* view)
    : QObject(view), store_(&store), whenShown_(new WhenShown(view, [this] { reread(); })), card_(card),
      level_(store.level(card)) {
    // It calls back into this watch: it lives and dies with it, also
    // where there is no view to own it.
    whenShown_->setParent(this);
    // The receiver is whenShown_, so the connection ends together with it.
    connect(&store, &LevelStore::levelsChanged, whenShown_, &WhenShown::request);
}

// Reads the new card at once, without waiting for the view to be shown. If both cards have the
// same level, nothing is emitted, since the picture would not change.
void LevelWatch::setCard(const ostrel::NodeID& card) {
    if (card == card_) return;
    card_ = card;
    reread();
}

void LevelWatch::reread() {
    // The pointer turns null when the store is destroyed; the last level then stays.
    if (!store_) return;
    const LevelStore::Level now = store_->level(card_);
    if (now == level_) return;
    level_ = now;
    emit changed();
}

// Works out each side in the bar's own coordinates, moves the result to the bar's place and unites
// both sides. For a vertical bar at x 54, a changed area of x 0, y 40, 14 wide and 10 high becomes
// x 54, y 39, 14 wide and 12 high.
QRect changedBars(const LevelStore::Level& before, const LevelStore::Level& after, bool vertical, int segments,
                  const QRectF& left, const QRectF& right) {
    QRect dirty;
    for (const int side : {0, 1}) {
        const ledbar::Bar was{side == 0 ? before.left : before.right, side == 0 ? before.holdLeft : before.holdRight,
                              vertical, segments};
        const ledbar::Bar is{side == 0 ? after.left : after.right, side == 0 ? after.holdLeft : after.holdRight,
                             vertical, segments};
        const QRectF& bar = side == 0 ? left : right;
        const auto r = ledbar::changedRect(was, is, float(bar.width()), float(bar.height()));
        if (!r) continue;
        // A point more along the bar for scales whose pixels straddle a segment's edge.
        const QRect part = QRectF(bar.x() + r->x, bar.y() + r->y, r->width, r->height).toAlignedRect();
        // The intersection keeps the extra point from reaching past the ends of the bar.
        dirty |= (vertical ? part.adjusted(0, -1, 0, 1) : part.adjusted(-1, 0, 1, 0)).intersected(bar.toAlignedRect());
    }
    return dirty;
}

void paintLevelStrip(QPainter& painter, const QRectF& rect, const LevelStore::Level& level, bool dark) {
    // Kept between calls so that its memory is reused instead of allocated at each paint.
    thread_local std::vector<ledbar::Segment> scratch;
    constexpr double barHeight = 4;
    constexpr double spacing = 2;
    // In a rectangle 20 high starting at 0, the centre is 10 and both bars with their gap take 10,
    // so the bars start at 5 and 11.
    const double top = rect.center().y() - (2 * barHeight + spacing) / 2;
    mixerpaint::ledBar(painter, QRectF(rect.x(), top, rect.width(), barHeight), {level.left, level.holdLeft, false, 24},
                       dark, scratch);
    mixerpaint::ledBar(painter, QRectF(rect.x(), top + barHeight + spacing, rect.width(), barHeight),
                       {level.right, level.holdRight, false, 24}, dark, scratch);
}

LevelStrip::LevelStrip(LevelStore& store, const ostrel::NodeID& card, QWidget* parent)
    : QWidget(parent), watch_(new LevelWatch(store, card, this)) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMinimumHeight(10);
    hideFromAccessibility(this);
    // QWidget::update has several overloads; this picks the one without arguments, which repaints
    // the whole strip.
    connect(watch_, &LevelWatch::changed, this, qOverload<>(&QWidget::update));
}

void LevelStrip::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintLevelStrip(painter, rect(), watch_->level(), Theme::isDark());
}

// shown_ reads from watch_, which works because watch_ is declared earlier in the class and so is
// initialised first. A height of 200 gives a widget of 96 by 206.
VerticalMeter::VerticalMeter(LevelStore& store, const ostrel::NodeID& card, double height, QWidget* parent)
    : QWidget(parent), watch_(new LevelWatch(store, card, this)), height_(height), shown_(watch_->level()) {
    // The lowest label sits half a line below the bars' bottom edge.
    setFixedSize(int(std::ceil(kWidth)), int(std::ceil(height + kLabelOverhang)));
    setToolTip(tr("0 = Nennpegel, +10 = Vollaussteuerung. Das rote Feld zeigt Clip, also Signal über 0 dBFS."));
    hideFromAccessibility(this);
    connect(watch_, &LevelWatch::changed, this, &VerticalMeter::levelChanged);
}

// Compares with the level last asked for, not the one last painted. That is enough because Qt
// unites pending updates: two changes before one paint leave both areas marked.
void VerticalMeter::levelChanged() {
    // Never the scale or "CLIP"; one rectangle keeps the repaint a plain copy.
    const QRect dirty = changedBars(shown_, watch_->level(), true, kSegments, barRect(0), barRect(1));
    shown_ = watch_->level();
    if (!dirty.isEmpty()) update(dirty);
}

void VerticalMeter::setOpacity(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    background_ = QImage();  // an owner that dims the meter dims what lies behind it too
    update();
}

// The left bar starts at 28 + 6 = 34 and the right one at 34 + 20 = 54, so together they cover 34
// to 68.
QRectF VerticalMeter::barRect(int side) const {
    const double x = kScaleWidth + kSpacing + side * (kBarWidth + kSpacing);
    return {x, 0, kBarWidth, height_};
}

// The scale and the "CLIP" mark drawn once per size and appearance: text
// shaping at the meter rate would cost more than the bars.
const QImage& VerticalMeter::scalePicture(bool dark, double ratio) const {
    // The cache is shared by all meters, so whatever alters the picture has to be part of the key.
    // The returned reference stays valid, because a std::map does not move its entries and none is
    // removed here.
    struct Key {
        double height;
        bool dark;
        double ratio;
        auto operator<=>(const Key&) const = default;
    };
    static std::map<Key, QImage> cache;
    const Key key{height_, dark, ratio};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    QImage image(QSize(int(std::ceil(width() * ratio)), int(std::ceil(this->height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    // Lets the drawing below use widget coordinates: at ratio 2 a widget of 96 by 206 gets 192 by
    // 412 pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Scale: dBFS + 10, labels right-aligned, half a line above their marks.
    painter.setFont(mixerpaint::monoFont(9));
    const double lineHeight = painter.fontMetrics().height();
    for (const int value : ledbar::kScaleLabels) {
        const QColor colour = value > 0    ? standardColor(StandardColor::yellow, dark)
                              : value == 0 ? standardColor(StandardColor::green, dark)
                                           : standardColor(StandardColor::secondary, dark);
        painter.setPen(colour);
        const QString text = value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
        const double top = ledbar::scaleLabelOffset(value, float(height_));
        painter.drawText(QRectF(0, top, kScaleWidth, lineHeight), Qt::AlignRight | Qt::AlignTop, text);
    }
    // "CLIP", level with the clip segments at the top.
    const double slot = height_ / 31;
    const double clipX = barRect(1).right() + kSpacing;
    painter.setFont(mixerpaint::font(8, QFont::Bold));
    painter.setPen(standardColor(StandardColor::red, dark));
    painter.drawText(QRectF(clipX, 0, kClipWidth, std::max(slot, 10.0)), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("CLIP"));
    // The painter must let go of the image before it is moved into the cache.
    painter.end();
    return cache.emplace(key, std::move(image)).first->second;
}

// The opaque attribute tells Qt not to paint anything behind the meter, so it may be set only
// while a backdrop covers the whole area. An empty function switches back to the normal way.
void VerticalMeter::setBackdrop(std::function<void(QPainter&, const QRect&)> backdrop) {
    backdrop_ = std::move(backdrop);
    background_ = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, bool(backdrop_));
    update();
}

const QImage& VerticalMeter::background(QPainter& painter, bool dark) {
    const double ratio = painter.device()->devicePixelRatioF();
    // Copying needs the target's own format; anything else gets the usual one.
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    // painter.device() is the widget; the engine knows the surface that is really drawn on.
    if (const QPaintDevice* target = painter.paintEngine()->paintDevice();
        target && target->devType() == QInternal::Image &&
        static_cast<const QImage*>(target)->format() == QImage::Format_RGB32)
        format = QImage::Format_RGB32;
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    // The picture is kept only while appearance, pixel ratio, format and size all match; moving to
    // a screen with another ratio, for example, draws it anew.
    if (!background_.isNull() && backgroundDark_ == dark && background_.devicePixelRatio() == ratio &&
        background_.format() == format && background_.size() == pixels)
        return background_;
    // A new QImage holds undefined pixels, so the backdrop has to fill the full rectangle it is
    // given.
    background_ = QImage(pixels, format);
    background_.setDevicePixelRatio(ratio);
    backgroundDark_ = dark;
    QPainter p(&background_);
    backdrop_(p, rect());
    return background_;
}

void VerticalMeter::paintEvent(QPaintEvent* event) {
    ++paints_;
    const bool dark = Theme::isDark();
    QPainter painter(this);
    if (backdrop_) {
        // Opaque, so a plain copy; the painter clips it to the dirty rectangle.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Drawn before the opacity is set, so dimming affects the bars and the scale but not the
        // backdrop. Source mode replaces the old pixels; otherwise translucent bars would add up
        // from paint to paint.
        painter.drawImage(QPointF(0, 0), background(painter, dark));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const auto& level = watch_->level();
    const QRectF dirty(event->rect());
    mixerpaint::ledBar(painter, barRect(0), {level.left, level.holdLeft, true, kSegments}, dark, scratch_, dirty);
    mixerpaint::ledBar(painter, barRect(1), {level.right, level.holdRight, true, kSegments}, dark, scratch_, dirty);
    // The scale and "CLIP" lie beside the bars: a repaint of the bars alone skips them.
    const QRect bars = barRect(0).united(barRect(1)).toAlignedRect();
    // A level change marks only areas within the bars and ends here without the scale. A full
    // repaint reaches outside them and draws it.
    if (!bars.contains(event->rect()))
        painter.drawImage(QPointF(0, 0), scalePicture(dark, painter.device()->devicePixelRatioF()));
}

}  // namespace velorin
