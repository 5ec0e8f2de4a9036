#pragma once
// A mixer channel strip: the card's symbol, name and status line, the tall
// stereo meter, the vertical fader, the gain text and the mute button. A
// click on the strip outside its controls selects the card. The mixer
// keeps the strip while its card is listed and hands it each new copy of
// the card, so a fader drag lives through the graph changes it causes.
#include <QPainter>
#include <QWidget>

#include "Ostrel/model/AudioNode.hpp"

namespace velorin {

class GraphModel;
class MuteButton;
class VerticalFader;
class VerticalMeter;

class ChannelStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidth = 172;
    static constexpr double kShadowMargin = 8;  // room for the selection glow around the plate
    static constexpr double kPadding = 12;
    static constexpr double kHeaderHeight = 70;
    static constexpr double kMeterHeight = 232;
    static constexpr double kKnobHeight = 40;

    ChannelStrip(GraphModel& model, const ostrel::AudioNode& card, QWidget* parent = nullptr);

    const ostrel::AudioNode& card() const { return card_; }
    // A new copy of the card (after a graph change); repaints what changed.
    void setCard(const ostrel::AudioNode& card);
    // Re-reads activity, selection and the section's name.
    void refresh();

    bool isActive() const { return active_; }
    bool isSelected() const { return selected_; }
    QString statusLine() const { return status_; }
    QString gainText() const;
    VerticalFader& fader() const { return *fader_; }
    VerticalMeter& meter() const { return *meter_; }
    MuteButton& muteButton() const { return *mute_; }
    // The plate (rounded rectangle) inside the widget.
    QRectF plate() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void place();
    // The plate's gradient (over the mixer's background while dimmed) behind a child.
    void paintPlateBehind(QPainter& painter, const QRect& rect, const QWidget& child) const;
    double gainTop() const;

    GraphModel& model_;
    ostrel::AudioNode card_;
    VerticalMeter* meter_;
    VerticalFader* fader_;
    MuteButton* mute_;
    bool active_ = true;
    bool selected_ = false;
    QString status_;
};

}  // namespace velorin
