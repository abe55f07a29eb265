#include "Artwork.h"
#include "FontSubstitutions.h"
#include "Joysticks.h"
#include "MediaPlayer.h"
#include "Quiz.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkora"));
    QApplication::setApplicationVersion(QStringLiteral("1.2"));
    QApplication::setWindowIcon(artwork::windowIcon());
    registerFontSubstitutions();

    MediaPlayer player;
    Joysticks joysticks;
    Quiz quiz(player, joysticks);

    quiz.form.Form_Load();
    quiz.form.show();
    quiz.form.focusKeyCatcher();
    // Joysticks are first needed in the player setup; starting them after the window is up keeps
    // the start quick.
    QTimer::singleShot(0, &quiz.form, [&player] {
        Joysticks::initialiseSubsystem();
        player.preload();
    });
    return QApplication::exec();
}
