/*
 * Builds the information dialog at fixed twip positions. On the left are the release notes in a
 * read-only scrolling box above the logo; on the right are three team members' portraits, names
 * and roles, with a grey motto at the bottom. Small helpers make plain labels, bold red headings
 * and stretched pictures with accessible names, each placed by the pixel geometry twipsRect gives.
 * The window deletes itself when closed.
 */
#include "ui/info/InfoWindow.h"

#include "resources/Artwork.h"
#include "ui/common/DialogLook.h"
#include "ui/common/PlainText.h"
#include "ui/common/Twips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>

namespace {

// Creates the label through plainLabel and places it; the geometry passed in is already in pixels.
QLabel* label(QWidget* parent, const QString& text, QRect geometry) {
    auto* l = plainLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

// Bold is set on the label's own font, so its family and size are kept; the red comes from a style
// sheet.
QLabel* heading(QWidget* parent, const QString& text, QRect geometry) {
    QLabel* l = label(parent, text, geometry);
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: #ff0000;"));
    return l;
}

// The text is empty, so the accessible name is what a screen reader reads; scaled contents stretch
// the pixmap to the label.
QLabel* picture(QWidget* parent, const QPixmap& pixmap, QRect geometry, const QString& name) {
    QLabel* l = label(parent, QString(), geometry);
    l->setPixmap(pixmap);
    l->setScaledContents(true);
    l->setAccessibleName(name);
    return l;
}

} // namespace

QString InfoWindow::releaseNotes() {
    const QStringList lines{
        QStringLiteral("Velkora Info"),
        QString(),
        QStringLiteral("Velkora Single pc Version 1.2"),
        QStringLiteral("February 2007"),
        QString(),
        QStringLiteral("New in this version:"),
        QStringLiteral("- Extra player with keyboard"),
        QStringLiteral("- New code for playing mp3's and other media "),
        QStringLiteral("(stable)"),
        QStringLiteral("- Some small bugs"),
        QStringLiteral("- Our info screen :p"),
        QStringLiteral("- More efficient code"),
    };
    // A final newline follows the last line: twelve lines give twelve line breaks.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

InfoWindow::InfoWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("infoWindow"));
    dressAsDialog(this, QStringLiteral("Info"), twipsSize(8835, 5625));
    setAttribute(Qt::WA_DeleteOnClose);

    heading(this, QStringLiteral("General info"), twipsRect(240, 120, 3000, 300));
    auto* releaseNotesBox = new QPlainTextEdit(this);
    releaseNotesBox->setGeometry(twipsRect(240, 480, 4200, 2760));
    releaseNotesBox->setReadOnly(true);
    releaseNotesBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    releaseNotesBox->setPlainText(releaseNotes());
    releaseNotesBox->setAccessibleName(QStringLiteral("Release notes"));
    // The logo is drawn at the same 4200 × 1680 twips as its label, so the stretch changes
    // nothing.
    picture(this, artwork::logo(twipsSize(4200, 1680)), twipsRect(240, 3480, 4200, 1680),
            QStringLiteral("Velkora logo"));

    heading(this, QStringLiteral("The team"), twipsRect(4800, 120, 3000, 300));
    const QString names[] = {QStringLiteral("Velkora team: code"),
                             QStringLiteral("Velkora team: tests and design"),
                             QStringLiteral("Velkora team: sales")};
    const QString roles[] = {QStringLiteral("founder - programmer"),
                             QStringLiteral("tester - creative designer"),
                             QStringLiteral("commercial representative")};
    // Rows lie 1440 twips (96 pixels) apart: the third starts at 480 + 2880 = 3360 twips, which is
    // 224 pixels. Name and role sit 240 and 600 twips below the row top.
    for (int i = 0; i < 3; ++i) {
        const int top = 480 + i * 1440;
        picture(this, artwork::portrait(i + 1), twipsRect(4800, top, 960, 1152),
                QStringLiteral("Portrait: ") + names[i]);
        label(this, names[i], twipsRect(5880, top + 240, 2880, 300));
        label(this, roles[i], twipsRect(5880, top + 600, 2880, 300));
    }
    QLabel* mottoLabel =
        label(this, QStringLiteral("No reason to live, but we like it that way..."),
              twipsRect(4800, 5040, 3960, 300));
    mottoLabel->setStyleSheet(QStringLiteral("color: #808080;"));
}
