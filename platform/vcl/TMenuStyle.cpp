#include "platform/vcl/TMenuStyle.h"

#include <QApplication>
#include <QStyleFactory>

namespace vcl {

// The proxy owns its base style, so it gets a copy of the application's style of its own.
TMenuStyle::TMenuStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

int TMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace vcl
