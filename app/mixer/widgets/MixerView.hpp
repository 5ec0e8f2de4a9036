#pragma once
// The mixing desk shown in place of the canvas: the header with the layout
// picker, the window's driver banner, the cards of the active layout as
// channel strips or compact rows (inputs, then outputs), and the cable
// volume panel. It compares its list of cards and its form on each change
// and keeps the strip and row widgets of cards that stay, so a fader drag
// survives the graph change that each of its steps causes. A click on free
// space clears the selection.
#include <map>
#include <vector>

#include <QWidget>

#include "Ostrel/model/AudioNode.hpp"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace velorin {

class CableVolumePanel;
class ChannelRow;
class ChannelStrip;
class GraphModel;
class MixerHeader;

class MixerView final : public QWidget {
    Q_OBJECT
public:
    enum class Content { empty, rows, strips };
    static constexpr int kBannerMargin = 10;
    static constexpr int kBannerSpace = 8;

    explicit MixerView(GraphModel& model, QWidget* parent = nullptr);

    // The driver banner, shown under the header (with 8 points below it
    // while it shows itself); the view takes it over.
    void setBanner(QWidget* banner);
    QWidget* banner() const { return banner_; }
    void refresh();

    Content content() const { return content_; }
    QString emptyText() const;
    const QLabel& emptyLabel() const { return *emptyText_; }
    MixerHeader& header() const { return *header_; }
    CableVolumePanel& cablePanel() const { return *cables_; }
    // The shown strips or rows, inputs first, in order.
    std::vector<ChannelStrip*> strips() const;
    std::vector<ChannelRow*> rows() const;
    ChannelStrip* strip(const ostrel::NodeID& card) const;
    ChannelRow* row(const ostrel::NodeID& card) const;
    QWidget& inputsTitle() const;
    QWidget& outputsTitle() const;
    bool showsSeparator() const;
    QSize minimumSizeHint() const override { return {520, 380}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shape {
        std::vector<ostrel::NodeID> inputs;
        std::vector<ostrel::NodeID> outputs;
        Content content = Content::empty;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    void relayout(const Shape& shape, const std::vector<ostrel::AudioNode>& inputs,
                  const std::vector<ostrel::AudioNode>& outputs);
    void buildStripsPage();
    void buildRowsPage();
    void buildEmptyPage();

    GraphModel& model_;
    MixerHeader* header_;
    QWidget* bannerSlot_;
    QWidget* banner_ = nullptr;
    QStackedWidget* pages_;
    CableVolumePanel* cables_;
    Content content_ = Content::empty;
    Shape shape_;
    bool shaped_ = false;

    QLabel* emptyText_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    QScrollArea* stripsPage_ = nullptr;
    QHBoxLayout* inputStrips_ = nullptr;
    QHBoxLayout* outputStrips_ = nullptr;
    QLabel* inputsTitle_ = nullptr;
    QLabel* outputsTitle_ = nullptr;
    QWidget* separator_ = nullptr;
    QScrollArea* rowsPage_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    QWidget* rowsInputs_ = nullptr;
    QWidget* rowsOutputs_ = nullptr;
    std::map<ostrel::NodeID, ChannelStrip*> stripByCard_;
    std::map<ostrel::NodeID, ChannelRow*> rowByCard_;
};

}  // namespace velorin
