/*
 * Prints a list of text lines and an optional logo, either on the system's default printer or into
 * a PDF file. Both public calls set up a QPrinter and hand it to paint, which sets portrait,
 * scales the painter so one unit is one twip, stacks the lines downward in Courier New at each
 * line's point size, and draws the logo last. Any failure fills the caller's Failure with a number
 * and a description and returns false.
 */
#include "platform/ResultsPrinter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

constexpr double twipsPerInch = 1440.0;
constexpr int twipsPerPoint = 20;

// Lays the page out in twips from the top left of the printable area.
bool paint(QPrinter& printer, const QList<PrintLine>& page, const ResultsPrinter::LogoPainter& logo,
           ResultsPrinter::Failure& failure) {
    printer.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer)) {
        failure = {
            482,
            QStringLiteral("The printer \"%1\" could not be started.").arg(printer.printerName())};
        return false;
    }
    // Device pixels per twip: at 1200 dpi, 1200 / 1440 ≈ 0.83, so every coordinate after this line
    // is in twips.
    const double scale = printer.resolution() / twipsPerInch;
    painter.scale(scale, scale);

    double y = 0;
    for (const PrintLine& line : page) {
        QFont font(QStringLiteral("Courier New"));
        font.setStyleHint(QFont::Courier);
        // The painter counts in twips, so the size is given in units, not points: a 12-point line
        // gets 240 units, which at 1440 to the inch is 1/6 inch, i.e. 12 points.
        font.setPixelSize(line.points * twipsPerPoint);
        font.setBold(line.bold);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        // drawText places the baseline at the point, so adding the ascent puts the top of the line
        // at y.
        painter.drawText(QPointF(0, y + metrics.ascent()), line.text);
        y += metrics.lineSpacing();
    }
    // Drawn after the text, so it lies over any text in that spot; the box starts about 0.21 inch
    // in and is about 0.76 by 0.35 inch.
    if (logo)
        logo(painter, QRectF(300, 300, 1100, 500));
    // The page is only handed over when painting ends, so a failure to send shows up here rather
    // than at begin.
    if (!painter.end()) {
        failure = {
            482,
            QStringLiteral("The page could not be sent to \"%1\".").arg(printer.printerName())};
        return false;
    }
    return true;
}

} // namespace

QString ResultsPrinter::defaultPrinterName() {
    return QPrinterInfo::defaultPrinterName();
}

bool ResultsPrinter::printOnDefaultPrinter(const QList<PrintLine>& page, const LogoPainter& logo,
                                           Failure& failure) {
    const QString name = defaultPrinterName();
    if (name.isEmpty()) {
        failure = {482, QStringLiteral("No default printer is set up.")};
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The native format sends the job through the system's printing service rather than into a
    // file.
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
    if (!printer.isValid()) {
        failure = {482, QStringLiteral("The printer \"%1\" is not available.").arg(name)};
        return false;
    }
    printer.setDocName(QStringLiteral("Velkora results"));
    return paint(printer, page, logo, failure);
}

bool ResultsPrinter::printToPdf(const QList<PrintLine>& page, const LogoPainter& logo,
                                const QString& fileName, Failure& failure) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setDocName(QStringLiteral("Velkora results"));
    // The number from paint is kept, but for a PDF the description names the file, since the
    // output is a file rather than a printer.
    if (!paint(printer, page, logo, failure)) {
        failure.description = QStringLiteral("The file \"%1\" could not be written.").arg(fileName);
        return false;
    }
    return true;
}
