#include "ui/common/FontSubstitutions.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Offscreen always; a test may give it a screen of its own (offscreen:configfile=...).
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and data (the hall of fame) go to a folder of the tests' own, never to the user's:
    // the one ctest gives this program, so that programs running side by side never share one
    // (Qt's test mode alone would give them all the same), or Qt's test folders when the program
    // is run by hand.
    const QByteArray own = qgetenv("VELKORA_TEST_SETTINGS");
    if (!own.isEmpty()) {
        qputenv("XDG_DATA_HOME", own + "/data");
        qputenv("XDG_CACHE_HOME", own + "/cache");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkora"));
    QApplication::setOrganizationName(QStringLiteral("Velkora"));
    QStandardPaths::setTestModeEnabled(own.isEmpty());
    if (!own.isEmpty())
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromLocal8Bit(own));
    registerFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
