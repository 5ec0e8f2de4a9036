/*
 * Runs the export as a chain of callbacks: question, file choice, report, write, and an alert if
 * the write fails. The report text is built on the main thread, and a worker thread gets only the
 * finished path and text. Every branch whose callback runs leads to the same end function, which
 * calls the optional finished callback.
 */
#include "app/shell/DiagnosticsExport.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QFile>
#include <QThread>
#include <filesystem>

#include "app/model/DialogService.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/setup/FileWrite.hpp"
#include "app/model/setup/SetupTexts.hpp"
#include "app/shell/DiagnosticsCollect.hpp"
#include "app/shell/LoginItem.hpp"

namespace velorin {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("DiagnosticsExport", text); }

// Writes on a thread of its own and hands the outcome back to the main
// thread; the program may quit meanwhile, then nothing is reported.
void writeInBackground(QString path, QString text, std::function<void(std::optional<QString>)> done) {
    QObject* app = QCoreApplication::instance();
    QPointer<QObject> guard(app);
    // The thread owns its copies of path and text, because writeInBackground returns before the
    // write is done.
    QThread* thread = QThread::create([path = std::move(path), text = std::move(text), guard, done = std::move(done)] {
        std::optional<QString> error = writeReportFile(path, text);
        if (!guard) return;
        // Queued to the application object, so done runs in the main thread's event loop, where it
        // may open an alert.
        QMetaObject::invokeMethod(guard, [done, error] { done(error); }, Qt::QueuedConnection);
    });
    // The thread has no parent; this connection is what frees it.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

}  // namespace

std::optional<QString> writeReportFile(const QString& path, const QString& text) {
    // The path is converted to the system's file name encoding, the contents always to UTF-8.
    const FileWriteResult written =
        replaceFile(std::filesystem::path(QFile::encodeName(path).toStdString()), text.toUtf8().toStdString());
    if (!written.ok()) return fileWriteErrorText(written);
    return std::nullopt;
}

void DiagnosticsExport::run(std::function<void()> finished) {
    auto end = [finished] {
        if (finished) finished();
    };
    // The references outlive the dialogs: the shell owns all four for the
    // life of the program.
    DialogService* dialogService = &dialogs;
    // The callbacks copy these pointers instead of using the members, which would capture this:
    // AppShell calls run() on a temporary that is gone before the user answers.
    GraphModel* graphModel = &model;
    UpdateChecker* checker = &updater;
    LoginItemService* login = &loginItem;
    dialogService->ask(
        tr("Diagnose speichern"),
        tr("Die Datei enthält Geräte- und Kartennamen und technische Angaben, aber keinen Ton und keine Konten. Du "
           "entscheidest, wem du sie schickst."),
        {tr("Speichern"), tr("Abbrechen")}, [=](int button) {
            // The index follows the button list above: 0 is "Speichern", 1 is "Abbrechen".
            // Anything but 0 ends without a file.
            if (button != 0) return end();
            dialogService->chooseFileToSave(
                tr("Diagnose speichern"), QStringLiteral("Velorin-Diagnose.txt"), {tr("Textdatei (*.txt)")},
                QStringLiteral("txt"), [=](std::optional<QString> chosen) {
                    // No choice and an empty name are treated alike, as a cancelled export.
                    if (!chosen || chosen->isEmpty()) return end();
                    const QString path = withFileExtension(*chosen, QStringLiteral("txt"));
                    // The report shows the moment after the file was chosen.
                    const QString text =
                        collectDiagnostics(*graphModel, *checker, *login, MachineFacts::current()).render();
                    writeInBackground(path, text, [=](std::optional<QString> error) {
                        if (!error) return end();
                        // On failure end goes to the alert as its callback instead of being called
                        // here.
                        dialogService->alert(tr("Diagnose konnte nicht gespeichert werden"), *error, end);
                    });
                });
        });
}

}  // namespace velorin
