#pragma once
// Runs a view's refresh at once while the view can be seen, otherwise once
// when it is next shown: a hidden window (the program in the tray) or a
// page in the background does no work for model changes nobody sees.
#include <functional>

#include <QObject>

class QWidget;

namespace velorin {

class WhenShown final : public QObject {
public:
    // Owned by `view`; without a view every request refreshes at once.
    WhenShown(QWidget* view, std::function<void()> refresh);

    // Main thread. Refreshes now while the view is visible, else marks the
    // refresh due for its next show.
    void request();
    bool due() const { return due_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* view_;
    std::function<void()> refresh_;
    bool due_ = false;
};

}  // namespace velorin
