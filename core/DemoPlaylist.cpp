/*
 * Looks for the demo library in fixed places beside the program, then in the data folder set at
 * build time, and returns the first one holding demo.m3u with its ".." parts resolved.
 */
#include "core/DemoPlaylist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString demoPlaylistFolder() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        programFolder + QStringLiteral("/demo"),
        programFolder + QStringLiteral("/../demo"),
        programFolder + QStringLiteral("/../share/velkora/demo"),
        QStringLiteral(VELKORA_DATA_DIR "/demo"),
    };
    for (const QString& folder : candidates) {
        if (QFileInfo::exists(folder + QStringLiteral("/demo.m3u")))
            return QDir(folder).canonicalPath();
    }
    return QString();
}
