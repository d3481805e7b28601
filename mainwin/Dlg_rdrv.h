#pragma once

#include <QDialog>

// The start-drive warning: the program was started from a drive with removable media, which
// must not be changed while it runs. One "Ok" button closes it.
class TDlgDriveRemovable : public QDialog {
    Q_OBJECT

public:
    explicit TDlgDriveRemovable(QWidget* owner = nullptr);
};
