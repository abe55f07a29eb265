#include "AnswerRouter.h"
#include "Artwork.h"
#include "FontSubstitutions.h"
#include "Form1.h"
#include "Joysticks.h"
#include "MediaPlayer.h"
#include "QuestionCycle.h"
#include "SongChoice.h"
#include "Wizard.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkora"));
    QApplication::setApplicationVersion(QStringLiteral("1.2"));
    QApplication::setWindowIcon(artwork::windowIcon());
    registerFontSubstitutions();

    MediaPlayer player;
    Form1 form(player);
    QuestionCycle cycle(form);
    attachVolumeControl(form);
    AnswerRouter router(form, cycle, joysticks());
    Wizard wizard(form, cycle, joysticks());

    form.Form_Load();
    form.show();
    form.focusKeyCatcher();
    // Joysticks are first needed in the player setup; starting them after the window is up keeps
    // the start quick.
    QTimer::singleShot(0, &form, [&player] {
        Joysticks::initialiseSubsystem();
        player.preload();
    });
    return QApplication::exec();
}
