/*
 * Writes a one-screen JSON config to the temp folder and points QT_QPA_PLATFORM's offscreen
 * platform at it. It must run before QApplication is built.
 */
#include "bench/BigScreen.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

void useOffscreen3840x2160() {
    const QString config = QDir::temp().filePath(QStringLiteral("velkora-bench-screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(R"({"screens": [{"name": "4k", "x": 0, "y": 0, "width": 3840, "height": 2160,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
}
