#include "media/CatalogError.h"

#include "catalog/MediaList.h"
#include "mainwin/dialogs/MessageDialog.h"
#include "platform/vcl/ScopedCursor.h"

namespace {

const QString kNoMemory = QStringLiteral("Es steht nicht genügendSpeicher zur Verfügung!");

QString FileText(const std::string& path, const char* what) {
    return QStringLiteral("Die Datei\r\n\"") + QString::fromStdString(path) +
           QStringLiteral("\"\r\n") + QString::fromUtf8(what);
}

QString OperationCaption(TCatalogOperation operation) {
    switch (operation) {
    case TCatalogOperation::CreateData:
        return QStringLiteral("Daten erzeugen");
    case TCatalogOperation::ChangeInfo:
        return QStringLiteral("Datenträger-Info ändern");
    case TCatalogOperation::ReadContents:
        return QStringLiteral("Datenträger-Inhalt lesen");
    case TCatalogOperation::SaveRemarks:
        return QStringLiteral("Bemerkungen speichern");
    }
    return {};
}

bool IsWarning(int code) {
    return code == static_cast<int>(ResultCode::Cancelled) ||
           code == static_cast<int>(ResultCode::NothingToStore);
}

} // namespace

QString CatalogErrorText(const std::string& path, int code) {
    switch (static_cast<ResultCode>(code)) {
    case ResultCode::CannotCreate:
        return FileText(path, "kann nicht erzeugt/gespeichert werden!");
    case ResultCode::CannotOpen:
        return FileText(path, "kann nicht geöffnet werden!");
    case ResultCode::CannotRead:
        return FileText(path, "kann nicht gelesen werden!");
    case ResultCode::CannotWrite:
        return FileText(path, "kann nicht geändert werden!");
    case ResultCode::NoMemory:
        return kNoMemory;
    case ResultCode::BadFormat:
        return FileText(path, "besitzt kein gültiges Format!");
    case ResultCode::Cancelled:
        return QStringLiteral("Vorgang wurde abgebrochen!");
    case ResultCode::NothingToStore:
        return QStringLiteral("Datenträger enthält keine Verzeichnisse/Dateien!");
    case ResultCode::RemarksInTheWay:
        return FileText(RemarksPathOf(path),
                        "existiert bereits und kann nicht\r\nüberschrieben/gelöscht werden!");
    case ResultCode::Ok:
        break;
    }
    return QStringLiteral("Daten können nicht erzeugt werden!");
}

QString CatalogErrorCaption(TCatalogOperation operation, int code) {
    if (IsWarning(code)) return OperationCaption(operation);
    return OperationCaption(operation) + QStringLiteral(" - Fehler:");
}

void ShowCatalogError(const std::string& path, int code, TCatalogOperation operation) {
    const vcl::ScopedCursor arrow(Qt::ArrowCursor);
    ShowMessageDialog(CatalogErrorText(path, code), CatalogErrorCaption(operation, code),
                      IsWarning(code) ? TMsgDlgType::Warning : TMsgDlgType::Error, mbOK);
}

QString MediaListErrorText(const std::string& path, int code) {
    return CatalogErrorText(path, code) +
           QStringLiteral("\r\n\r\n->Liste der Datenträger unvollständig!");
}

void ShowMediaListError(const std::string& path, int code) {
    ShowMessageDialog(MediaListErrorText(path, code), QStringLiteral("Liste der Datenträger lesen"),
                      TMsgDlgType::Warning, mbOK);
}
