#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vcl {

// The font dialog: a face from the fonts that exist on this system, one of the four styles
// (regular, italic, bold, bold italic) and a point size within a range; no effects (colour,
// underline, strike-out). OK is enabled only for an existing face and a size in the range.
// A face that does not exist (a requested name the system substitutes) starts as its
// substitute. The help button reports HelpContext through HelpRequested.
class TFontDialog : public QDialog {
    Q_OBJECT

public:
    explicit TFontDialog(QWidget* parent = nullptr);

    // The sizes offered and accepted, in points (default 8 to 72).
    void SetSizeRange(int minPoints, int maxPoints);
    int MinFontSize() const { return m_minSize; }
    int MaxFontSize() const { return m_maxSize; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }

    // The font the dialog starts with, and the one chosen.
    void SetFont(const QFont& font);
    QFont Font() const;

    // Runs the dialog modally; true when the user confirmed a font.
    bool Execute();

Q_SIGNALS:
    void HelpRequested(int context);

private:
    void SelectFamily(const QString& typed);
    void FillSizes();
    void SelectSize(const QString& typed);
    void Changed();
    QString ChosenFamily() const;
    int ChosenSize() const;

    QStringList m_families;
    int m_minSize = 8;
    int m_maxSize = 72;
    int m_helpContext = 0;
    QLineEdit* m_familyEdit;
    QListWidget* m_familyList;
    QListWidget* m_styleList;
    QLineEdit* m_sizeEdit;
    QListWidget* m_sizeList;
    QLabel* m_sample;
    QPushButton* m_ok;
};

} // namespace vcl
