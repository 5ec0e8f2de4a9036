#pragma once
// Plain panels standing where the inspector and the mixer will be: a label
// on the window background.
#include <QWidget>

namespace velorin {

class PlaceholderPanel final : public QWidget {
    Q_OBJECT

public:
    PlaceholderPanel(const QString& text, QWidget* parent = nullptr);
    QString text() const;
};

// The side panel of the selection, 300 points wide.
PlaceholderPanel* makeInspectorPlaceholder(QWidget* parent = nullptr);
// The mixer panel, in place of the canvas in the mixer view.
PlaceholderPanel* makeMixerPlaceholder(QWidget* parent = nullptr);

inline constexpr int inspectorWidth = 300;

}  // namespace velorin
