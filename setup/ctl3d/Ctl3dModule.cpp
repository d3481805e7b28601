// The 3D-control library (CTL3D.DLL): gives the dialogs and message boxes of a registered
// program a three-dimensional look: light gray faces, white and dark gray bevels, sunken edit
// fields. Loaded at run time by the setup program, which calls it by ordinal.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

#include <set>

#include "platform/Module.h"

namespace {

using HINSTANCE = void*;

// The property that marks a window the library has given its look.
constexpr const char* kLookProperty = "ctl3d";

QPalette ThreeDPalette(QPalette palette) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, QColor(192, 192, 192));
        palette.setColor(group, QPalette::Button, QColor(192, 192, 192));
        palette.setColor(group, QPalette::Light, Qt::white);
        palette.setColor(group, QPalette::Midlight, QColor(223, 223, 223));
        palette.setColor(group, QPalette::Mid, QColor(160, 160, 160));
        palette.setColor(group, QPalette::Dark, QColor(128, 128, 128));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
    }
    return palette;
}

// The bevelled style, owned by the application so that it outlives this library.
QStyle* BevelStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style) style->setParent(qApp);
    }
    return style;
}

void GiveLook(QWidget* dialog) {
    if (dialog->property(kLookProperty).toBool()) return;
    dialog->setProperty(kLookProperty, true);
    dialog->setPalette(ThreeDPalette(dialog->palette()));
    if (QStyle* style = BevelStyle()) {
        dialog->setStyle(style);
        for (QWidget* child : dialog->findChildren<QWidget*>())
            child->setStyle(style);
    }
}

// Gives every dialog and message box the look when it is first shown.
class AutoSubclassFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
                GiveLook(dialog);
        }
        return false;
    }
};

std::set<HINSTANCE> g_registered;
AutoSubclassFilter* g_filter = nullptr;

int Ctl3dRegister(HINSTANCE instance) {
    g_registered.insert(instance);
    return 1;
}

int Ctl3dUnregister(HINSTANCE instance) {
    g_registered.erase(instance);
    if (g_registered.empty() && g_filter) {
        if (qApp) qApp->removeEventFilter(g_filter);
        delete g_filter;
        g_filter = nullptr;
    }
    return 1;
}

int Ctl3dAutoSubclass(HINSTANCE instance) {
    if (!g_registered.contains(instance) || !qApp) return 0;
    if (!g_filter) {
        g_filter = new AutoSubclassFilter;
        qApp->installEventFilter(g_filter);
    }
    return 1;
}

// The system colours changed: the windows that have the look get it again.
int Ctl3dColorChange(HINSTANCE) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->property(kLookProperty).toBool()) continue;
        window->setProperty(kLookProperty, false);
        GiveLook(window);
    }
    return 1;
}

// Gives one dialog the look (instance: the dialog's QWidget).
int Ctl3dSubclassDlg(HINSTANCE dialog) {
    if (!dialog) return 0;
    GiveLook(static_cast<QWidget*>(dialog));
    return 1;
}

template <typename F> void* Entry(F* function) {
    return reinterpret_cast<void*>(function);
}

} // namespace

// The export table, by ordinal.
extern "C" __attribute__((visibility("default"))) const platform::ModuleExport VtModuleExports[] = {
    {6, Entry(Ctl3dColorChange)},   {12, Entry(Ctl3dRegister)},    {13, Entry(Ctl3dUnregister)},
    {16, Entry(Ctl3dAutoSubclass)}, {21, Entry(Ctl3dSubclassDlg)}, {0, nullptr},
};
