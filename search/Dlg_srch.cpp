/*
 * Builds a two-page search dialog in code and carries its settings from the caller's TSearchParams
 * into the controls and back. Construction creates and connects the controls first and fills them
 * afterwards, so the handlers can rely on them. On the second page two sorted list boxes hold the
 * media; moving an item changes only the boxes, and the caller's two vectors follow when OK is
 * pressed. Each item carries the address of its record, by which boxes and vectors are matched.
 * The second page can be taken away after construction; its list pointers are then null, which
 * tells the OK handler to leave the media alone.
 */
#include "search/Dlg_srch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "catalog/MediaList.h"
#include "mainwin/HelpViewer.h"
#include "mainwin/dialogs/MessageDialog.h"
#include "media/MediumTexts.h"
#include "platform/Charset.h"
#include "platform/vcl/TListBox.h"

namespace {

constexpr int kClientWidth = 370;
constexpr int kClientHeight = 296;
// Limits the edit in UTF-16 units. The stored term is UTF-8 and can be longer, so ButtonOkClick
// applies the same number once more.
constexpr int kTermChars = static_cast<int>(TSearchParams::kMaxSearchText);
// Long medium names can be scrolled into view up to this width.
constexpr int kListExtent = 280;

// The variant must hold exactly a void*, as AddMedium stores it; for a variant of another pointer
// type value<void*>() could give null.
TMediumRecord* MediumOf(const QListWidgetItem* item) {
    return static_cast<TMediumRecord*>(item->data(Qt::UserRole).value<void*>());
}

// The name is only what the user sees and what the box sorts by. Two media of the same name become
// two items that differ in their record pointer.
void AddMedium(QListWidget* list, TMediumRecord* medium) {
    auto* item = new QListWidgetItem(QString::fromStdString(medium->Name));
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(medium)));
    list->addItem(item);
}

// Compares record addresses row by row, so a TakeOver costs the number of records times the number
// of rows.
bool Shows(const QListWidget* list, const TMediumRecord* medium) {
    for (int row = 0; row < list->count(); ++row)
        if (MediumOf(list->item(row)) == medium) return true;
    return false;
}

QToolButton* MoveButton(const char* name, const char* arrows, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(arrows));
    button->setFixedSize(28, 26);
    return button;
}

} // namespace

TDlgSearchCDs::TDlgSearchCDs(QWidget* owner, TSearchParams& params, TMediaRefs* available,
                             TMediaRefs* toSearch)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_params(params), m_available(available), m_toSearch(toSearch) {
    setObjectName(QStringLiteral("DlgSearchCDs"));
    setWindowTitle(QStringLiteral("Datenträger durchsuchen"));
    CreateControls();
    FormCreate();
}

void TDlgSearchCDs::CreateControls() {
    TabbedNotebook1 = new QTabWidget(this);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));

    auto* options = new QWidget;
    options->setObjectName(QStringLiteral("PageParams"));
    auto* label = new QLabel(QStringLiteral("&Suchen nach:"), options);
    label->setObjectName(QStringLiteral("LabelSearchText"));
    EditSearchText = new QLineEdit(options);
    EditSearchText->setObjectName(QStringLiteral("EditSearchText"));
    label->setBuddy(EditSearchText);
    auto* group = new QGroupBox(QStringLiteral("&Optionen:"), options);
    group->setObjectName(QStringLiteral("GroupBoxOpts"));
    auto* contained = new QLabel(QStringLiteral("Suchbegriff ist enthalten in:"), group);
    contained->setObjectName(QStringLiteral("Label1"));
    // The four radio buttons share the group box as parent, which makes them exclusive without a
    // QButtonGroup.
    RadioButtonFiles = new QRadioButton(QStringLiteral("&Dateinamen"), group);
    RadioButtonDirs = new QRadioButton(QStringLiteral("&Verzeichnisnamen"), group);
    RadioButtonBoth = new QRadioButton(QStringLiteral("Datei- &u. Verzeichnisnamen"), group);
    RadioButtonText = new QRadioButton(QStringLiteral("&Textstellen (Bemerkungen)"), group);
    CheckBoxCase = new QCheckBox(QStringLiteral("&Groß- / Kleinschreibung unterscheiden"), group);
    CheckBoxWord = new QCheckBox(QStringLiteral("Suchbegriff als ganzes &Wort suchen"), group);
    CheckBoxFrom =
        new QCheckBox(QStringLiteral("Suche nur u&nterhalb des aktuellen Verzeichnisses"), group);
    RadioButtonFiles->setObjectName(QStringLiteral("RadioButtonFiles"));
    RadioButtonDirs->setObjectName(QStringLiteral("RadioButtonDirs"));
    RadioButtonBoth->setObjectName(QStringLiteral("RadioButtonBoth"));
    RadioButtonText->setObjectName(QStringLiteral("RadioButtonText"));
    CheckBoxCase->setObjectName(QStringLiteral("CheckBoxCase"));
    CheckBoxWord->setObjectName(QStringLiteral("CheckBoxWord"));
    CheckBoxFrom->setObjectName(QStringLiteral("CheckBoxFrom"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setSpacing(2);
    // The element type is spelled out because a braced list of QLabel and QRadioButton pointers
    // has no common type to deduce.
    for (QWidget* control : std::initializer_list<QWidget*>{
             contained, RadioButtonFiles, RadioButtonDirs, RadioButtonBoth, RadioButtonText})
        groupLayout->addWidget(control);
    // The case option belongs to the remark option above it.
    auto* caseRow = new QHBoxLayout;
    caseRow->addSpacing(20);
    caseRow->addWidget(CheckBoxCase);
    groupLayout->addLayout(caseRow);
    groupLayout->addWidget(CheckBoxWord);
    groupLayout->addWidget(CheckBoxFrom);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(label);
    optionsLayout->addWidget(EditSearchText);
    optionsLayout->addWidget(group);
    optionsLayout->addStretch();
    TabbedNotebook1->addTab(options, QStringLiteral("Such&parameter"));

    auto* media = new QWidget;
    media->setObjectName(QStringLiteral("PageMedia"));
    auto* srcLabel = new QLabel(QStringLiteral("&verfügbare Datenträger:"), media);
    auto* dstLabel = new QLabel(QStringLiteral("&zu durchsuchende D.:"), media);
    srcLabel->setObjectName(QStringLiteral("SrcLabel"));
    dstLabel->setObjectName(QStringLiteral("DstLabel"));
    auto* srcList = new vcl::TListBox(media);
    auto* dstList = new vcl::TListBox(media);
    srcList->SetHorizontalExtent(kListExtent);
    dstList->SetHorizontalExtent(kListExtent);
    SrcList = srcList;
    DstList = dstList;
    SrcList->setObjectName(QStringLiteral("SrcList"));
    DstList->setObjectName(QStringLiteral("DstList"));
    srcLabel->setBuddy(SrcList);
    dstLabel->setBuddy(DstList);
    for (QListWidget* list : {SrcList, DstList}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // With sorting on, addItem puts an item at its place by name instead of at the end, so the
        // row of a moved item in the target is not known beforehand.
        list->setSortingEnabled(true);
        list->installEventFilter(this);
    }
    IncludeBtn = MoveButton("IncludeBtn", "›", media);
    IncAllBtn = MoveButton("IncAllBtn", "»", media);
    ExcludeBtn = MoveButton("ExcludeBtn", "‹", media);
    ExAllBtn = MoveButton("ExAllBtn", "«", media);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QToolButton* button : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        moves->addWidget(button);
    moves->addStretch();
    auto* mediaLayout = new QGridLayout(media);
    mediaLayout->addWidget(srcLabel, 0, 0);
    mediaLayout->addWidget(dstLabel, 0, 2);
    mediaLayout->addWidget(SrcList, 1, 0);
    mediaLayout->addLayout(moves, 1, 1);
    mediaLayout->addWidget(DstList, 1, 2);
    TabbedNotebook1->addTab(media, QStringLiteral("D&atenträger"));

    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    auto* cancel = new QPushButton(QStringLiteral("Abbruch"), this);
    auto* help = new QPushButton(QStringLiteral("&Hilfe"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    help->setObjectName(QStringLiteral("ButtonHelp"));
    ButtonOk->setDefault(true);
    // Without auto-default these two do not become the default button when they get the focus;
    // that role stays with Ok.
    help->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabbedNotebook1);
    layout->addLayout(buttons);
    setFixedSize(kClientWidth, kClientHeight);

    connect(ButtonOk, &QPushButton::clicked, this, &TDlgSearchCDs::accept);
    connect(cancel, &QPushButton::clicked, this, &TDlgSearchCDs::reject);
    connect(help, &QPushButton::clicked, this, &TDlgSearchCDs::ButtonHelpClick);
    // Connected after ButtonOk exists, because the handler uses it and FormCreate's setText can
    // already trigger it.
    connect(EditSearchText, &QLineEdit::textChanged, this, &TDlgSearchCDs::EditSearchTextChange);
    // clicked comes from the user only, not from setChecked, so FormCreate has to set the state of
    // the case box itself.
    for (QRadioButton* name : {RadioButtonFiles, RadioButtonDirs, RadioButtonBoth})
        connect(name, &QRadioButton::clicked, this, &TDlgSearchCDs::RadioButtonFilesClick);
    connect(RadioButtonText, &QRadioButton::clicked, this, &TDlgSearchCDs::RadioButtonTextClick);
    connect(IncludeBtn, &QToolButton::clicked, this, &TDlgSearchCDs::IncludeBtnClick);
    connect(IncAllBtn, &QToolButton::clicked, this, &TDlgSearchCDs::IncAllBtnClick);
    connect(ExcludeBtn, &QToolButton::clicked, this, &TDlgSearchCDs::ExcludeBtnClick);
    connect(ExAllBtn, &QToolButton::clicked, this, &TDlgSearchCDs::ExcAllBtnClick);
    // The item passed by the signal is dropped: a double click moves the whole selection, just as
    // the button does.
    connect(SrcList, &QListWidget::itemDoubleClicked, this, &TDlgSearchCDs::IncludeBtnClick);
    connect(DstList, &QListWidget::itemDoubleClicked, this, &TDlgSearchCDs::ExcludeBtnClick);
}

void TDlgSearchCDs::FormCreate() {
    const TSearchParams& p = m_params;
    EditSearchText->setText(QString::fromStdString(p.SearchText));
    // Remarks win over the name options. With SearchRemarks and SearchFiles both true only the
    // text button is checked, and OK then stores SearchFiles as false. With all three flags false
    // no button is checked.
    const bool names = !p.SearchRemarks;
    RadioButtonFiles->setChecked(names && p.SearchFiles && !p.SearchDirs);
    RadioButtonDirs->setChecked(names && p.SearchDirs && !p.SearchFiles);
    RadioButtonBoth->setChecked(names && p.SearchFiles && p.SearchDirs);
    RadioButtonText->setChecked(p.SearchRemarks);
    CheckBoxWord->setChecked(p.WholeWord);
    CheckBoxCase->setChecked(p.MatchCase);
    CheckBoxFrom->setChecked(p.OnlyBelow);
    CheckBoxCase->setEnabled(p.SearchRemarks);

    if (m_available)
        for (TMediumRecord* medium : *m_available)
            AddMedium(SrcList, medium);
    if (m_toSearch)
        for (TMediumRecord* medium : *m_toSearch)
            AddMedium(DstList, medium);

    // Set after the text, this also shortens a term that came in too long.
    EditSearchText->setMaxLength(kTermChars);
    // Needed besides the textChanged handler: setting an empty term on an empty edit changes
    // nothing and sends no signal, and Ok would stay enabled.
    ButtonOk->setEnabled(!EditSearchText->text().isEmpty());
    SetButtons();
    // The term is what the user types first.
    EditSearchText->selectAll();
    EditSearchText->setFocus();
}

// removeTab only detaches the page, so it is deleted here, and its lists, buttons and connections
// go with it. The pointers must be cleared because SetButtons and ButtonOkClick test SrcList
// before they touch the page. The page is addressed by index 1, so the order of the tabs matters.
void TDlgSearchCDs::RemoveMediaPage() {
    QWidget* page = TabbedNotebook1->widget(1);
    TabbedNotebook1->removeTab(1);
    delete page;
    SrcList = nullptr;
    DstList = nullptr;
    IncludeBtn = IncAllBtn = ExcludeBtn = ExAllBtn = nullptr;
}

// The hidden box keeps its check mark, so OK writes OnlyBelow back as it came in.
void TDlgSearchCDs::HideCheckBoxFrom() {
    CheckBoxFrom->hide();
}

void TDlgSearchCDs::EditSearchTextChange() {
    ButtonOk->setEnabled(!EditSearchText->text().isEmpty());
}

void TDlgSearchCDs::RadioButtonFilesClick() {
    CheckBoxCase->setEnabled(false);
}

void TDlgSearchCDs::RadioButtonTextClick() {
    CheckBoxCase->setEnabled(true);
}

// Depends on the item counts, not on the selection. A move button pressed with nothing selected
// moves nothing, but SetItem then selects the first row.
void TDlgSearchCDs::SetButtons() {
    if (!SrcList) return;
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
}

int TDlgSearchCDs::GetFirstSelection(const QListWidget* list) const {
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected()) return row;
    return -1;
}

// Going from the last row down, takeItem shifts only rows that were already visited; going up, the
// row after a taken one would be skipped.
void TDlgSearchCDs::MoveSelected(QListWidget* list, QListWidget* target) {
    for (int row = list->count() - 1; row >= 0; --row) {
        if (!list->item(row)->isSelected()) continue;
        QListWidgetItem* item = list->takeItem(row);
        item->setSelected(false);
        target->addItem(item);
    }
}

void TDlgSearchCDs::SetItem(QListWidget* list, int index) {
    list->setFocus();
    // A missing selection (-1) becomes row 0, and a row past the end becomes the last one. In an
    // empty list the upper limit is -1, so the index ends at -1 and nothing is selected.
    if (index < 0) index = 0;
    if (index > list->count() - 1) index = list->count() - 1;
    list->clearSelection();
    if (index >= 0) {
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    SetButtons();
}

// The first selected row is noted before the move, so that the selection stays near it. Of five
// rows with 1 and 3 selected, three remain and row 1, the former row 2, is selected. With 3 and 4
// selected, index 3 is clamped to 2. Repeated presses thus work through the list.
void TDlgSearchCDs::IncludeBtnClick() {
    const int first = GetFirstSelection(SrcList);
    MoveSelected(SrcList, DstList);
    SetItem(SrcList, first);
}

void TDlgSearchCDs::ExcludeBtnClick() {
    const int first = GetFirstSelection(DstList);
    MoveSelected(DstList, SrcList);
    SetItem(DstList, first);
}

void TDlgSearchCDs::IncAllBtnClick() {
    // Taking from the end spares the source list the shifting of its remaining rows.
    while (SrcList->count() > 0)
        DstList->addItem(SrcList->takeItem(SrcList->count() - 1));
    SetItem(SrcList, 0);
}

void TDlgSearchCDs::ExcAllBtnClick() {
    while (DstList->count() > 0)
        SrcList->addItem(DstList->takeItem(DstList->count() - 1));
    SetItem(DstList, 0);
}

// Backspace in either list moves the selection to the other one. Returning true keeps the key from
// the list box; everything else takes the normal way.
bool TDlgSearchCDs::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == SrcList || watched == DstList) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
        if (watched == SrcList)
            IncludeBtnClick();
        else
            ExcludeBtnClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDlgSearchCDs::ButtonHelpClick() {
    ApplicationHelpContext(static_cast<std::uint32_t>(m_helpContext));
}

// Overridden so that each acceptance passes through the checks and the storing before the dialog
// can close.
void TDlgSearchCDs::accept() {
    ButtonOkClick();
}

void TDlgSearchCDs::ButtonOkClick() {
    if (!ButtonOk->isEnabled()) return; // Enter in an empty edit
    const QString term = EditSearchText->text();
    // The two wildcard characters are refused for name searches only; in a search of remarks they
    // pass as part of the term.
    const bool wildcards = !RadioButtonText->isChecked() &&
                           (term.contains(QLatin1Char('*')) || term.contains(QLatin1Char('?')));
    if (wildcards) {
        ShowMessageDialog(QString::fromUtf8(texts::kWildcardsText.data(),
                                            static_cast<qsizetype>(texts::kWildcardsText.size())),
                          QStringLiteral("Suchen"), TMsgDlgType::Warning, mbOK);
        EditSearchText->setFocus();
    }

    // What the dialog shows is stored even when the warning keeps it open.
    const std::string text = term.toStdString();
    // An umlaut is one unit in the edit but two bytes in UTF-8: "äöü" counts 3 there and 6 here. A
    // term that fits the edit can therefore still exceed the limit.
    m_params.SearchText = std::string(platform::CutUtf8(text, TSearchParams::kMaxSearchText));
    m_params.SearchFiles = RadioButtonFiles->isChecked() || RadioButtonBoth->isChecked();
    m_params.SearchDirs = RadioButtonDirs->isChecked() || RadioButtonBoth->isChecked();
    m_params.SearchRemarks = RadioButtonText->isChecked();
    m_params.WholeWord = CheckBoxWord->isChecked();
    // A disabled case box keeps its check mark, so the choice is stored in a name search too and
    // is there again when the dialog next opens with these parameters.
    m_params.MatchCase = CheckBoxCase->isChecked();
    m_params.OnlyBelow = CheckBoxFrom->isChecked();
    // Skipped when the media page was removed or the caller gave no lists. Only records whose box
    // differs from their vector move, so pressing OK again after the warning starts correctly from
    // what the first press stored.
    if (SrcList && m_available && m_toSearch) {
        TakeOver(*m_available, *m_toSearch, DstList);
        TakeOver(*m_toSearch, *m_available, SrcList);
    }

    // The base class is named explicitly; a plain accept() would come back here without end.
    if (!wildcards) QDialog::accept();
}

// With from = A, B, C, to = D and a box showing A, C and D, C is moved first and then A: to
// becomes D, C, A and from keeps B. Moved records thus arrive in reverse order.
void TDlgSearchCDs::TakeOver(TMediaRefs& from, TMediaRefs& to, const QListWidget* shown) {
    // The test comes before the decrement, so the unsigned index ends after 0 without wrapping,
    // and an empty vector is not entered. Erasing at k leaves the lower indexes valid.
    for (std::size_t k = from.size(); k-- > 0;) {
        if (!Shows(shown, from[k])) continue;
        to.push_back(from[k]);
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(k));
    }
}
