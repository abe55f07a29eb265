#pragma once

#include "ResultsPage.h"

#include <QPixmap>
#include <QString>

// Prints the results page through the system's printing service (CUPS), or into a PDF file.
class ResultsPrinter final {
public:
    struct Failure {
        int number = 0;
        QString description;
    };

    // The default printer's name; empty when none is set up.
    static QString defaultPrinterName();

    // Sends the page to the default printer. On failure, tells why.
    bool printOnDefaultPrinter(const QList<PrintLine>& page, const QPixmap& logo, Failure& failure);
    bool printToPdf(const QList<PrintLine>& page, const QPixmap& logo, const QString& fileName,
                    Failure& failure);
};
