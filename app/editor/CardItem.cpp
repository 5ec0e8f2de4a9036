/*
 * Draws a card and its level strip on the canvas and turns mouse gestures on the card into model
 * calls. Neither item keeps a copy of its node: both look it up by id when they need it and paint
 * nothing once it is gone. The card is drawn through a cached picture that holds until repaint()
 * raises the look counter or the view's scale or subpixel offset changes. The strip is a child
 * item outside that picture, so a level change repaints just the segments that differ. Press, move
 * and release share one gesture state, and moves reach the model while they happen.
 */
#include "app/editor/CardItem.hpp"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOptionGraphicsItem>
#include <QVariantAnimation>

#include "app/editor/logic/AccentColor.hpp"
#include "app/editor/CableItem.hpp"
#include "app/editor/CanvasItemKinds.hpp"
#include "app/editor/LevelReader.hpp"
#include "app/editor/ProgramNames.hpp"
#include "app/editor/logic/CardLayout.hpp"
#include "app/editor/logic/CardText.hpp"
#include "app/editor/IconPainter.hpp"
#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/PlainText.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/palette/PaletteItem.hpp"

namespace velorin {

namespace {

// QFont takes whole pixels, so the size is rounded: 10.5 becomes 11.
QFont pixelFont(double px, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(static_cast<int>(std::lround(px)));
    font.setWeight(weight);
    return font;
}


// Looks the text up in the "NodeCard" translation context. With no translation installed the
// source string itself is shown.
QString cardMenuText(const char* source) { return QCoreApplication::translate("NodeCard", source); }

}  // namespace

// The pixmap cache is shared by the whole application, so the picture is dropped with its card
// instead of taking up room until it is evicted.
CardItem::~CardItem() { QPixmapCache::remove(pictureKey_); }

CardItem::CardItem(GraphModel& model, const LevelReader& levels, const PaintExposure& exposure, ostrel::NodeID id,
                   std::function<void()> onSelect)
    : model_(model), levels_(levels), exposure_(exposure), id_(id), onSelect_(std::move(onSelect)) {
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setZValue(canvasz::cards);
    // Painted once into a picture at the view's scale (see paint): scrolling
    // and the cables around a card then only copy it. The level strip is a
    // child item over it, outside the picture, so a meter tick leaves it.
    strip_ = new LevelStripItem(this, model_, levels_, exposure);
}

// The strip is not part of the card's picture and has to be asked separately.
void CardItem::refresh() {
    repaint();
    strip_->update();
}

// Raising looks_ is what makes the cached picture out of date. A bare update() would copy the old
// picture again.
void CardItem::repaint() {
    ++looks_;
    update();
}

// Brings both the warning flag and the target state of the ports in line with the model's pending
// cable. The emphasis then runs between 0 and 1 over time, and paintPorts reads whatever value it
// has reached.
void CardItem::pendingChanged() {
    const auto& pending = model_.pending();
    bool changed = false;
    for (int p = 0; p < int(ports_.size()); ++p) {
        PortState& port = ports_[p];
        const bool target = pending && pending->target == id_ && pending->targetPort == p;
        const bool warns = target && pending->wouldFeedback;
        // The colour follows a change of the loop warning at once; the
        // change of the target state itself animates.
        changed = changed || warns != port.warns;
        // Left as it was when the port stops being the target, so the fade-out keeps the warning
        // flag it had.
        if (target) port.warns = warns;
        // Without this, further moves of the cable over the same port would restart the animation
        // again and again.
        if (target == port.target) continue;
        port.target = target;
        // Made on first use and then kept. The slot below holds a reference to the port, so the
        // elements of ports_ must stay where they are in memory as long as the animation lives.
        if (!port.animation) {
            port.animation = std::make_unique<QVariantAnimation>();
            port.animation->setDuration(CardMetrics::targetPortAnimationMs);
            QEasingCurve ease;
            ease.setCustomType(&targetPortEase);
            port.animation->setEasingCurve(ease);
            QVariantAnimation::connect(port.animation.get(), &QVariantAnimation::valueChanged,
                                       [this, &port](const QVariant& value) {
                                           port.emphasis = value.toDouble();
                                           repaint();
                                       });
        }
        // Starts from the emphasis reached so far, so a reversal does not jump: a port left at 0.4
        // fades from 0.4 to 0, not from 1.
        port.animation->stop();
        port.animation->setStartValue(port.emphasis);
        port.animation->setEndValue(target ? 1.0 : 0.0);
        port.animation->start();
    }
    // Needed for the warning flag alone; a change of target repaints through the animation's
    // values.
    if (changed) repaint();
}

// A port number outside the array counts as not emphasised.
double CardItem::portEmphasis(int port) const {
    return port >= 0 && port < int(ports_.size()) ? ports_[port].emphasis : 0.0;
}

// Points into the model's graph, so use it at once and do not keep it across a change of the
// graph. Null when the node has been removed but the item still exists.
const ostrel::AudioNode* CardItem::node() const {
    const auto& nodes = model_.graph().nodes;
    const auto it = nodes.find(id_);
    return it == nodes.end() ? nullptr : &it->second;
}

// The cached picture is cut to this rectangle, so anything paintCard draws beyond it is lost.
QRectF CardItem::boundingRect() const {
    // Ports reach 8 (the output's hit circle 14) beyond the body; the
    // selected glow 10.
    return QRectF(-16, -16, CardMetrics::width + 32, CardMetrics::height + 32);
}

// Decides where the mouse meets the card. The output's hit circle is included because part of it
// lies outside the body, and a press there must still reach onOutputPort.
QPainterPath CardItem::shape() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, CardMetrics::width, CardMetrics::height), CardMetrics::cornerRadius,
                        CardMetrics::cornerRadius);
    if (const auto* n = node(); n && n->hasOutputPort()) {
        const CardLayout layout = cardLayout(*n);
        QPainterPath port;
        port.addEllipse(layout.outputHitRect);
        // United, not just appended: under the path's default odd-even fill, the overlap of circle
        // and body would count as outside.
        path = path.united(port);
    }
    return path;
}

bool CardItem::onOutputPort(QPointF local) const {
    const auto* n = node();
    if (!n || !n->hasOutputPort()) return false;
    const CardLayout layout = cardLayout(*n);
    if (!layout.outputCentre) return false;
    return QLineF(local, *layout.outputCentre).length() <= CardMetrics::outputHitDiameter / 2;
}

// Copies the card from its cached picture, painting that anew first when it no longer fits.
void CardItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QTransform device = painter->worldTransform();
    // The picture handles translation and scaling. Under rotation, shear or perspective the card
    // is painted directly.
    if (device.type() > QTransform::TxScale) {
        paintCard(painter);
        return;
    }
    // The picture is kept across moves by whole view pixels; any other
    // change of the transform paints it anew.
    const QPoint whole(static_cast<int>(std::floor(device.dx())), static_cast<int>(std::floor(device.dy())));
    // Keeps the scale and the fraction of a pixel: offsets of 120.25 and 125.25 both leave 0.25,
    // so a scroll by 5 pixels reuses the picture. Flooring keeps the rest between 0 and 1 for
    // negative offsets too: -0.25 gives -1 and 0.75.
    const QTransform local = device * QTransform::fromTranslate(-whole.x(), -whole.y());
    QPixmap picture;
    // The cache has a size limit and may have evicted the picture, so a matching look and
    // transform are not enough. The lookup also fills `picture` when it succeeds.
    if (pictureLooks_ != looks_ || local != pictureDevice_ || !QPixmapCache::find(pictureKey_, &picture)) {
        // Rounded outwards, so that partly covered pixels at the edge are kept. Its top left is
        // usually negative, as the bounds begin left of and above the body, and is remembered
        // below for placing the copy.
        const QRect area = local.mapRect(boundingRect()).toAlignedRect();
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHints(painter->renderHints());
            // Moves the area's top left to pixel (0, 0) of the image.
            p.setTransform(local * QTransform::fromTranslate(-area.left(), -area.top()));
            paintCard(&p);
        }
        // The inner block has ended the painter by now; an image must not be moved away while a
        // painter is active on it.
        picture = QPixmap::fromImage(std::move(image));
        // The key is about to be overwritten. Without the removal the old picture would stay in
        // the shared cache with nothing left to find it by.
        QPixmapCache::remove(pictureKey_);
        pictureKey_ = QPixmapCache::insert(picture);
        pictureLooks_ = looks_;
        pictureDevice_ = local;
        pictureOrigin_ = area.topLeft();
    }
    // Copied part by part, each clipped to one rectangle of the repainted
    // region: the raster engine copies a picture under a plain rectangle
    // straight, but hands one under a region of many to its thread pool in
    // pieces.
    const QRect placed(pictureOrigin_ + whole, picture.size());
    painter->save();
    // `placed` is in view pixels, so the copy runs without a transform and the picture is not
    // scaled a second time.
    painter->resetTransform();
    // Outside the view's paint event the exposed region does not apply, and the whole picture is
    // drawn.
    if (!exposure_.painting) {
        painter->drawPixmap(placed.topLeft(), picture);
    } else {
        forEachPartIn(exposure_.region, placed, [&](const QRect& r) {
            // Replaces the clip of the part before; restore() brings the painter's own clip back.
            painter->setClipRect(r);
            painter->drawPixmap(placed.topLeft(), picture);
        });
    }
    painter->restore();
}

// Reads the node, selection, running apps, device name and theme while it paints. Since the result
// is cached, a change to any of these shows only after repaint(), and a new value read here needs
// the same.
void CardItem::paintCard(QPainter* painter) const {
    const auto* n = node();
    if (!n) return;
    const bool dark = Theme::isDark();
    const auto& graph = model_.graph();
    const bool selected = model_.selection() == id_;
    const bool active = graph.isActive(id_, model_.runningApps().bundleIDs());
    const QColor accent = nodeAccentColor(*n, dark);
    const CardLayout layout = cardLayout(*n);
    const CardLook look = cardLook(selected, active, accent, dark);
    const QRectF bodyRect(0, 0, CardMetrics::width, CardMetrics::height);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(look.opacity);

    // A soft shadow from a few widening rings; a blur effect would cost a
    // pixmap per card.
    painter->setPen(Qt::NoPen);
    // Drawn from the widest ring inwards, each with a quarter of the shadow's alpha. With a radius
    // of 8 the rings reach 8, 6, 4 and 2 out, so one layer lies at the rim and four overlap next
    // to the body.
    const int rings = 4;
    for (int i = rings; i >= 1; --i) {
        const double grow = look.shadowRadius * i / rings;
        QColor c = look.shadow;
        c.setAlphaF(look.shadow.alphaF() / rings);
        painter->setBrush(c);
        painter->drawRoundedRect(bodyRect.translated(look.shadowOffset).adjusted(-grow, -grow, grow, grow),
                                 CardMetrics::cornerRadius + grow, CardMetrics::cornerRadius + grow);
    }

    QLinearGradient body(0, 0, 0, CardMetrics::height);
    body.setColorAt(0, Theme::color(ThemeColor::cardTop, dark));
    body.setColorAt(1, Theme::color(ThemeColor::surface, dark));
    painter->setBrush(body);
    painter->drawRoundedRect(bodyRect, CardMetrics::cornerRadius, CardMetrics::cornerRadius);

    painter->setBrush(accent);
    painter->drawRoundedRect(layout.accentStripe, layout.accentStripe.width() / 2, layout.accentStripe.width() / 2);

    // Inner stroke: the line lies inside the rounded rectangle.
    const double w = look.outlineWidth;
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(look.outline, w));
    // Half the pen falls on either side of the path, so the inset and the corner radius both give
    // way by w / 2: a width of 2 puts the path 1 inside and the paint between 0 and 2.
    painter->drawRoundedRect(bodyRect.adjusted(w / 2, w / 2, -w / 2, -w / 2), CardMetrics::cornerRadius - w / 2,
                             CardMetrics::cornerRadius - w / 2);

    // Title row.
    const QRectF content = layout.content;
    const QRectF tile(content.left(), content.top(), CardMetrics::symbolTile, CardMetrics::symbolTile);
    QColor tileFill = accent;
    tileFill.setAlphaF(0.18);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tileFill);
    painter->drawRoundedRect(tile, CardMetrics::symbolTileRadius, CardMetrics::symbolTileRadius);
    const double symbol = CardMetrics::symbolPt + 1;
    // The length is passed along, so the text need not end in a null character.
    drawSymbol(painter, QString::fromUtf8(PaletteItem::nodeSymbol(*n).data(),
                                          static_cast<int>(PaletteItem::nodeSymbol(*n).size())),
               accent, QRectF(tile.center() - QPointF(symbol / 2, symbol / 2), QSizeF(symbol, symbol)));

    // The right end of the title moves left for whatever is shown there. With the content ending
    // at 200, a binding badge takes 188 to 200 and the title stops at 184. The muted badge then
    // takes the minimum, so the tighter of the two limits counts and they do not add up.
    double titleRight = content.right();
    if (const auto badge = bindingBadge(*n, active, dark)) {
        const QRectF badgeRect(content.right() - 12, tile.center().y() - 6, 12, 12);
        drawSymbol(painter, badge->symbol, badge->color, badgeRect);
        titleRight = badgeRect.left() - 4;
    }
    if (n->muted) titleRight = std::min(titleRight, layout.mutedBadge.left() - 2);

    const QColor label = standardColor(StandardColor::label, dark);
    const QColor secondary = standardColor(StandardColor::secondary, dark);
    const QFont titleFont = pixelFont(CardMetrics::titlePt, QFont::DemiBold);
    painter->setFont(titleFont);
    painter->setPen(label);
    const double textLeft = content.left() + CardMetrics::subtitleIndent;
    // The width is held at 0 when indent and badges leave no room, as a negative one would turn
    // the rectangle inside out.
    const QRectF titleRect(textLeft, tile.top(), std::max(0.0, titleRight - textLeft), tile.height());
    const QString name = QString::fromStdString(n->name);
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetricsF(titleFont).elidedText(name, Qt::ElideRight, titleRect.width()));

    // Subtitle.
    SubtitleContext context;
    context.active = active;
    // A section id that is not in the graph leaves the program unset, just as for a card without a
    // section.
    if (n->sectionID) {
        if (const auto s = graph.sections.find(*n->sectionID); s != graph.sections.end())
            context.sectionBundleID = s->second.boundAppBundleID;
    }
    if (const auto device = model_.deviceName(n->deviceUID)) context.deviceName = QString::fromStdString(*device);
    context.programName = [](const QString& id) { return programDisplayName(id); };
    context.locale = QLocale();
    const QFont subFont = pixelFont(CardMetrics::subtitlePt, QFont::Normal);
    painter->setFont(subFont);
    painter->setPen(secondary);
    const QRectF subRect(textLeft, tile.bottom() + 2, std::max(0.0, content.right() - textLeft),
                         QFontMetricsF(subFont).height());
    painter->drawText(subRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      QFontMetricsF(subFont).elidedText(cardSubtitle(*n, context), Qt::ElideRight, subRect.width()));

    // The level strip is the child item's, painted over this.

    if (n->muted) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::color(ThemeColor::alert, dark));
        painter->drawEllipse(layout.mutedBadge);
        const QRectF glyph = layout.mutedBadge.adjusted(CardMetrics::badgeMargin, CardMetrics::badgeMargin,
                                                        -CardMetrics::badgeMargin, -CardMetrics::badgeMargin);
        drawSymbol(painter, mutedBadgeSymbol(), Qt::white, glyph);
    }

    // Still inside the save above, so the ports are dimmed with the rest of the card.
    paintPorts(painter, *n, accent, dark);
    painter->restore();
}

void CardItem::paintPorts(QPainter* painter, const ostrel::AudioNode& n, const QColor& accent, bool dark) const {
    for (const InputPortPlace& port : cardLayout(n).inputs) {
        if (port.iconSymbol) {
            const double s = CardMetrics::portIconPt + 1;
            drawSymbol(painter, *port.iconSymbol, standardColor(StandardColor::secondary, dark),
                       QRectF(port.iconOrigin, QSizeF(s, s)));
        }
        // Any port number other than 1 uses the first state, so the index stays within the array.
        const PortState& state = ports_[port.port == 1 ? 1 : 0];
        const InputPortLook look = inputPortLook(state.emphasis, state.warns, accent, dark);
        const double r = CardMetrics::portDiameter / 2 * look.scale;
        const double ring = CardMetrics::portRingWidth;
        painter->setPen(Qt::NoPen);
        painter->setBrush(look.fill);
        painter->drawEllipse(port.centre, r, r);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(look.ring, ring));
        // Inset by half the pen, so the ring's outer edge meets the edge of the filled circle at
        // any scale.
        painter->drawEllipse(port.centre, r - ring / 2, r - ring / 2);
    }
    const CardLayout layout = cardLayout(n);
    if (!layout.outputCentre) return;
    const QPointF c = *layout.outputCentre;
    const double r = CardMetrics::portDiameter / 2;
    QColor glow = accent;
    painter->setPen(Qt::NoPen);
    // Three circles reaching 4, 2.7 and 1.3 beyond the port. Translucent layers do not simply add
    // up: next to the port the three together cover about 0.46, not 0.55.
    for (int i = 3; i >= 1; --i) {
        glow.setAlphaF(0.55 / 3);
        painter->setBrush(glow);
        painter->drawEllipse(c, r + 4.0 * i / 3, r + 4.0 * i / 3);
    }
    painter->setBrush(accent);
    painter->drawEllipse(c, r, r);
    // Fades out from near the top to the centre. Past its end a gradient goes on with its last
    // colour, here clear, so the lower half gets no shine.
    QLinearGradient shine(c.x(), c.y() - r + 2, c.x(), c.y());
    shine.setColorAt(0, QColor(255, 255, 255, static_cast<int>(0.45 * 255)));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    painter->setBrush(shine);
    painter->drawEllipse(c, r - 2, r - 2);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Theme::color(ThemeColor::surface, dark), CardMetrics::portRingWidth));
    painter->drawEllipse(c, r - 1, r - 1);
}

// The card is the parent item: it moves the strip along and deletes it. The card creates the strip
// in its constructor body, when its own id is already set.
LevelStripItem::LevelStripItem(CardItem* card, GraphModel& model, const LevelReader& levels,
                               const PaintExposure& exposure)
    : QGraphicsItem(card), model_(model), levels_(levels), exposure_(exposure), id_(card->id()) {
    // Lets presses on the strip go through to the card, which handles the gestures.
    setAcceptedMouseButtons(Qt::NoButton);
    // Starting from the current levels means the first takeLevels reports only what has changed
    // since.
    const auto [left, right] = levels_.levelDB(id_);
    shownLit_ = {litSegments(left), litSegments(right)};
}

namespace {

// These belong together: the second bar starts at the pitch of 6 and is 4 high, which ends exactly
// at the strip's 10.
constexpr double stripHeight = 10;
constexpr double barHeight = 4;
constexpr double barGap = 1.5;  // between segments
constexpr double barPitch = barHeight + 2;

}  // namespace

QRectF LevelStripItem::stripRect(const ostrel::AudioNode& node) {
    const QRectF content = cardLayout(node).content;
    return QRectF(content.left(), content.bottom() - stripHeight, content.width(), stripHeight);
}

// Maps -60 to 0 dB evenly onto the segments, so -30 dB lights half of them. Levels beyond either
// end are clamped, and a value that is not finite, such as minus infinity for silence, lights
// none.
int LevelStripItem::litSegments(float db) {
    const double fraction = std::isfinite(db) ? std::clamp((db + 60.0) / 60.0, 0.0, 1.0) : 0.0;
    return static_cast<int>(std::lround(fraction * segments));
}

// Has to contain whatever stripRect() gives, as an item must not paint outside its bounds. It does
// not look at the node, so a change of the node's layout leaves the item's geometry alone.
QRectF LevelStripItem::boundingRect() const {
    // The widest strip (a card with one input); a dual-input card's starts
    // further right.
    const QRectF content(14, 9, CardMetrics::width - 14 - 14, CardMetrics::height - 9 - 8);
    return QRectF(content.left(), content.bottom() - stripHeight, content.width(), stripHeight);
}

// There is one gap fewer than segments, so the last segment ends at the strip's right edge.
// takeLevels and paint both use this, which keeps the repainted area in line with what is drawn.
QRectF LevelStripItem::segmentRect(const QRectF& strip, int bar, int segment) const {
    const double segWidth = (strip.width() - barGap * (segments - 1)) / segments;
    return QRectF(strip.left() + segment * (segWidth + barGap), strip.top() + bar * barPitch, segWidth, barHeight);
}

// Compares by lit segments, not decibels, so a level that moves within one segment costs no
// repaint. The result is in item coordinates and empty when nothing changed. The new counts are
// stored here, so a rectangle the caller drops is not reported again.
QRectF LevelStripItem::takeLevels(float leftDB, float rightDB) {
    const std::pair<int, int> lit{litSegments(leftDB), litSegments(rightDB)};
    if (lit == shownLit_) return {};
    const auto& nodes = model_.graph().nodes;
    const auto n = nodes.find(id_);
    if (n == nodes.end()) {
        shownLit_ = lit;
        return {};
    }
    const QRectF strip = stripRect(n->second);
    // Only the segments that turn on or off.
    QRectF dirty;
    const int shown[] = {shownLit_.first, shownLit_.second};
    const int now[] = {lit.first, lit.second};
    for (int bar = 0; bar < 2; ++bar) {
        if (shown[bar] == now[bar]) continue;
        // Going from 12 lit to 15 gives segments 12 to 14, and so does falling from 15 to 12.
        const int from = std::min(shown[bar], now[bar]), to = std::max(shown[bar], now[bar]) - 1;
        // Changes in both bars end up in one rectangle, which may also cover unchanged segments
        // between them.
        dirty |= segmentRect(strip, bar, from).united(segmentRect(strip, bar, to));
    }
    shownLit_ = lit;
    return dirty;
}

// Reads the levels afresh; shownLit_ serves only to work out what to repaint.
void LevelStripItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const auto& graph = model_.graph();
    const auto n = graph.nodes.find(id_);
    if (n == graph.nodes.end()) return;
    const bool dark = Theme::isDark();
    const QRectF rect = stripRect(n->second);
    const auto levels = levels_.levelDB(id_);
    const double segWidth = (rect.width() - barGap * (segments - 1)) / segments;
    // A strip no wider than its gaps leaves nothing to draw.
    if (segWidth <= 0) return;
    const bool active = graph.isActive(id_, model_.runningApps().bundleIDs());
    // Only the segments in the parts of the view being repainted (a tick
    // repaints one or two); all of them when drawn elsewhere.
    std::vector<QRectF> near;
    if (exposure_.painting) {
        // The parts come in bands from top to bottom, as the view's region
        // holds them: the first whose band reaches the strip is found by
        // halving, and the walk stops below it.
        const QRectF mine = mapRectToScene(rect);
        const auto& all = exposure_.all;
        auto part = std::lower_bound(all.begin(), all.end(), mine.top(),
                                     [](const QRectF& r, double top) { return r.bottom() < top; });
        // A band can hold parts to the left or right of the strip, so being at the right height is
        // not enough.
        for (; part != all.end() && part->top() <= mine.bottom(); ++part)
            if (part->intersects(mine)) near.push_back(mapRectFromScene(*part));
        if (near.empty()) return;
    }
    const auto shown = [&](const QRectF& segment) {
        if (!exposure_.painting) return true;
        for (const QRectF& part : near)
            if (part.intersects(segment)) return true;
        return false;
    };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The card's opacity went into its picture and does not reach a child item, so the strip asks
    // for it again. Nothing else of this look is used, hence the blank accent.
    painter->setOpacity(cardLook(false, active, QColor(), dark).opacity);
    painter->setPen(Qt::NoPen);
    const QColor unlit = Theme::color(ThemeColor::well, dark);
    const QColor green = Theme::color(ThemeColor::input, dark);
    const QColor yellow = standardColor(StandardColor::yellow, dark);
    const QColor red = Theme::color(ThemeColor::alert, dark);
    for (int bar = 0; bar < 2; ++bar) {
        const int lit = litSegments(bar == 0 ? levels.first : levels.second);
        for (int i = 0; i < segments; ++i) {
            const QRectF segment = segmentRect(rect, bar, i);
            if (!shown(segment)) continue;
            QColor color = unlit;
            // The colour goes by a segment's place, not by the level: 0 to 16 are green, 17 to 20
            // yellow and the rest red. With 19 lit, 17 and 18 are yellow and those from 19 on stay
            // unlit.
            if (i < lit) color = i >= 21 ? red : (i >= 17 ? yellow : green);
            painter->setBrush(color);
            painter->drawRect(segment);
        }
    }
    painter->restore();
}

// The caller owns the menu. It is empty, not null, when the node is gone.
std::unique_ptr<QMenu> CardItem::buildContextMenu(QWidget* parent) const {
    auto menu = std::make_unique<QMenu>(parent);
    const auto* n = node();
    if (!n) return menu;
    const bool dark = Theme::isDark();
    const QColor tint = standardColor(StandardColor::label, dark);
    // The actions capture the id and the model, not this item, so they do not depend on the item
    // still being there. The model must outlive the menu.
    const ostrel::NodeID id = id_;
    GraphModel* model = &model_;
    if (GraphModel::canCopyAsInput(*n)) {
        menu->addAction(Icons::icon(QStringLiteral("arrow.triangle.branch"), tint),
                        cardMenuText("Als Eingang kopieren"), [model, id] { model->copyAsInput(id); });
    }
    menu->addAction(Icons::icon(QStringLiteral("plus.square.on.square"), tint), cardMenuText("Duplizieren"),
                    [model, id] { model->duplicateNode(id); });
    menu->addSeparator();
    QAction* remove = menu->addAction(Icons::icon(QStringLiteral("trash"), standardColor(StandardColor::red, dark)),
                                      cardMenuText("Karte löschen"), [model, id] { model->deleteNode(id); });
    remove->setProperty("destructive", true);
    return menu;
}

// Only notes where the press began and what it may become. The model hears of it on a move or on
// release.
void CardItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // An ignored press does not make this card the mouse grabber, so no gesture starts.
        event->ignore();
        return;
    }
    pressScene_ = event->scenePos();
    dragOrigin_.reset();
    gesture_ = onOutputPort(event->pos()) ? Gesture::cable : Gesture::pressed;
    event->accept();
}

void CardItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    const QPointF p = event->scenePos();
    if (gesture_ == Gesture::cable) {
        // The cable follows the pointer from the first move on, with no threshold as for moving
        // the card.
        model_.updatePendingCable(id_, {p.x(), p.y()});
        return;
    }
    if (gesture_ == Gesture::pressed) {
        // Until the pointer has gone this far, measured in canvas points, the gesture remains a
        // click and the card stays put.
        if (QLineF(pressScene_, p).length() < moveThreshold) return;
        gesture_ = Gesture::moving;
        const auto& positions = model_.positions();
        const auto it = positions.find(id_);
        // A card with no recorded position is moved from the origin.
        dragOrigin_ = it == positions.end() ? QPointF(0, 0) : QPointF(it->second.x, it->second.y);
        model_.selectNode(id_);
        if (onSelect_) onSelect_();
    }
    // Also reached by the move that has just crossed the threshold, so the card catches up at
    // once.
    if (gesture_ == Gesture::moving && dragOrigin_) {
        // Worked out from the start of the drag, not added up step by step, so rounding cannot
        // build up: a card at (100, 50), pressed at (110, 60) with the pointer now at (130, 65),
        // goes to (120, 55).
        const QPointF target = *dragOrigin_ + (p - pressScene_);
        model_.moveNode(id_, {target.x(), target.y()});
    }
}

void CardItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    // Copied and cleared before the model is called, so whatever those calls set off finds no
    // gesture under way.
    const Gesture gesture = gesture_;
    gesture_ = Gesture::none;
    if (event->button() != Qt::LeftButton) return;
    switch (gesture) {
        case Gesture::cable:
            // A press on the port released without a move has not updated any cable, so there may
            // be none to commit.
            if (model_.pending()) model_.commitPendingCable();
            break;
        case Gesture::moving:
            dragOrigin_.reset();
            model_.finishMove(id_);
            break;
        case Gesture::pressed:
            // The pointer never passed the threshold, so this was a click. A real move has already
            // selected the card when it began.
            model_.selectNode(id_);
            if (onSelect_) onSelect_();
            break;
        case Gesture::none: break;
    }
}

// Picks one text by what lies under the pointer: the output port first, then the muted badge, the
// input ports and last the binding badge.
void CardItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    const auto* n = node();
    if (!n) return;
    const QPointF p = event->pos();
    const CardLayout layout = cardLayout(*n);
    QString tip;
    if (onOutputPort(p)) {
        tip = outputPortToolTip();
    } else if (n->muted && layout.mutedBadge.contains(p)) {
        tip = mutedBadgeToolTip();
    } else {
        for (const InputPortPlace& port : layout.inputs)
            if (QLineF(p, port.centre).length() <= CardMetrics::portDiameter / 2) tip = port.toolTip;
        if (tip.isEmpty()) {
            const bool active = model_.graph().isActive(id_, model_.runningApps().bundleIDs());
            // The hit area of 14 by 22 is larger than the 12 by 12 symbol that paintCard draws
            // there.
            if (const auto badge = bindingBadge(*n, active, Theme::isDark());
                badge && QRectF(layout.content.right() - 14, layout.content.top(), 14, 22).contains(p))
                tip = badge->toolTip;
        }
    }
    const QString shown = tip.isEmpty() ? QString() : plainToolTip(tip);
    // Runs on each hover move, so the tool tip is set only when its text differs.
    if (toolTip() != shown) setToolTip(shown);
}

void CardItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    auto menu = buildContextMenu();
    // exec() runs its own event loop, in which the chosen action may delete this card's node.
    // Nothing after it should rely on the node or the item; the menu itself is local.
    menu->exec(event->screenPos());
}

}  // namespace velorin
