/*
 * Supplies the theme colours and decides whether the appearance is dark: an override wins,
 * otherwise the application palette decides. A changed override and an application palette or
 * theme event both lead to AppearanceWatcher::reevaluate, which signals only when the answer
 * differs from the last one.
 */
#include "app/editor/logic/Theme.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

namespace velorin {
namespace {

struct Pair {
    QRgb dark;
    QRgb light;
};

// Indexed by ThemeColor up to `effect`.
constexpr Pair pairs[] = {
    {0x14161C, 0xE9EBF0},  // canvas
    {0x1E2129, 0xFFFFFF},  // surface
    {0x272B35, 0xF6F7FA},  // cardTop
    {0x0F1115, 0xDDE0E7},  // well
    {0x4FD1A5, 0x14A57A},  // input
    {0x58A6FF, 0x1F7BE0},  // output
    {0xFFB347, 0xD98A1B},  // filter
    {0xC792FF, 0x8F4FE0},  // effect
};

std::optional<bool>& overrideSlot() {
    static std::optional<bool> value;
    return value;
}

// The override is not an event, so every live watcher hears of it directly.
QList<AppearanceWatcher*>& watchers() {
    static QList<AppearanceWatcher*> list;
    return list;
}

}  // namespace

QColor Theme::primary(bool dark) { return dark ? QColor(255, 255, 255) : QColor(0, 0, 0); }

QColor Theme::color(ThemeColor which, bool dark) {
    switch (which) {
        case ThemeColor::hairline: {
            QColor c = primary(dark);
            c.setAlphaF(0.09f);
            return c;
        }
        case ThemeColor::alert: return QColor::fromRgbF(1.0f, 0.3f, 0.28f, 1.0f);
        default: {
            // The table ends at effect, so a colour beyond it needs its own case above.
            const Pair& p = pairs[static_cast<int>(which)];
            return QColor::fromRgb(dark ? p.dark : p.light);
        }
    }
}

bool Theme::paletteIsDark(const QPalette& palette) {
    // Compares the background with its text instead of a fixed limit; equal lightness counts as
    // light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool Theme::isDark() {
    if (overrideSlot()) return *overrideSlot();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return paletteIsDark(QGuiApplication::palette());
}

void Theme::setDarkOverride(std::optional<bool> dark) {
    // Stored before the loop, because reevaluate reads it back through isDark. Passing none
    // returns to the palette.
    overrideSlot() = dark;
    for (auto* w : watchers()) w->reevaluate();
}

std::optional<bool> Theme::darkOverride() { return overrideSlot(); }

AppearanceWatcher::AppearanceWatcher(QObject* parent) : QObject(parent), dark_(Theme::isDark()) {
    watchers().append(this);
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

// A watcher left in the list would be called after its destruction by the next override.
AppearanceWatcher::~AppearanceWatcher() { watchers().removeAll(this); }

void AppearanceWatcher::reevaluate() {
    const bool now = Theme::isDark();
    if (now == dark_) return;
    // Updated before the signal, so a slot that causes another evaluation finds the new state and
    // does not signal again.
    dark_ = now;
    emit changed(dark_);
}

bool AppearanceWatcher::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application object also sees the events of other objects; this check keeps
    // only those sent to the application itself.
    if (watched == QCoreApplication::instance() &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        reevaluate();
    return QObject::eventFilter(watched, event);
}

}  // namespace velorin
