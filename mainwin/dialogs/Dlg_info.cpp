#include "mainwin/dialogs/Dlg_info.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>

#include <vector>

#include "platform/vcl/OutlinePictures.h"
#include "platform/vcl/VersionInfo.h"

namespace {

// Query path of the one string table that is read. The key name is appended directly, so the
// trailing backslash has to stay; strings held under another table are not found.
const std::string kStringTable = "StringFileInfo\\040704E4\\";

QFont FontOf(const char* face, int points, bool bold) {
    QFont font(QString::fromLatin1(face), points);
    font.setBold(bold);
    return font;
}

// A label with the dialog's label settings: centred, fixed size, "&" shown as it is.
QLabel* NewLabel(QWidget* parent, const char* name, const QRect& geometry, const QFont& font,
                 const QString& text = {}) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setText(text);
    return label;
}

// The program's logo: a disc with the program's initials.
QPixmap LogoPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shine(QPointF(size * 0.35, size * 0.35), size * 0.7);
    shine.setColorAt(0, QColor(250, 250, 255));
    shine.setColorAt(0.6, QColor(150, 170, 220));
    shine.setColorAt(1, QColor(70, 90, 160));
    p.setPen(QPen(QColor(40, 40, 80), 1.5));
    p.setBrush(shine);
    // The inset leaves room for the outer half of the 1.5 pixel pen, which the picture's edge
    // would otherwise clip: at size 56 the ellipse runs from 1.5 to 54.5.
    p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(size * 0.42, size * 0.42, size * 0.16, size * 0.16));
    p.setPen(QColor(20, 30, 90));
    p.setFont(FontOf("Arial", 9, true));
    // Without Qt::TextShowMnemonic in the flags the ampersand is drawn as a character instead of
    // underlining the T.
    p.drawText(QRectF(0, size * 0.62, size, size * 0.3), Qt::AlignCenter, QStringLiteral("V&T"));
    return picture;
}

} // namespace

TDlgInfo::TDlgInfo(QWidget* owner, const QString& comments, const QString& labelOS,
                   const std::string& programFile)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("DlgInfo"));
    setWindowTitle(QStringLiteral("Programm-Info"));
    setFont(FontOf("System", 10, false));
    setFixedSize(298, 201);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(8, 8, 281, 157);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setGeometry(12, 12, 32, 32);
    // Stretches a picture of any other size to the 32 by 32 label, which matters for the fallback
    // picture as well as for the icon.
    icon->setScaledContents(true);
    const QIcon appIcon = QApplication::windowIcon();
    icon->setPixmap(appIcon.isNull() ? vcl::MediumPicture() : appIcon.pixmap(32, 32));

    m_productName = NewLabel(panel, "ProductName", {44, 12, 165, 29}, FontOf("Arial", 12, true));
    m_version = NewLabel(panel, "Version", {44, 40, 165, 21}, FontOf("MS Sans Serif", 10, true),
                         QStringLiteral("Version"));
    m_labelOS =
        NewLabel(panel, "LabelOS", {44, 60, 165, 16}, FontOf("MS Sans Serif", 8, false), labelOS);
    auto* logo = new QLabel(panel);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    logo->setGeometry(212, 12, 56, 56);
    logo->setPixmap(LogoPicture(56));
    m_comments =
        NewLabel(panel, "Comments", {4, 98, 273, 21}, FontOf("MS Sans Serif", 10, false), comments);
    m_copyright =
        NewLabel(panel, "Copyright", {8, 120, 261, 35}, FontOf("MS Sans Serif", 10, false));
    m_copyright->setWordWrap(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setGeometry(109, 172, 76, 24);
    ok->setFont(FontOf("MS Sans Serif", 8, true));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    ReadVersionInfo(programFile);

    // Centres on the area left free by task bars. Without a screen the window system chooses the
    // place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TDlgInfo::ReadVersionInfo(const std::string& programFile) {
    const std::uint32_t size = platform::GetFileVersionInfoSize(programFile);
    // Size 0 means there is nothing to read; returning here or after a failed read keeps the texts
    // set by the constructor.
    if (size == 0) return;
    std::vector<char> buffer(size);
    if (!platform::GetFileVersionInfo(programFile, size, buffer.data())) return;
    const auto value = [&](const char* key) -> std::optional<QString> {
        const auto found = platform::VerQueryValue(buffer.data(), size, kStringTable + key);
        // A missing value differs from an empty one: nullopt leaves the label alone, while an
        // empty string overwrites its text.
        if (!found) return std::nullopt;
        return QString::fromUtf8(found->data(), static_cast<qsizetype>(found->size()));
    };
    if (const auto name = value("ProductName")) m_productName->setText(*name);
    if (const auto version = value("ProductVersion"))
        m_version->setText(QStringLiteral("Version ") + *version);
    if (const auto copyright = value("LegalCopyright")) m_copyright->setText(*copyright);
}
