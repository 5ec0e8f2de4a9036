#pragma once
// The tray item's own monochrome pictures: a cable plug while the engine
// runs, the same plug struck through while it is stopped. One colour, light
// on a dark panel and dark on a light one.
#include <QColor>
#include <QIcon>

namespace velorin {

// `ink`: the one colour of the picture.
QIcon trayIcon(bool running, const QColor& ink);
// The ink for the current appearance.
QColor trayInk();

}  // namespace velorin
