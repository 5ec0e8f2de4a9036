#pragma once
// The support report: every value it shows, gathered into one plain input,
// and the German plain-text file made from it. Device identifiers appear
// only as an 8-digit hash prefix.
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace velorin {

struct DiagnosticsInput {
    struct Device {
        QString name;
        QString uid;
        qint64 inputChannels = 0;
        qint64 outputChannels = 0;
        double sampleRate = 0;  // Hz; 0 or less: unknown
        bool isCable = false;   // one of the application's own virtual devices
    };
    struct Card {
        qint64 id = 0;  // the card's number in the report, from 1
        QString name;
        QString kind;
        QString direction;
        std::optional<QString> filter;  // processors only
        bool active = false;
    };
    struct Cable {
        QString fromName;
        QString toName;
        double gainDB = 0;
        bool muted = false;
    };

    QString appVersion;
    QString build;
    QString osVersion;
    QString machineModel;
    QString architecture;
    QString language;
    QString driverState;
    bool engineRunning = false;
    QString engineReport;
    double audioLoad = 0;
    double bufferedMs = 0;
    bool selfUpdate = false;
    bool checkForUpdates = true;
    bool allowFeedback = false;
    QString launchAtLogin;
    bool hideDockWhenClosed = false;
    std::vector<Device> devices;
    std::vector<Card> cards;
    std::vector<Cable> cables;
    qint64 sectionCount = 0;
    qint64 mixerLayoutCount = 0;

    // The report text, lines joined by line feeds and ending in one. Devices
    // are listed by name in `locale`'s collation (equal names keep their
    // order); numbers are written in the C locale whatever `locale` is.
    QString render(const QLocale& locale) const;
    QString render() const { return render(QLocale()); }

    // The first 4 bytes of the SHA-256 digest of the UID's UTF-8 bytes, as 8
    // lower-case hexadecimal digits.
    static QString shortID(const QString& uid);
};

// A text as it may stand inside one report line: control characters
// (U+0000–U+001F, U+007F) and the Unicode line and paragraph separators
// become spaces, so a name can never start a line of its own.
QString reportLineText(const QString& text);

// The name of the software-update framework in the report's state section.
inline constexpr char kUpdateFrameworkName[] = "Update-Framework";

}  // namespace velorin
