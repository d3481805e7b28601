/*
 * Shows an HTML help file in a window of its own and keeps one viewer registered for the whole
 * application. Requests come in through WinHelp, which loads the file on demand, collecting its
 * context numbers, and then lets Show pick the anchor or the top. The browser reads the file
 * itself when its source is set, and the catalog directory is put into the text at that moment.
 * m_hostFile ties the steps together: while it is set, the file counts as loaded.
 */
#include "mainwin/HelpViewer.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "mainwin/dialogs/MessageDialog.h"
#include "media/CatalogError.h"
#include "platform/DosPath.h"

namespace {

// A function-local static, returned by reference so that the setter, the getter and the viewer's
// destructor share one pointer.
THelpViewer*& CurrentApplicationHelp() {
    static THelpViewer* viewer = nullptr;
    return viewer;
}

QString AnchorOf(std::uint32_t context) {
    return QStringLiteral("t%1").arg(context);
}

// The help text with the catalog directory in use written where the help file marks it
// (<!--catalogdir-->...<!--/catalogdir-->).
class THelpBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // While this is empty, the text between the marks stays as the help file has it.
    QString CatalogDirectory;

    QVariant loadResource(int type, const QUrl& name) override {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || CatalogDirectory.isEmpty()) return resource;
        // Inverted greediness makes .* stop at the nearest closing mark; otherwise everything from
        // the first opening mark to the last closing one would be replaced. The dot also matches
        // line breaks, so a marked stretch may span lines.
        static const QRegularExpression mark(
            QStringLiteral("<!--catalogdir-->.*<!--/catalogdir-->"),
            QRegularExpression::InvertedGreedinessOption |
                QRegularExpression::DotMatchesEverythingOption);
        // The resource is a variant that may hold decoded text or raw bytes; bytes are taken as
        // UTF-8, as in THelpViewer::Load.
        QString html = resource.typeId() == QMetaType::QString
                           ? resource.toString()
                           : QString::fromUtf8(resource.toByteArray());
        // Escaping keeps an & or < in the directory from being read as markup. The pattern must
        // stay free of capture groups: with one, a \1 in the directory would be taken as a
        // reference to it.
        return html.replace(mark, CatalogDirectory.toHtmlEscaped());
    }
};

} // namespace

THelpViewer::THelpViewer(QWidget* parent, std::string helpFile)
    : QWidget(parent, Qt::Window), m_helpFile(std::move(helpFile)),
      m_browser(new THelpBrowser(this)), m_findText(new QLineEdit(this)),
      m_back(new QPushButton(QStringLiteral("&Zurück"), this)),
      m_forward(new QPushButton(QStringLiteral("&Vor"), this)) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("V&T Volutrak - Hilfe"));
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);

    auto* contents = new QPushButton(QStringLiteral("&Inhalt"), this);
    contents->setObjectName(QStringLiteral("ButtonContents"));
    m_back->setObjectName(QStringLiteral("ButtonBack"));
    m_forward->setObjectName(QStringLiteral("ButtonForward"));
    m_findText->setObjectName(QStringLiteral("EditFind"));
    m_findText->setPlaceholderText(QStringLiteral("Suchen ..."));
    auto* find = new QPushButton(QStringLiteral("&Suchen"), this);
    find->setObjectName(QStringLiteral("ButtonFind"));
    // Both start disabled because the browser's signals, connected below, report changes in
    // availability and not the initial state.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch(1);
    buttons->addWidget(m_findText);
    buttons->addWidget(find);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);
    resize(560, 480);

    connect(contents, &QPushButton::clicked, this, [this] { WinHelp(HELP_CONTENTS); });
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
    connect(find, &QPushButton::clicked, this, &THelpViewer::Find);
    connect(m_findText, &QLineEdit::returnPressed, this, &THelpViewer::Find);
}

void THelpViewer::SetCatalogDirectory(const QString& text) {
    // The cast holds because the constructor creates m_browser as a THelpBrowser and nothing
    // replaces it.
    static_cast<THelpBrowser*>(m_browser)->CatalogDirectory = text;
}

THelpViewer::~THelpViewer() {
    // Unregisters this viewer alone; another one registered in the meantime stays in use.
    if (CurrentApplicationHelp() == this) CurrentApplicationHelp() = nullptr;
}

bool THelpViewer::WinHelp(unsigned command, std::uint32_t argument) {
    switch (command) {
    case HELP_QUIT:
        hide();
        m_browser->clear();
        m_browser->clearHistory();
        // Clearing the name makes the next command load the file again; the contexts go with it,
        // since they belong to that file.
        m_hostFile.clear();
        m_contexts.clear();
        m_context = 0;
        return true;
    case HELP_CONTENTS:
    case HELP_CONTEXT:
        if (!Load()) return false;
        Show(command == HELP_CONTEXT ? argument : 0);
        return true;
    default:
        return false;
    }
}

bool THelpViewer::Load() {
    // A path given to SetHelpFile while a file is loaded therefore takes effect only after
    // HELP_QUIT.
    if (!m_hostFile.isEmpty()) return true;
    const std::optional<std::string> host = platform::HostPathOf(m_helpFile);
    QFile file(host ? QString::fromStdString(*host) : QString());
    // A DOS path without a host path is reported just like a file that cannot be opened.
    if (!host || !file.open(QIODevice::ReadOnly)) {
        ShowMessageDialog(CatalogErrorText(m_helpFile, static_cast<int>(ResultCode::CannotOpen)),
                          QStringLiteral("Hilfe - Fehler:"), TMsgDlgType::Error, mbOK);
        return false;
    }
    const QString html = QString::fromUtf8(file.readAll());
    // Finds name or id attributes made of t and digits, quoted or not: name="t110" gives 110. The
    // closing character class rejects t110b. A number too large for toUInt() becomes 0, which Show
    // treats as the contents.
    static const QRegularExpression anchor(
        QStringLiteral(R"((?:name|id)\s*=\s*["']?t(\d+)["'\s>])"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = anchor.globalMatch(html); it.hasNext();)
        m_contexts.insert(it.next().captured(1).toUInt());
    m_hostFile = file.fileName();
    return true;
}

void THelpViewer::Show(std::uint32_t context) {
    // Checked against the collected anchors so that an unknown context leads to the top of the
    // file and is recorded as 0.
    const bool known = context != 0 && m_contexts.count(context) > 0;
    QUrl url = QUrl::fromLocalFile(m_hostFile);
    if (known) url.setFragment(AnchorOf(context));
    // The type is named explicitly because THelpBrowser::loadResource inserts the directory just
    // for HtmlResource.
    m_browser->setSource(url, QTextDocument::HtmlResource);
    // Setting the source the browser already shows does not scroll by itself.
    if (known)
        m_browser->scrollToAnchor(AnchorOf(context));
    else
        m_browser->verticalScrollBar()->setValue(0);
    m_context = known ? context : 0;

    show();
    raise();
    activateWindow();
    // Help asked for from a modal dialog must be readable while that dialog stays open: a
    // window that belongs to the modal window is not blocked by it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        // Has to follow show(), as a window that was never shown may have no window handle yet.
        if (QWindow* own = windowHandle(); own && modal->windowHandle())
            own->setTransientParent(modal->windowHandle());
    }
}

void THelpViewer::Find() {
    const QString text = m_findText->text();
    if (text.isEmpty()) return;
    // Searches onward from the cursor, so repeated calls step through the matches. If the second
    // search from the top fails too, the cursor simply stays at the start.
    if (!m_browser->find(text)) {
        // Start again at the top once the end is reached.
        QTextCursor cursor = m_browser->textCursor();
        cursor.movePosition(QTextCursor::Start);
        m_browser->setTextCursor(cursor);
        m_browser->find(text);
    }
}

void SetApplicationHelp(THelpViewer* viewer) {
    // Replaces the registered viewer without hiding or deleting the previous one.
    CurrentApplicationHelp() = viewer;
}

THelpViewer* ApplicationHelp() {
    return CurrentApplicationHelp();
}

bool ApplicationHelpContext(std::uint32_t context) {
    THelpViewer* viewer = CurrentApplicationHelp();
    if (!viewer) return false;
    return context == 0 ? viewer->WinHelp(HELP_CONTENTS) : viewer->WinHelp(HELP_CONTEXT, context);
}
