#pragma once
// The collapsible list "Kabel-Lautstärken" under the mixer: one row per
// cable into an output card or a plain mixer card, grouped by target card,
// each with a colour dot, the source's name, a fader, the gain text and a
// mute button. Its open state lives in the settings ("cableVolumePanelOpen").
#include <map>
#include <vector>

#include <QWidget>

#include "Ostrel/model/Connection.hpp"

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace velorin {

class GraphModel;
class HorizontalFader;
class MuteButton;

// One entry of the list: its cable and whether a target header stands above it.
struct CablePanelItem {
    ostrel::Connection cable;
    bool header = false;
    friend bool operator==(const CablePanelItem& a, const CablePanelItem& b) {
        return a.cable == b.cable && a.header == b.header;
    }
};
// The listed cables in order, a header above each run of one target card.
std::vector<CablePanelItem> cablePanelItems(const GraphModel& model);

class CableRow final : public QWidget {
    Q_OBJECT
public:
    CableRow(GraphModel& model, const ostrel::Connection& cable, QWidget* parent = nullptr);
    // The stored cable with this row's identity, or the row's own copy.
    ostrel::Connection current() const;
    void refresh();
    HorizontalFader& fader() const { return *fader_; }
    MuteButton& muteButton() const { return *mute_; }
    QString sourceName() const;
    QColor dotColor() const;
    QSize sizeHint() const override { return {600, 22}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    GraphModel& model_;
    ostrel::Connection cable_;
    HorizontalFader* fader_;
    MuteButton* mute_;
};

class CableVolumePanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxListHeight = 190;
    explicit CableVolumePanel(GraphModel& model, QWidget* parent = nullptr);

    bool isOpen() const;
    void setOpen(bool open);
    // Rebuilds the list when its cables or grouping changed, else refreshes the rows.
    void refresh();
    const std::vector<CablePanelItem>& items() const { return items_; }
    // The rows and headers in their shown order.
    std::vector<CableRow*> rows() const;
    std::vector<QLabel*> headers() const;
    QToolButton& disclosure() const { return *disclosure_; }

private:
    void rebuild();

    GraphModel& model_;
    QToolButton* disclosure_;
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    std::vector<CablePanelItem> items_;
    std::map<ostrel::Connection, CableRow*> rows_;
    std::vector<QWidget*> order_;  // headers and rows as laid out
};

}  // namespace velorin
