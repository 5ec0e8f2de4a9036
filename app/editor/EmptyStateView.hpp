#pragma once
// The hint in the middle of an empty canvas. It takes no clicks.
#include <QWidget>

namespace velorin {

class EmptyStateView final : public QWidget {
    Q_OBJECT

public:
    explicit EmptyStateView(QWidget* parent = nullptr);
    static QString title();
    static QString hint();
    void refreshLook();
};

}  // namespace velorin
