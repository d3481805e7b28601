/*
 * Turns the result codes of catalog operations into QString texts and message boxes: the wording
 * comes from namespace texts as UTF-8, which the text functions here only convert, while the two
 * Show functions add the icon and a single OK button.
 */
#include "media/CatalogError.h"

#include "mainwin/dialogs/MessageDialog.h"
#include "platform/vcl/ScopedCursor.h"

QString CatalogErrorText(const std::string& path, int code) {
    return QString::fromStdString(texts::CatalogErrorText(path, code));
}

QString CatalogErrorCaption(TCatalogOperation operation, int code) {
    return QString::fromStdString(texts::CatalogErrorCaption(operation, code));
}

void ShowCatalogError(const std::string& path, int code, TCatalogOperation operation) {
    const vcl::ScopedCursor arrow(Qt::ArrowCursor);
    // Cancelled and NothingToStore give the warning icon and a plain caption; other codes give the
    // error icon and a caption ending in " - Fehler:".
    ShowMessageDialog(CatalogErrorText(path, code), CatalogErrorCaption(operation, code),
                      texts::IsCatalogWarning(code) ? TMsgDlgType::Warning : TMsgDlgType::Error,
                      mbOK);
}

QString MediaListErrorText(const std::string& path, int code) {
    return QString::fromStdString(texts::MediaListErrorText(path, code));
}

void ShowMediaListError(const std::string& path, int code) {
    const std::string_view caption = texts::kMediaListCaption;
    ShowMessageDialog(MediaListErrorText(path, code),
                      QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                      TMsgDlgType::Warning, mbOK);
}
