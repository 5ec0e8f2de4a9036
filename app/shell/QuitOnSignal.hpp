#pragma once
// Ends the event loop on SIGTERM, SIGINT and SIGHUP, so the program leaves
// through its normal quit path (the waiting save is written) instead of
// dying mid-write. The handler only writes one byte into a pipe; the event
// loop reads it and quits.
#include <QObject>

class QSocketNotifier;

namespace velorin {

class QuitOnSignal final : public QObject {
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace velorin
