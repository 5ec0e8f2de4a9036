#include "app/model/gui/WhenShown.hpp"

#include <QEvent>
#include <QWidget>

namespace velorin {

WhenShown::WhenShown(QWidget* view, std::function<void()> refresh)
    : QObject(view), view_(view), refresh_(std::move(refresh)) {
    if (view_) view_->installEventFilter(this);
}

void WhenShown::request() {
    if (view_ && !view_->isVisible()) {
        due_ = true;
        return;
    }
    due_ = false;
    refresh_();
}

bool WhenShown::eventFilter(QObject* watched, QEvent* event) {
    // Also when a parent is shown: every child that becomes visible gets one.
    if (watched == view_ && event->type() == QEvent::Show && due_) {
        due_ = false;
        refresh_();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velorin
