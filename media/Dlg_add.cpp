/*
 * Asks for the drive, name and remark of a medium and checks the name before the dialog closes
 * with OK. The constructor builds the controls and calls FormCreate, which fills the drive
 * selector from the drive table. Choosing another drive reads its volume label and puts the
 * proposed name into EditName; a change of that text switches the OK button on or off.
 * ButtonOkClick compares the name with those in MediaList, so MediaList and ExcludeIndex must be
 * set before the user presses OK.
 */
#include "media/Dlg_add.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cctype>
#include <utility>

#include "catalog/MediumHeader.h"
#include "mainwin/HelpViewer.h"
#include "mainwin/dialogs/MessageDialog.h"
#include "media/MediumTexts.h"
#include "platform/DosFind.h"
#include "platform/DriveTable.h"
#include "platform/vcl/ByteLimit.h"

namespace {

// The reader that replaces the drive access of ReadVolumeLabel; empty means that the drive is
// asked. One object serves the whole program, so a replacement is not limited to one dialog.
std::function<std::string(char)>& VolumeLabelReader() {
    static std::function<std::string(char)> reader;
    return reader;
}

QString KindText(platform::DriveType type) {
    switch (type) {
    case platform::DriveType::Removable:
        return QStringLiteral("Wechseldatenträger");
    case platform::DriveType::Fixed:
        return QStringLiteral("Festplatte");
    case platform::DriveType::Remote:
        return QStringLiteral("Netzlaufwerk");
    case platform::DriveType::CdRom:
        return QStringLiteral("CD-ROM");
    case platform::DriveType::None:
        break;
    }
    return QStringLiteral("unbekannt");
}

char LowerLetter(char letter) {
    // tolower is undefined for a negative char other than EOF, hence the cast to unsigned char.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

} // namespace

std::string ProposedMediumName(std::string_view label) {
    const std::size_t dot = label.find('.');
    // A dot at index 8 and a length of 10 to 12 mean eight characters, a dot and one to three
    // more. "DATA_DIS.C01" has length 12 and becomes "DATA_DISC01"; "DATA.C01" has its dot at
    // index 4 and stays, as does a label with a second dot.
    const bool splitForm = dot == 8 && label.size() > 9 && label.size() <= 12 &&
                           label.find('.', dot + 1) == std::string_view::npos;
    std::string name(label);
    if (splitForm) name.erase(dot, 1);
    return name;
}

std::string ReadVolumeLabel(char letter) {
    if (VolumeLabelReader()) return VolumeLabelReader()(letter);
    platform::TSearchRec rec;
    const std::string pattern{letter, ':', '\\', '*', '.', '*'};
    std::string label;
    // The attribute is tested as well, so a found entry that is not a volume label leaves label
    // empty.
    if (platform::FindFirst(pattern, platform::faVolumeID, rec) == 0 &&
        (rec.Attr & platform::faVolumeID))
        label = rec.Name;
    platform::FindClose(rec);
    return label;
}

// Swaps the new reader in and keeps the old one, which the destructor puts back. Nested objects
// must therefore end in reverse order of their creation.
ScopedVolumeLabelReader::ScopedVolumeLabelReader(std::function<std::string(char)> reader)
    : m_previous(std::exchange(VolumeLabelReader(), std::move(reader))) {}

ScopedVolumeLabelReader::~ScopedVolumeLabelReader() {
    VolumeLabelReader() = std::move(m_previous);
}

TDlgAddDrive::TDlgAddDrive(char currentDrive, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("DlgAddDrive"));
    setWindowTitle(QString::fromUtf8(texts::kAddCaption.data(),
                                     static_cast<qsizetype>(texts::kAddCaption.size())));

    LabelDrive = new QLabel(QStringLiteral("&Laufwerk:"), this);
    DriveComboBox = new QComboBox(this);
    LabelName = new QLabel(QStringLiteral("&Bezeichnung:"), this);
    EditName = new QLineEdit(this);
    LabelComment = new QLabel(QStringLiteral("Be&merkung:"), this);
    MemoComment = new QPlainTextEdit(this);
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    ButtonHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    Bevel1 = new QFrame(this);
    const std::pair<QWidget*, const char*> names[] = {
        {LabelDrive, "LabelDrive"}, {DriveComboBox, "DriveComboBox"}, {LabelName, "LabelName"},
        {EditName, "EditName"},     {LabelComment, "LabelComment"},   {MemoComment, "MemoComment"},
        {ButtonOk, "ButtonOk"},     {ButtonCancel, "ButtonCancel"},   {ButtonHelp, "ButtonHelp"},
        {Bevel1, "Bevel1"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));
    LabelDrive->setBuddy(DriveComboBox);
    LabelName->setBuddy(EditName);
    LabelComment->setBuddy(MemoComment);
    MemoComment->setTabChangesFocus(true);
    MemoComment->setFixedHeight(MemoComment->fontMetrics().lineSpacing() * 4 + 12);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    auto* fields = new QGridLayout(Bevel1);
    fields->addWidget(LabelDrive, 0, 0);
    fields->addWidget(DriveComboBox, 0, 1);
    fields->addWidget(LabelName, 1, 0);
    fields->addWidget(EditName, 1, 1);
    fields->addWidget(LabelComment, 2, 0, Qt::AlignTop);
    fields->addWidget(MemoComment, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ButtonOk, ButtonCancel, ButtonHelp}) {
        button->setFixedSize(76, 24);
        // With auto-default on, a focused button would become the default one, and Enter would
        // trigger it in place of OK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Bevel1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(380);

    ButtonOk->setDefault(true);
    connect(ButtonOk, &QPushButton::clicked, this, &TDlgAddDrive::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, &TDlgAddDrive::ButtonHelpClick);
    connect(EditName, &QLineEdit::textChanged, this, &TDlgAddDrive::EditNameChange);
    FormCreate(currentDrive);
    EditName->setFocus();

    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TDlgAddDrive::FormCreate(char currentDrive) {
    // The name field starts empty, and textChanged has not fired yet to set the button's state.
    ButtonOk->setEnabled(false);
    vcl::LimitBytes(*EditName, kMaxMediumName);
    vcl::LimitBytes(*MemoComment, kMaxMediumComment);
    FillDrives(currentDrive);
    // Connected only after FillDrives, because adding the first item already changes the current
    // index; the name field would otherwise open with a proposal.
    connect(DriveComboBox, &QComboBox::currentIndexChanged, this,
            &TDlgAddDrive::DriveComboBoxChange);
}

// Items are only appended, so this must run once per dialog. A fixed drive C labelled DATA gives
// "c: [DATA]  (Festplatte)". If currentDrive is not in the table, the first item stays selected.
void TDlgAddDrive::FillDrives(char currentDrive) {
    // Media mounted since the last dialog are listed too.
    platform::ReloadDrives();
    for (const platform::Drive& drive : platform::CurrentDrives().Drives()) {
        const char letter = LowerLetter(drive.Letter);
        QString text = QString(QLatin1Char(letter)) + QStringLiteral(":");
        const std::string label = ReadVolumeLabel(drive.Letter);
        if (!label.empty()) text += QStringLiteral(" [") + QString::fromStdString(label) + "]";
        text += QStringLiteral("  (") + KindText(drive.Type) + QStringLiteral(")");
        // The lower-case letter is stored as an int, the form in which Drive and SetDrive look it
        // up.
        DriveComboBox->addItem(text, QVariant(static_cast<int>(letter)));
        if (letter == LowerLetter(currentDrive))
            DriveComboBox->setCurrentIndex(DriveComboBox->count() - 1);
    }
}

char TDlgAddDrive::Drive() const {
    const QVariant letter = DriveComboBox->currentData();
    return letter.isValid() ? static_cast<char>(letter.toInt()) : 0;
}

void TDlgAddDrive::SetDrive(char letter) {
    const int index = DriveComboBox->findData(QVariant(static_cast<int>(LowerLetter(letter))));
    if (index >= 0) DriveComboBox->setCurrentIndex(index);
}

// Replaces whatever the user has typed; a drive without a label empties the field, which leaves OK
// switched off.
void TDlgAddDrive::DriveComboBoxChange() {
    const char letter = Drive();
    const std::string label = letter ? ReadVolumeLabel(letter) : std::string();
    EditName->setText(QString::fromStdString(ProposedMediumName(label)));
}

void TDlgAddDrive::EditNameChange() {
    ButtonOk->setEnabled(!EditName->text().isEmpty());
}

void TDlgAddDrive::ButtonOkClick() {
    if (EditName->text().isEmpty()) return;
    if (MediaList) {
        const std::string name = EditName->text().toStdString();
        for (std::size_t i = 0; i < MediaList->size(); ++i) {
            // The medium being changed may keep its own name. The default -1 matches no index, so
            // the whole list is checked.
            if (static_cast<std::int32_t>(i) == ExcludeIndex) continue;
            if (CompareMediumNames((*MediaList)[i]->Name, name) != 0) continue;
            // The dialog stays open after the warning, and the name can be corrected.
            ShowMessageDialog(QString::fromStdString(texts::NameTakenText(name)), windowTitle(),
                              TMsgDlgType::Warning, mbOK);
            return;
        }
    }
    accept();
}

void TDlgAddDrive::ButtonHelpClick() {
    if (THelpViewer* help = ApplicationHelp())
        help->WinHelp(HELP_CONTEXT, static_cast<std::uint32_t>(HelpContext));
}
