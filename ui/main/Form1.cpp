// Form1: the main window, idle look and game panel.
#include "Form1.h"

#include "Artwork.h"
#include "BorderShape.h"
#include "BoxColours.h"
#include "Colours.h"
#include "Form5.h"
#include "KeyCatcher.h"
#include "MessageBoxes.h"
#include "OutlinedTextBox.h"
#include "RemoveCloseMenuItem.h"
#include "ScaledLayout.h"
#include "Twips.h"
#include "WebAddress.h"
#include "WebLink.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSettings>
#include <QSlider>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Builds a font from a family name and a fractional point size such as 8.25 or 27.75; bold is off
// unless asked for.
QFont designFont(const QString& family, double points, bool bold = false) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Every plain text of the window uses this one family; only the size and the bold flag vary.
QFont sansSerif(double points, bool bold = false) {
    return designFont(QStringLiteral("MS Sans Serif"), points, bold);
}

// No frame, read-only and never focused, so a click on one of these boxes leaves the keyboard with
// the key catcher.
QLineEdit* borderlessBox(QWidget* parent, QRect geometry, const QString& accessibleName) {
    auto* box = new QLineEdit(parent);
    box->setGeometry(geometry);
    box->setFrame(false);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleName(accessibleName);
    // The box fills itself with its base colour: what lies beneath need not be painted first,
    // which halves the work of a repaint on a 4K screen.
    box->setAttribute(Qt::WA_OpaquePaintEvent);
    return box;
}

// Shown after the question number in the header: question 7 reads "7 ~ What artist/song?".
const QString question = QStringLiteral("What artist/song?");
// The client at scale 1 is 10350 × 7545 twips, which is 690 × 503 pixels; fitTo scales it and
// window mode pins the stage to it.
const QSize designSize = twipsSize(10350, 7545);

} // namespace

Form1::Form1(GameModel& model, QWidget* parent) : QMainWindow(parent), m_model(model) {
    setWindowTitle(QStringLiteral("Velkora ~The Biggest Music Quiz~ SP"));
    setWindowIcon(artwork::windowIcon());

    // The stage is what the window shows; the client, the designed picture, sits on it: filling
    // it in a window, scaled and centred on it in full screen.
    stage = new QWidget(this);
    stage->setObjectName(QStringLiteral("stage"));
    stage->setAutoFillBackground(true);
    QPalette white = stage->palette();
    white.setColor(QPalette::Window, Qt::white);
    stage->setPalette(white);
    // The filter lets eventFilter refit the client when the stage is resized in full screen, and
    // sends a press on the bare stage to the key catcher.
    stage->installEventFilter(this);
    setCentralWidget(stage);
    client = new QWidget(stage);
    client->setObjectName(QStringLiteral("client"));
    // The client starts at design size so the ScaledLayout made below records every geometry at
    // scale 1.
    client->resize(designSize);

    buildIdleLook();
    buildGamePanel();
    buildPlayerColumns();
    buildTimers();
    buildMenus();
    // Made only after every build step, since it records the widgets that exist now; showWindowed
    // needs it already, because fitTo compares against its factor.
    m_layout = std::make_unique<ScaledLayout>(client);
    showWindowed();
    // Comes after fitTo, so the pictures are drawn at the sizes they were just given.
    renderPictures();
    connectModel();
    // Last step: the menu ticks read from QSettings in buildMenus are handed to the model.
    applyOptions();
}

Form1::~Form1() = default;

// Window mode pins the stage to design size and fixes the main layout to its contents. fitTo then
// sees factor 1, because m_fullScreen is false, and puts the client at the stage's corner.
void Form1::showWindowed() {
    stage->setFixedSize(designSize);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    fitTo(designSize);
}

void Form1::mnuFullScreen_Click() {
    setFullScreenMode(!m_fullScreen);
    // Stored under "fullScreen" after the switch, so the value kept is the mode actually in force.
    QSettings().setValue(QStringLiteral("fullScreen"), m_fullScreen);
}

void Form1::setFullScreenMode(bool on) {
    // Asking for the mode already in force changes nothing, not even the menu tick.
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    mnuFullScreen->setChecked(on);
    if (on) {
        // The fixed size of the window mode goes, or no window manager could fill the screen.
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        for (QWidget* widget : {static_cast<QWidget*>(this), stage}) {
            widget->setMinimumSize(0, 0);
            widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        // A hidden window only records the mode here. fitTo runs at once with the stage's present
        // size, and each later Resize of the stage refits through eventFilter.
        if (isVisible())
            showFullScreen();
        fitTo(stage->size());
    } else {
        // Sizes are pinned first, while m_fullScreen is already false, so fitTo returns to scale 1
        // before the window leaves full screen.
        showWindowed();
        if (isFullScreen())
            showNormal();
    }
}

void Form1::fitTo(QSize area) {
    // A 1920 × 1080 stage gives fittingFactor about 2.147 (1080 / 503), so the client becomes 1482
    // × 1080, placed 219 pixels from the left and 0 from the top.
    const double factor = m_fullScreen ? ScaledLayout::fittingFactor(designSize, area) : 1.0;
    // A resize that keeps the scale (the menu bar settling, say) only moves the picture.
    const bool rescaled = factor != m_layout->factor();
    if (rescaled)
        m_layout->apply(factor);
    const QSize size(static_cast<int>(std::lround(designSize.width() * factor)),
                     static_cast<int>(std::lround(designSize.height() * factor)));
    // Centred with integer division, so an odd leftover pixel goes to the right or bottom margin.
    client->setGeometry(QRect(
        QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size));
    // Pictures change size only when the scale does, so a plain move keeps them.
    if (rescaled)
        renderPictures();
}

double Form1::scale() const {
    return m_layout->factor();
}

void Form1::renderPictures() {
    // Drawn from the vector art at the size they have now: crisp at any scale.
    Image5->setPixmap(artwork::logo(Image5->size()));
    Image1->setPixmap(artwork::logo(Image1->size()));
    // All five player pictures share the first one's size. The hidden imgman and imgvrouw labels
    // only hold the man and woman pixmaps that the player pictures copy.
    const QSize picture = Imaget[0]->size();
    imgman->setPixmap(artwork::render(QStringLiteral("man.svg"), picture));
    imgvrouw->setPixmap(artwork::render(QStringLiteral("woman.svg"), picture));
    const GameState& state = m_model.state();
    for (int p = 1; p <= PlayerArray::count; ++p) {
        QLabel* image = Imaget[static_cast<size_t>(p - 1)];
        // A player picture without a pixmap has not been given one by showGameStart, so it stays
        // empty.
        if (image->pixmap().isNull())
            continue;
        // A geslacht of exactly "male" gets the man picture; any other value, empty included, gets
        // the woman.
        image->setPixmap(state.spelers(p).geslacht == QLatin1String("male") ? imgman->pixmap()
                                                                            : imgvrouw->pixmap());
    }
}

// In the idle look, a left click on the large logo or the credit line opens the product web site
// through eventFilter. The key catcher takes typed keys, and hidden tag fields hold the last tag
// read.
void Form1::buildIdleLook() {
    Image5 = new QLabel(client);
    Image5->setGeometry(twipsRect(840, 1440, 8655, 3480));
    Image5->setCursor(Qt::PointingHandCursor);
    Image5->setAccessibleName(QStringLiteral("Velkora logo"));
    Image5->installEventFilter(this);

    Label2 = new QLabel(QStringLiteral("Made with care by the Velkora team - ") + productWebAddress,
                        client);
    Label2->setGeometry(twipsRect(3240, 7200, 7095, 375));
    Label2->setFont(designFont(QStringLiteral("Viner Hand ITC"), 9, true));
    Label2->setAutoFillBackground(true);
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->installEventFilter(this);

    // Its characterTyped is passed on as this window's own characterTyped signal, the same one
    // keyPressEvent emits.
    Text1 = new KeyCatcher(client);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(3600, 7560, 1215, 375));
    Text1->setFocusPolicy(Qt::ClickFocus);
    connect(Text1, &KeyCatcher::characterTyped, this, &Form1::characterTyped);

    QLineEdit** tagFields[] = {&txtArtist1, &txtTrack1, &txtAlbum1,
                               &txtGenre1,  &txtYear1,  &txtComments1};
    // Six tag fields stand in one column at 10500 twips (700 pixels), past the 690-pixel design
    // width, 360 twips (24 pixels) apart; they stay hidden.
    int top = 0;
    for (QLineEdit** field : tagFields) {
        *field = new QLineEdit(client);
        (*field)->setGeometry(twipsRect(10500, top, 1500, 285));
        (*field)->hide();
        top += 360;
    }
}

// Frame1 holds the game's widgets and stays hidden until showGameLook.
void Form1::buildGamePanel() {
    Frame1 = new QFrame(client);
    Frame1->setGeometry(twipsRect(0, 0, 10335, 7095));
    // White like the stage it lies on, which paints it: one fill, not two, on a 4K screen.
    QPalette white = Frame1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Frame1->setPalette(white);
    Frame1->hide();

    txthoofd = new QLineEdit(QStringLiteral("What artist/song?"), Frame1);
    txthoofd->setGeometry(twipsRect(840, 240, 8775, 495));
    txthoofd->setFrame(false);
    txthoofd->setAlignment(Qt::AlignCenter);
    // Disabled, so it can be neither edited nor focused; the palette of the Disabled group keeps
    // it black on white instead of greyed.
    txthoofd->setEnabled(false);
    txthoofd->setFont(sansSerif(18));
    QPalette header = txthoofd->palette();
    header.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    header.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
    txthoofd->setPalette(header);
    txthoofd->setAccessibleName(QStringLiteral("Question"));
    txthoofd->setAttribute(Qt::WA_OpaquePaintEvent);

    Label1 = new QLabel(QStringLiteral("Time left:"), Frame1);
    Label1->setGeometry(twipsRect(3600, 960, 735, 255));
    Label1->setFont(sansSerif(8.25));

    // The clock starts at "20"; showClock later switches its background between red and the normal
    // one.
    txtklok = borderlessBox(Frame1, twipsRect(4440, 735, 1455, 480), QStringLiteral("Time left"));
    txtklok->setText(QStringLiteral("20"));
    txtklok->setAlignment(Qt::AlignCenter);
    txtklok->setFont(sansSerif(13.5, true));
    QPalette clock = txtklok->palette();
    clock.setColor(QPalette::Base, Qt::white);
    txtklok->setPalette(clock);
    // A press on it is taken by eventFilter, and the keyboard goes back to the key catcher.
    returnFocusOnClick(txtklok);

    // The four answer rows lie 720 twips (48 pixels) apart. Each number is inked in
    // colours::forAnswer of its row, the colour showAnswerTaken gives a frame for that answer.
    const int numberLefts[] = {120, 120, 135, 120};
    const int tops[] = {1320, 2040, 2760, 3480};
    for (int i = 0; i < 4; ++i) {
        auto* number = new QLabel(QString::number(i + 1), Frame1);
        number->setGeometry(twipsRect(numberLefts[i], tops[i], 480, 615));
        number->setFont(designFont(QStringLiteral("Viner Hand ITC"), 27.75));
        QPalette ink = number->palette();
        ink.setColor(QPalette::WindowText, colourFromWord(colours::forAnswer(i + 1)));
        number->setPalette(ink);
        answerNumbers[static_cast<size_t>(i)] = number;

        QLineEdit* box = borderlessBox(Frame1, twipsRect(600, tops[i], 6375, 615),
                                       QStringLiteral("Answer %1").arg(i + 1));
        box->setFont(sansSerif(12));
        returnFocusOnClick(box);
        // Slot i holds answer i + 1: showQuestion fills the slots in order, and showReveal picks
        // slot rightSlot - 1.
        keuze[static_cast<size_t>(i)] = box;
    }

    slider1 = new QSlider(Qt::Vertical, Frame1);
    slider1->setGeometry(twipsRect(7080, 1320, 255, 2775));
    // Volume runs from 0 to 100 and starts at 50. The value is set before buildTimers connects the
    // slider, so this first value never reaches the model.
    slider1->setRange(0, 100);
    slider1->setValue(50);
    slider1->setAccessibleName(QStringLiteral("Volume"));

    playerArea = new QWidget(Frame1);
    playerArea->setGeometry(twipsRect(7320, 1320, 3015, 2775));

    Line1 = new QFrame(Frame1);
    Line1->setGeometry(twipsRect(240, 4440, 9855, 60));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    // Never shown: renderPictures draws into these at the player-picture size, not at their own.
    imgman = new QLabel(Frame1);
    imgman->setGeometry(twipsRect(0, 0, 480, 480));

    imgman->hide();
    imgvrouw = new QLabel(Frame1);
    imgvrouw->setGeometry(twipsRect(0, 0, 480, 480));

    imgvrouw->hide();

    Image1 = new QLabel(Frame1);
    Image1->setGeometry(twipsRect(360, 5160, 1815, 855));
    Image1->setAccessibleName(QStringLiteral("Velkora logo"));
}

// Five columns stand 1680 twips (112 pixels) apart. The fifth name box is 1335 twips wide, so
// starting at 9000 it ends at 10335, the panel's right edge.
void Form1::buildPlayerColumns() {
    for (int i = 0; i < 5; ++i) {
        const auto k = static_cast<size_t>(i);
        const int step = 1680 * i;
        const QString player = QStringLiteral("Player %1 ").arg(i + 1);

        naam[k] = borderlessBox(Frame1, twipsRect(2280 + step, 4680, i == 4 ? 1335 : 1455, 255),
                                player + QStringLiteral("name"));
        naam[k]->setAlignment(Qt::AlignCenter);
        returnFocusOnClick(naam[k]);

        // Hidden until showAnswers; showAnswerTaken colours and numbers it before that.
        border[k] = new BorderShape(Frame1);
        border[k]->setGeometry(twipsRect(2520 + step, 5040, 975, 975));
        border[k]->hide();

        Imaget[k] = new QLabel(Frame1);
        Imaget[k]->setGeometry(twipsRect(2640 + step, 5160, 705, 720));
        Imaget[k]->setScaledContents(true);
        Imaget[k]->setAccessibleName(player + QStringLiteral("picture"));

        bonus[k] = new OutlinedTextBox(Frame1);
        bonus[k]->setGeometry(twipsRect(2520 + step, 5280, 975, 495));
        bonus[k]->setAccessibleName(player + QStringLiteral("points"));
        bonus[k]->setAlignment(Qt::AlignCenter);
        bonus[k]->setFont(sansSerif(18, true));
        QPalette points = bonus[k]->palette();
        points.setColor(QPalette::Text, colourFromWord(colours::lightGreen));
        // A transparent base lets the picture beneath show through the points.
        points.setColor(QPalette::Base, Qt::transparent);
        bonus[k]->setPalette(points);
        // Shown only by showReveal, and only for players who answered right.
        bonus[k]->hide();
        returnFocusOnClick(bonus[k]);

        score[k] = borderlessBox(Frame1, twipsRect(2520 + step, 6120, 975, 255),
                                 player + QStringLiteral("score"));
        score[k]->setText(QStringLiteral("0"));
        score[k]->setAlignment(Qt::AlignCenter);
        score[k]->setFont(sansSerif(12, true));
        returnFocusOnClick(score[k]);

        // The frame is drawn over the picture's edge; its middle is transparent.
        border[k]->raise();
        bonus[k]->raise();
        // Until a game starts only the first column shows; showGameStart then sets each column by
        // the player count.
        if (i > 0) {
            naam[k]->hide();
            Imaget[k]->hide();
            score[k]->hide();
        }
    }
}

// After the last volume change the timer runs two 1 ms ticks, then gives the keyboard back to the
// key catcher; releasing the slider handle does so at once.
void Form1::buildTimers() {
    tmrslider = new QTimer(this);
    tmrslider->setObjectName(QStringLiteral("tmrslider"));
    tmrslider->setInterval(1);
    tmrslider->setTimerType(Qt::PreciseTimer);
    connect(tmrslider, &QTimer::timeout, this, &Form1::tmrslider_Timer);
    // Each change restarts the timer and resets the countdown to 2, so focus waits until the
    // changes stop.
    connect(slider1, &QSlider::valueChanged, this, [this](int value) {
        m_model.setVolume(value);
        tmrslider->start();
        sliderteller = 2;
    });
    connect(slider1, &QSlider::sliderReleased, this, &Form1::focusKeyCatcher);
}

void Form1::tmrslider_Timer() {
    const int before = sliderteller;
    sliderteller = static_cast<int16_t>(before - 1);
    // The countdown is 2 after a change and 1 after the first tick; the second tick sees 1, moves
    // focus and stops the timer.
    if (before == 1) {
        focusKeyCatcher();
        tmrslider->stop();
    }
}

// Each model signal drives one display slot; this runs after all widgets exist.
void Form1::connectModel() {
    connect(&m_model, &GameModel::gameStarted, this, &Form1::showGameStart);
    connect(&m_model, &GameModel::songsIndexed, this, &Form1::showIntelligence);
    connect(&m_model, &GameModel::questionOpened, this, &Form1::showQuestion);
    connect(&m_model, &GameModel::clockChanged, this, &Form1::showClock);
    connect(&m_model, &GameModel::answerTaken, this, &Form1::showAnswerTaken);
    connect(&m_model, &GameModel::answersShown, this, &Form1::showAnswers);
    connect(&m_model, &GameModel::revealed, this, &Form1::showReveal);
    connect(&m_model, &GameModel::revealCleared, this, &Form1::clearReveal);
    connect(&m_model, &GameModel::pauseChanged, this, &Form1::showPause);
    connect(&m_model, &GameModel::tagRead, this, &Form1::showTag);
    connect(&m_model, &GameModel::questionFailed, this, &Form1::showQuestionFailure);
}

// Pushes the two remembered option ticks to the model; it runs at start-up and on every toggle.
void Form1::applyOptions() {
    m_model.setNoSongTwice(mnuNoSongTwice->isChecked());
    m_model.setStartSomewhere(mnuStartSomewhere->isChecked());
}

// These are the names stored under "answerChoice"; Random reaches "random" by falling out of the
// switch.
QString Form1::choiceName(AnswerChoice choice) {
    switch (choice) {
    case AnswerChoice::SameYear:
        return QStringLiteral("sameYear");
    case AnswerChoice::SameGenre:
        return QStringLiteral("sameGenre");
    case AnswerChoice::SameYearAndGenre:
        return QStringLiteral("sameYearAndGenre");
    case AnswerChoice::Random:
        break;
    }
    return QStringLiteral("random");
}

void Form1::chooseAnswers(AnswerChoice choice) {
    QSettings().setValue(QStringLiteral("answerChoice"), choiceName(choice));
    m_model.setAnswerChoice(choice);
}

void Form1::showIntelligence() {
    // The remembered choice when the loaded songs can serve it, else Random.
    const QString remembered = QSettings().value(QStringLiteral("answerChoice")).toString();
    AnswerChoice chosen = AnswerChoice::Random;
    // A remembered "sameGenre" that the loaded songs cannot serve leaves its item disabled, so
    // Random is chosen and ticked while the setting itself is kept.
    for (const auto& [item, choice] : intelligenceItems()) {
        item->setEnabled(m_model.canServe(choice));
        if (item->isEnabled() && choiceName(choice) == remembered)
            chosen = choice;
    }
    // Only the model is told; QSettings keeps the remembered name, and chooseAnswers alone
    // rewrites it.
    m_model.setAnswerChoice(chosen);
    for (const auto& [item, choice] : intelligenceItems())
        item->setChecked(choice == chosen);
}

// One fixed order of the four items and their choices, shared by buildMenus and showIntelligence.
std::array<std::pair<QAction*, AnswerChoice>, 4> Form1::intelligenceItems() const {
    return {{{mnuRandom, AnswerChoice::Random},
             {mnuyear, AnswerChoice::SameYear},
             {mnuGenre, AnswerChoice::SameGenre},
             {mnuyeargenre, AnswerChoice::SameYearAndGenre}}};
}

// Scores are written for all five columns, and columns past aantalspelers are hidden. Each playing
// column gets its name and the picture renderPictures last drew.
void Form1::showGameStart() {
    const GameState& state = m_model.state();
    for (int p = 1; p <= PlayerArray::count; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        score[i]->setText(QString::number(m_model.score(p)));
        const bool playing = p <= state.aantalspelers;
        naam[i]->setVisible(playing);
        score[i]->setVisible(playing);
        Imaget[i]->setVisible(playing);
        if (!playing)
            continue;
        const Player& player = state.spelers(p);
        naam[i]->setText(player.spelernaam);
        Imaget[i]->setPixmap(player.geslacht == QLatin1String("male") ? imgman->pixmap()
                                                                      : imgvrouw->pixmap());
    }
    // Shown before the game look and focus, so the focus request goes to a visible window.
    show();
    showGameLook();
    activateWindow();
    focusKeyCatcher();
    // The wizard's last windows close right after this; the keys must come back here then.
    QTimer::singleShot(0, this, [this] {
        activateWindow();
        focusKeyCatcher();
    });
}

// The header joins vraagnummer and the question, and the four answer boxes take the model's
// answers by slot.
void Form1::showQuestion() {
    txthoofd->setText(QString::number(m_model.state().vraagnummer) + QStringLiteral(" ~ ") +
                      question);
    for (size_t slot = 0; slot < keuze.size(); ++slot)
        keuze[slot]->setText(m_model.answers()[slot]);
}

// A warning turns the clock red; otherwise it returns to the normal box background.
void Form1::showClock(int seconds, bool warning) {
    txtklok->setText(QString::number(seconds));
    if (warning)
        setBoxBackground(txtklok, colours::red);
    else
        setNormalBoxBackground(txtklok);
}

// player and answer are 1-based; the frame takes the answer's colour and number while still
// hidden, until showAnswers.
void Form1::showAnswerTaken(int player, int answer) {
    BorderShape* frame = border[static_cast<size_t>(player - 1)];
    frame->setBorderColor(colours::forAnswer(answer));
    frame->setAnswerNumber(answer);
}

// Entry i is player i + 1's answer, 0 meaning none, and entries past five are ignored; the
// picture's description carries the answer for screen readers.
void Form1::showAnswers(const QList<int>& answers) {
    for (qsizetype i = 0; i < answers.size() && i < PlayerArray::count; ++i) {
        const auto k = static_cast<size_t>(i);
        border[k]->show();
        const int answer = answers.at(i);
        Imaget[k]->setAccessibleDescription(answer == 0 ? QStringLiteral("no answer")
                                                        : QStringLiteral("answer %1").arg(answer));
    }
}

// rightSlot is 1-based. Only players whose answer equals it get their new score and a badge such
// as "+150" for 150 points; the others keep their score text.
void Form1::showReveal(const GameModel::Reveal& reveal) {
    QLineEdit* rightBox = keuze[static_cast<size_t>(reveal.rightSlot - 1)];
    setBoxBackground(rightBox, colours::lightGreen);
    rightBox->setAccessibleDescription(QStringLiteral("right answer"));
    for (qsizetype i = 0; i < reveal.answers.size() && i < PlayerArray::count; ++i) {
        if (reveal.answers.at(i) != reveal.rightSlot)
            continue;
        const auto k = static_cast<size_t>(i);
        score[k]->setText(QString::number(reveal.scores.at(i)));
        bonus[k]->setText(QStringLiteral("+") + QString::number(reveal.points.at(i)));
        bonus[k]->show();
    }
}

// All five columns: a game abandoned during its reveal may have framed more players than the
// next game has.
void Form1::clearReveal() {
    for (QLineEdit* box : keuze) {
        setNormalBoxBackground(box);
        box->setAccessibleDescription(QString());
    }
    // Each frame goes back to black with no number and is hidden, along with its bonus badge and
    // the picture's description.
    for (size_t i = 0; i < border.size(); ++i) {
        bonus[i]->hide();
        border[i]->setBorderColor(colours::black);
        border[i]->setAnswerNumber(0);
        border[i]->hide();
        Imaget[i]->setAccessibleDescription(QString());
    }
}

// Both the enabled state and the tick come from the model.
void Form1::showPause() {
    mnuPause->setEnabled(m_model.pauseEnabled());
    mnuPause->setChecked(m_model.paused());
}

// txtGenre1 is not written here.
void Form1::showTag(const Id3v1Tag& tag) {
    txtTrack1->setText(tag.title);
    txtArtist1->setText(tag.artist);
    txtAlbum1->setText(tag.album);
    txtYear1->setText(tag.year);
    txtComments1->setText(tag.comment);
}

// Shows an error box with an empty title and the model's message.
void Form1::showQuestionFailure(const QString& message) {
    messagebox::error(this, QString(), message);
}

void Form1::buildMenus() {
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuPause = mnuFile->addAction(QStringLiteral("Pause"));
    mnuPause->setCheckable(true);
    mnuInfo = mnuFile->addAction(QStringLiteral("&Info"));
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));

    mnuEdit = menuBar()->addMenu(QStringLiteral("&Options"));
    mnuIntelligence = mnuEdit->addMenu(QStringLiteral("&QUIZ Intelligence"));
    mnuRandom = mnuIntelligence->addAction(QStringLiteral("Random"));
    mnuyear = mnuIntelligence->addAction(QStringLiteral("Look for same year"));
    mnuGenre = mnuIntelligence->addAction(QStringLiteral("Look for same genre"));
    mnuyeargenre = mnuIntelligence->addAction(QStringLiteral("Look for same year and genre"));
    // One choice: exactly one item is ticked, and choosing the ticked one keeps it.
    auto* intelligence = new QActionGroup(this);
    intelligence->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const auto& [item, choice] : intelligenceItems()) {
        item->setCheckable(true);
        intelligence->addAction(item);
        connect(item, &QAction::triggered, this, [this, choice] { chooseAnswers(choice); });
    }
    // Random stays ticked until showIntelligence picks the choice the loaded songs allow.
    mnuRandom->setChecked(true);
    // Until a playlist can serve them.
    for (QAction* unavailable : {mnuyear, mnuGenre, mnuyeargenre})
        unavailable->setEnabled(false);

    mnuTimer = mnuEdit->addMenu(QStringLiteral("Timer"));
    const QString seconds[] = {QStringLiteral("10 seconds"), QStringLiteral("20 seconds"),
                               QStringLiteral("30 seconds"), QStringLiteral("60 seconds")};
    // Four timer lengths, with 20 seconds ticked; the submenu and its entry in the Options menu
    // are both disabled.
    for (size_t i = 0; i < 4; ++i) {
        timerItems[i] = mnuTimer->addAction(seconds[i]);
        timerItems[i]->setCheckable(true);
    }
    timerItems[1]->setChecked(true);
    mnuTimer->setEnabled(false);
    mnuTimer->menuAction()->setEnabled(false);

    mnuNoSongTwice = mnuEdit->addAction(QStringLiteral("No song twice in a game"));
    mnuStartSomewhere = mnuEdit->addAction(QStringLiteral("Start somewhere in the song"));
    // Each option is read from QSettings, false if never set, and ticked before its toggled
    // handler is connected, so loading neither writes back nor calls applyOptions.
    const std::pair<QAction*, const char*> remembered[] = {{mnuNoSongTwice, "noSongTwice"},
                                                           {mnuStartSomewhere, "startSomewhere"}};
    for (const auto& [item, key] : remembered) {
        item->setCheckable(true);
        item->setChecked(QSettings().value(QLatin1String(key), false).toBool());
        // key is copied under its own name because a structured binding cannot be captured
        // directly before C++20.
        connect(item, &QAction::toggled, this, [this, key = key](bool on) {
            QSettings().setValue(QLatin1String(key), on);
            applyOptions();
        });
    }

    mnuFullScreen = mnuEdit->addAction(QStringLiteral("Full screen"));
    mnuFullScreen->setCheckable(true);
    mnuFullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    // F11 must work while the key catcher has the keyboard, and in full screen, where the menu
    // bar may be out of reach.
    mnuFullScreen->setShortcutContext(Qt::WindowShortcut);
    addAction(mnuFullScreen);
    connect(mnuFullScreen, &QAction::triggered, this, [this] {
        // QAction flips its own tick; the mode decides it.
        mnuFullScreen_Click();
    });

    // A command on the menu bar itself, not inside a menu.
    mnuWizard = menuBar()->addAction(QStringLiteral("Wizard"));

    connect(mnuPause, &QAction::triggered, this, [this] {
        // QAction flips its own tick before this runs; the model decides the tick.
        mnuPause_Click();
        showPause();
    });
    connect(mnuInfo, &QAction::triggered, this, &Form1::mnuInfo_Click);
    connect(mnuExit, &QAction::triggered, this, &Form1::mnuExit_Click);
    // Queued: the question it may ask runs after the menu has let go, so that a screen reader's
    // click on the item is answered at once instead of after the question.
    connect(mnuWizard, &QAction::triggered, this, &Form1::mnuWizard_Click, Qt::QueuedConnection);
}

// CRLF line breaks: a blank line separates the notice from the greeting and signature.
QString Form1::releaseMessage() {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Velkora releaseV1.2 (mar 2007) - please visit ") + productWebAddress +
           QStringLiteral(" to download latest version") + crlf + crlf +
           QStringLiteral("Good luck and have fun") + crlf + QStringLiteral("The Velkora-crew");
}

// Start-up order: Pause is disabled, the close item removed and the model's defaults loaded; the
// Pause item is then synced to the model, and the release notice comes before the idle look shows.
void Form1::Form_Load() {
    mnuPause->setEnabled(false);
    RemoveCloseMenuItem(this);
    m_model.loadDefaults();
    showPause();
    // No parent, so the notice is not tied to this window.
    messagebox::notice(nullptr, QStringLiteral("Velkora"), releaseMessage());
    showIdleLook();
}

void Form1::mnuPause_Click() {
    // No game runs while the idle look shows, so Pause does nothing then.
    if (isIdleLook())
        return;
    m_model.mnuPause_Click();
}

void Form1::mnuInfo_Click() {
    // One information window: choosing the item again brings it to the front.
    if (!m_info) {
        m_info = new Form5(this);
        // Its own top-level window while still owned by this one.
        m_info->setWindowFlag(Qt::Window);
    }
    m_info->show();
    m_info->raise();
    m_info->activateWindow();
}

void Form1::mnuExit_Click() {
    // Ends the run at once: no window's closing code may run, only the sound is stopped.
    m_model.shutdownPlayer();
    // std::_Exit runs no destructors or atexit handlers and need not flush C streams, so every
    // open output stream is flushed first.
    std::fflush(nullptr);
    std::_Exit(0);
}

void Form1::mnuWizard_Click() {
    // From the idle look the settings are asked for at once; during a game, only after a yes.
    if (isIdleLook()) {
        emit settingsRequested();
        return;
    }
    if (!messagebox::askYesNo(this, QStringLiteral("new game?"),
                              QStringLiteral("Are you sure you want to quit current game?")))
        return;
    // The slider timer is stopped so no late tick moves the keyboard to the key catcher.
    tmrslider->stop();
    m_model.abandon();
    emit settingsRequested();
}

void Form1::showIdleLook() {
    Frame1->hide();
    Image5->show();
    Label2->show();
}

void Form1::showGameLook() {
    Image5->hide();
    Frame1->show();
}

// The idle look is known by the large logo not being hidden: showIdleLook shows it and
// showGameLook hides it.
bool Form1::isIdleLook() const {
    return !Image5->isHidden();
}

void Form1::focusKeyCatcher() {
    Text1->setFocus(Qt::OtherFocusReason);
}

void Form1::returnFocusOnClick(QWidget* widget) {
    widget->installEventFilter(this);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // The order matters. A stage resize in full screen refits and passes on. Any mouse release on
    // the logo or credit line passes on, and a left one opens the site. Any other press on a
    // watched widget, the stage included, only moves the keyboard to the key catcher and is
    // consumed.
    if (watched == stage && event->type() == QEvent::Resize && m_fullScreen) {
        fitTo(stage->size());
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease && (watched == Image5 || watched == Label2)) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            openProductWebSite();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && watched != Image5 && watched != Label2) {
        focusKeyCatcher();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    // Each printable character of the key's text is emitted on its own, so a typed "a" emits "a";
    // Enter, Tab and other control characters are dropped before the usual key handling.
    for (const QChar c : event->text()) {
        if (c.isPrint())
            emit characterTyped(QString(c));
    }
    QMainWindow::keyPressEvent(event);
}
