/*
 * Draws the symbol SVGs from the Qt resources in a requested colour. An icon only holds a name and
 * a colour; its engine asks Icons::image for pixels at paint time, which answers from a cache or
 * has the shape rasterised and recoloured. Parsed drawings and finished images sit in two static
 * tables without a lock, so these calls belong on one thread.
 */
#include "app/editor/logic/Icons.hpp"

#include <memory>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

namespace velorin {
namespace {

QString resourcePath(const QString& name) { return QStringLiteral(":/velorin/icons/%1.svg").arg(name); }

// The key is resolved before the lookup, so unknown names share one parsed fallback drawing. The
// static table keeps ownership and drops no entry; callers must not delete the pointer.
QSvgRenderer* renderer(const QString& name) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    const QString key = Icons::has(name) ? name : Icons::fallbackName();
    auto it = renderers.find(key);
    if (it == renderers.end()) {
        auto r = std::make_shared<QSvgRenderer>(resourcePath(key));
        r->setAspectRatioMode(Qt::KeepAspectRatio);
        it = renderers.insert(key, std::move(r));
    }
    return it->get();
}

QImage render(const QString& name, const QColor& color, int pixels) {
    QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    renderer(name)->render(&p, QRectF(0, 0, pixels, pixels));
    // The drawings are black; keep their coverage and take the colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the colour by the alpha already drawn: a half-covered edge pixel under a
    // colour of alpha 0.5 ends at 0.25, and untouched pixels stay transparent.
    p.fillRect(img.rect(), color);
    return img;
}

class TintedIconEngine : public QIconEngine {
public:
    TintedIconEngine(QString name, QColor color) : name_(std::move(name)), color_(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = qMin(rect.width(), rect.height());
        // With a device pixel ratio of 2, a 16-point square is rasterised at 32 pixels and drawn
        // back into 16 points, so it stays sharp.
        const QImage img = Icons::image(name_, colorFor(mode), qMax(1, qRound(side * dpr)));
        const QRectF target(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side,
                            side);
        painter->drawImage(target, img);
    }

    // The pixmap keeps the requested size and centres the square symbol: for 24 by 16, a 16-pixel
    // image starts at x = 4.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = qMax(1, qMin(size.width(), size.height()));
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.drawImage(QPointF((size.width() - side) / 2.0, (size.height() - side) / 2.0),
                    Icons::image(name_, colorFor(mode), side));
        return pm;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new TintedIconEngine(name_, color_); }
    QString key() const override { return QStringLiteral("velorin-tinted"); }
    QString iconName() override { return name_; }

private:
    QColor colorFor(QIcon::Mode mode) const {
        QColor c = color_;
        // Scales the alpha instead of replacing it, so a translucent colour stays fainter than an
        // opaque one.
        if (mode == QIcon::Disabled) c.setAlphaF(c.alphaF() * 0.35f);
        return c;
    }

    QString name_;
    QColor color_;
};

}  // namespace

bool Icons::has(const QString& name) {
    return !name.isEmpty() && name != fallbackName() && !name.contains(QLatin1Char('/')) &&
           QFile::exists(resourcePath(name));
}

QStringList Icons::names() {
    QStringList out;
    const auto files =
        QDir(QStringLiteral(":/velorin/icons")).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        const QString name = f.chopped(4);
        if (name != fallbackName()) out << name;
    }
    out.sort();  // by name, not by file name: "cable.connector" before "cable.connector.slash"
    return out;
}

QIcon Icons::icon(const QString& name, const QColor& color) { return QIcon(new TintedIconEngine(name, color)); }

QImage Icons::image(const QString& name, const QColor& color, int pixels) {
    static QHash<QString, QImage> cache;
    // The colour enters with its alpha as eight hex digits, so each tint and size is an entry of
    // its own.
    const QString key = QStringLiteral("%1|%2|%3").arg(name).arg(color.rgba(), 8, 16).arg(pixels);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    if (cache.size() > 1024) cache.clear();  // a bound for long sessions; icons are cheap to redraw
    QImage img = render(name, color, pixels);
    cache.insert(key, img);
    return img;
}

}  // namespace velorin
