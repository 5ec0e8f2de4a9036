#pragma once
// The application's own colour palette: eight light/dark pairs, a hairline
// drawn from the primary foreground colour and a fixed alert red, shared by
// the canvas, cards, cables, palette, overlays, mixer and inspector.

#include <optional>

#include <QColor>
#include <QObject>
#include <QPalette>

namespace velorin {

enum class ThemeColor {
    canvas,    // canvas and mixer background
    surface,   // card body bottom, panels, overlays
    cardTop,   // top of the card and button gradients
    well,      // recessed backgrounds: unlit ports, view switch, fader tracks
    input,     // accent of input cards (green)
    output,    // accent of output cards (blue)
    filter,    // accent of processors and the plain mixer (orange)
    effect,    // accent of the effects processor (purple)
    hairline,  // primary foreground at opacity 0.09
    alert,     // muted state and feedback warning; one red in both appearances
};

class Theme {
public:
    // main thread. The colour in the given appearance.
    static QColor color(ThemeColor which, bool dark);
    // main thread. The colour in the appearance now in effect.
    static QColor color(ThemeColor which) { return color(which, isDark()); }

    // Dark foreground on light, light foreground on dark; the hairline is it at 0.09.
    static QColor primary(bool dark);

    // Qt 6.4 has no colour-scheme query, so the appearance is read off the
    // palette: dark when the window is darker than its text.
    static bool paletteIsDark(const QPalette& palette);

    // main thread. The override when one is set, otherwise the application
    // palette (light when there is no GUI application).
    static bool isDark();
    // main thread. Forces an appearance (settings, tests); nullopt follows the palette again.
    static void setDarkOverride(std::optional<bool> dark);
    static std::optional<bool> darkOverride();
};

// Tells the views when the appearance changed, so they repaint with the
// other values. Watches the application's palette-change events and the
// override; it reports only real changes of light or dark.
class AppearanceWatcher : public QObject {
    Q_OBJECT
public:
    explicit AppearanceWatcher(QObject* parent = nullptr);
    ~AppearanceWatcher() override;
    bool isDark() const { return dark_; }

    // main thread. Re-reads the appearance and emits changed() when it flipped.
    void reevaluate();

signals:
    void changed(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dark_ = false;
};

}  // namespace velorin
