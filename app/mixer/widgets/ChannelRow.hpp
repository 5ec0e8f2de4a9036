#pragma once
// A compact mixer row: symbol, name, two 40-segment level bars above a
// horizontal fader, the gain text and the mute button. A row never selects
// its card; only the bar segments whose light changes repaint with the
// meter rate.
#include <vector>

#include <QWidget>

#include "Ostrel/model/AudioNode.hpp"
#include "app/mixer/LEDBarModel.hpp"
#include "app/model/levels/LevelStore.hpp"

namespace velorin {

class GraphModel;
class HorizontalFader;
class LevelWatch;
class MuteButton;

class ChannelRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 48;

    ChannelRow(GraphModel& model, const ostrel::AudioNode& card, QWidget* parent = nullptr);

    const ostrel::AudioNode& card() const { return card_; }
    void setCard(const ostrel::AudioNode& card);
    void refresh();

    bool isActive() const { return active_; }
    HorizontalFader& fader() const { return *fader_; }
    MuteButton& muteButton() const { return *mute_; }
    QRectF barsRect() const;
    int barPaintCount() const { return barPaints_; }
    QSize sizeHint() const override { return {700, kHeight}; }
    QSize minimumSizeHint() const override { return {420, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    static constexpr int kSegments = 40;
    void levelChanged();
    QRectF barRect(int side) const;  // left above right
    QRectF gainRect() const;

    GraphModel& model_;
    ostrel::AudioNode card_;
    LevelWatch* watch_;
    LevelStore::Level shown_;  // the level the bars on screen were asked to show
    HorizontalFader* fader_;
    MuteButton* mute_;
    bool active_ = true;
    int barPaints_ = 0;
    std::vector<ledbar::Segment> scratch_;
};

}  // namespace velorin
