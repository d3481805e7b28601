/*
 * Builds a modal font picker in which the family edit, the size edit and the current style row
 * hold the choice; the two other lists only help to fill the edits. A new family refills the size
 * list through FillSizes, which ends in SelectSize to mark the matching row again. Every path of
 * input ends in Changed, which checks the choice, switches OK and redraws the sample. No chosen
 * font is stored: Font() puts it together from the widgets at each call.
 */
#include "platform/vcl/TFontDialog.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace vcl {

namespace {

// The styles in the order the list shows them: bit 0 bold, bit 1 italic.
constexpr const char* kStyleNames[] = {"Standard", "Kursiv", "Fett", "Fett Kursiv"};
// Indexed by the row of the style list, so it must keep the order and length of kStyleNames.
// Font() reads it by row and SetFont searches it by value: italic alone is 2 and is found at row
// 1.
constexpr int kStyleBits[] = {0, 2, 1, 3};

QListWidget* NewList(QWidget* parent, const char* name, int width) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setMinimumWidth(width);
    list->setFixedHeight(120);
    return list;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

TFontDialog::TFontDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Schriftart"));
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family)) m_families.push_back(family);

    m_familyEdit = NewEdit(this, "FamilyEdit");
    m_familyList = NewList(this, "FamilyList", 160);
    m_familyList->addItems(m_families);
    m_styleList = NewList(this, "StyleList", 90);
    for (const char* style : kStyleNames)
        m_styleList->addItem(QString::fromUtf8(style));
    m_sizeEdit = NewEdit(this, "SizeEdit");
    m_sizeList = NewList(this, "SizeList", 50);

    auto* fields = new QGridLayout;
    const char* captions[] = {"Schrift&art:", "Schrift&schnitt:", "Schrift&grad:"};
    QLineEdit* edits[] = {m_familyEdit, nullptr, m_sizeEdit};
    QListWidget* lists[] = {m_familyList, m_styleList, m_sizeList};
    for (int col = 0; col < 3; ++col) {
        auto* caption = new QLabel(QString::fromUtf8(captions[col]), this);
        // The style column has no edit, so its caption's shortcut key goes to the list itself.
        caption->setBuddy(edits[col] ? static_cast<QWidget*>(edits[col]) : lists[col]);
        fields->addWidget(caption, 0, col);
        if (edits[col]) fields->addWidget(edits[col], 1, col);
        fields->addWidget(lists[col], 2, col);
    }

    auto* sampleBox = new QGroupBox(QStringLiteral("Beispiel"), this);
    m_sample = new QLabel(QStringLiteral("AaBbÄäÖöÜüß"), sampleBox);
    m_sample->setObjectName(QStringLiteral("Sample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFixedHeight(48);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(m_sample);
    fields->addWidget(sampleBox, 3, 1, 1, 2);

    m_ok = NewButton(this, "ButtonOk", "OK");
    m_ok->setDefault(true);
    auto* cancel = NewButton(this, "ButtonCancel", "Abbrechen");
    auto* help = NewButton(this, "ButtonHelp", "&Hilfe");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(m_familyEdit, &QLineEdit::textEdited, this, &TFontDialog::SelectFamily);
    connect(m_familyList, &QListWidget::currentTextChanged, this, [this](const QString& family) {
        // A name that differs only in case stays as it was typed.
        if (m_familyEdit->text().compare(family, Qt::CaseInsensitive) != 0)
            m_familyEdit->setText(family);
        FillSizes();
        Changed();
    });
    connect(m_styleList, &QListWidget::currentRowChanged, this, &TFontDialog::Changed);
    connect(m_sizeEdit, &QLineEdit::textEdited, this, &TFontDialog::SelectSize);
    connect(m_sizeList, &QListWidget::currentTextChanged, this, [this](const QString& size) {
        // The text is empty when no row is current; the edit then keeps its size.
        if (!size.isEmpty()) m_sizeEdit->setText(size);
        Changed();
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { Q_EMIT HelpRequested(m_helpContext); });

    // These come last because both end in Changed, which uses the OK button and the sample. The
    // range goes first, so that the validator and the size rows exist when SetFont picks a size.
    SetSizeRange(m_minSize, m_maxSize);
    SetFont(font());
}

// A size already in the edit stays there even if the new range excludes it: with 10 in the edit
// and a range of 12 to 20, ChosenSize gives 0 and OK is disabled until another size is chosen.
void TFontDialog::SetSizeRange(int minPoints, int maxPoints) {
    m_minSize = minPoints;
    m_maxSize = std::max(minPoints, maxPoints);
    m_sizeEdit->setValidator(new QIntValidator(m_minSize, m_maxSize, m_sizeEdit));
    const QString size = m_sizeEdit->text();
    FillSizes();
    SelectSize(size);
}

void TFontDialog::SetFont(const QFont& font) {
    QString family = font.family();
    if (!m_families.contains(family, Qt::CaseInsensitive)) family = QFontInfo(font).family();
    const auto found = m_families.indexOf(family);
    // If the substitute is not in the list either, the first family is taken.
    m_familyList->setCurrentRow(found >= 0 ? static_cast<int>(found) : 0);
    const int style = (font.bold() ? 1 : 0) + (font.italic() ? 2 : 0);
    for (int row = 0; row < 4; ++row)
        if (kStyleBits[row] == style) m_styleList->setCurrentRow(row);
    // A font sized in pixels reports a point size of -1, which the clamp turns into the smallest
    // size of the range.
    SelectSize(QString::number(std::clamp(font.pointSize(), m_minSize, m_maxSize)));
}

// Meaningful only while family and size are valid, which Changed checks before it calls this. With
// no current style row (-1) the regular style at row 0 is used.
QFont TFontDialog::Font() const {
    QFont font(ChosenFamily(), ChosenSize());
    const int style = kStyleBits[std::max(0, m_styleList->currentRow())];
    font.setBold((style & 1) != 0);
    font.setItalic((style & 2) != 0);
    return font;
}

bool TFontDialog::Execute() {
    return exec() == QDialog::Accepted;
}

void TFontDialog::SelectFamily(const QString& typed) {
    // The list follows what is typed: the first face that begins with it.
    for (int row = 0; row < m_familyList->count(); ++row)
        if (m_familyList->item(row)->text().startsWith(typed, Qt::CaseInsensitive)) {
            m_familyList->setCurrentRow(row);
            // Moving the row runs the list's handler, which writes the full name into the edit.
            // Putting the typed text back lets the user go on typing: after "Ar" the row may be at
            // "Arial", but the edit still reads "Ar".
            m_familyEdit->setText(typed);
            break;
        }
    // The handler filled the sizes for the full name; this fills them again for what the edit now
    // holds.
    FillSizes();
    Changed();
}

// A family that is not smoothly scalable offers just its own sizes within the range. Other
// families, an unknown name, or a family with no size in the range get every whole size from
// minimum to maximum.
void TFontDialog::FillSizes() {
    const QString family = ChosenFamily();
    QList<int> sizes;
    if (!family.isEmpty() && !QFontDatabase::isSmoothlyScalable(family))
        for (int size : QFontDatabase::pointSizes(family))
            if (size >= m_minSize && size <= m_maxSize) sizes.push_back(size);
    if (sizes.isEmpty())
        for (int size = m_minSize; size <= m_maxSize; ++size)
            sizes.push_back(size);
    // Keeps the size handler from running while the list is emptied and refilled.
    const QSignalBlocker quiet(m_sizeList);
    m_sizeList->clear();
    for (int size : sizes)
        m_sizeList->addItem(QString::number(size));
    SelectSize(m_sizeEdit->text());
}

void TFontDialog::SelectSize(const QString& typed) {
    // Setting an equal text would still move the cursor to the end while the user types.
    if (m_sizeEdit->text() != typed) m_sizeEdit->setText(typed);
    const auto found = m_sizeList->findItems(typed, Qt::MatchExactly);
    {
        const QSignalBlocker quiet(m_sizeList);
        // A size can be valid without being listed; then no row is current.
        m_sizeList->setCurrentItem(found.isEmpty() ? nullptr : found.front());
    }
    Changed();
}

void TFontDialog::Changed() {
    const bool valid = !ChosenFamily().isEmpty() && ChosenSize() > 0;
    m_ok->setEnabled(valid);
    if (valid) m_sample->setFont(Font());
}

QString TFontDialog::ChosenFamily() const {
    // Only a face of the list is accepted, whatever the case it was typed in.
    const QString typed = m_familyEdit->text();
    for (const QString& family : m_families)
        if (family.compare(typed, Qt::CaseInsensitive) == 0) return family;
    return {};
}

int TFontDialog::ChosenSize() const {
    // Empty or out-of-range text fails the validator, so 0 stands for no valid size.
    if (!m_sizeEdit->hasAcceptableInput()) return 0;
    return m_sizeEdit->text().toInt();
}

} // namespace vcl
