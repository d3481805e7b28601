#pragma once

#include <QProxyStyle>

namespace vcl {

// The style of the program's menus: the application's style, except that a disabled item can
// be highlighted like any other, so that its hint shows and F1 opens its help.
class TMenuStyle : public QProxyStyle {
    Q_OBJECT

public:
    TMenuStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace vcl
