#pragma once

#include "core/ResultsPage.h"

#include <QString>

#include <functional>

class QPainter;
class QRectF;

// Prints the results page through the system's printing service (CUPS), or into a PDF file.
class ResultsPrinter final {
public:
    struct Failure {
        int number = 0;
        QString description;
    };
    // Draws the logo into the given rectangle, at whatever resolution the painter has.
    using LogoPainter = std::function<void(QPainter& painter, const QRectF& target)>;

    // The default printer's name; empty when none is set up.
    static QString defaultPrinterName();

    // Sends the page to the default printer. On failure, tells why.
    bool printOnDefaultPrinter(const QList<PrintLine>& page, const LogoPainter& logo,
                               Failure& failure);
    bool printToPdf(const QList<PrintLine>& page, const LogoPainter& logo, const QString& fileName,
                    Failure& failure);
};
