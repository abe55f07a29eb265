#include "app/Quiz.h"
#include "platform/Joysticks.h"
#include "platform/MediaPlayer.h"
#include "resources/Artwork.h"
#include "ui/common/FontSubstitutions.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHostAddress>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {

// A desktop's usual soft limit on open files is 1,024; the hard limit is often far higher. More
// room helps, though the phone server keeps within whatever limit it finds.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 8192);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

int main(int argc, char** argv) {
    raiseOpenFileLimit();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkora"));
    QApplication::setApplicationVersion(QStringLiteral("1.2"));
    QApplication::setOrganizationName(QStringLiteral("Velkora"));
    QApplication::setWindowIcon(artwork::windowIcon());
    registerFontSubstitutions();

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("The Biggest Music Quiz"));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption fullScreen(QStringLiteral("fullscreen"),
                                        QStringLiteral("Fill the screen (F11 switches back)."));
    options.addOption(fullScreen);
    const QCommandLineOption phoneAddress(
        QStringLiteral("phone-address"),
        QStringLiteral("The address phones reach the quiz on (default: this machine's address on "
                       "the local network)."),
        QStringLiteral("ADDR"));
    options.addOption(phoneAddress);
    const QCommandLineOption phonePort(
        QStringLiteral("phone-port"),
        QStringLiteral("The port phones reach the quiz on (default: %1; 0: any free port).")
            .arg(PhoneServer::preferredPort),
        QStringLiteral("PORT"));
    options.addOption(phonePort);
    options.process(application);
    bool portIsNumber = true;
    const uint port = options.isSet(phonePort) ? options.value(phonePort).toUInt(&portIsNumber)
                                               : PhoneServer::preferredPort;
    if (!portIsNumber || port > 65535) {
        std::fprintf(stderr, "velkora: --phone-port needs a port number, not \"%s\"\n",
                     qPrintable(options.value(phonePort)));
        return 2;
    }
    QHostAddress phoneHost;
    if (options.isSet(phoneAddress) && !phoneHost.setAddress(options.value(phoneAddress))) {
        std::fprintf(stderr, "velkora: --phone-address needs an IP address, not \"%s\"\n",
                     qPrintable(options.value(phoneAddress)));
        return 2;
    }

    MediaPlayer player;
    Joysticks joysticks;
    Quiz quiz(player, joysticks);
    if (!phoneHost.isNull())
        quiz.phones.setAddress(phoneHost);
    quiz.phones.setPort(static_cast<quint16>(port));

    // For the end-to-end tests only: whole games in seconds. Not a user's option.
    if (const int tick = qEnvironmentVariableIntValue("VELKORA_TEST_TICK_MS"); tick > 0)
        quiz.model.setTickInterval(tick);
    quiz.mainWindow.startUp();
    quiz.mainWindow.setFullScreenMode(options.isSet(fullScreen) ||
                                      QSettings().value(QStringLiteral("fullScreen")).toBool());
    if (quiz.mainWindow.isFullScreenMode())
        quiz.mainWindow.showFullScreen();
    else
        quiz.mainWindow.show();
    quiz.mainWindow.focusKeyCatcher();
    // Joysticks are first needed in the player setup; starting them after the window is up keeps
    // the start quick.
    // So is the song cache, read on a thread of its own long before a library is chosen.
    QTimer::singleShot(0, &quiz.mainWindow, [&player, &quiz] {
        Joysticks::initialiseSubsystem();
        player.preload();
        quiz.songFiles.open(SongFileCache::defaultFile());
    });
    return QApplication::exec();
}
