#include "ui/wizard/LobbyPanel.h"

#include "platform/QrCode.h"
#include "ui/common/Colours.h"
#include "ui/common/FittedFont.h"
#include "ui/common/Fonts.h"
#include "ui/common/PlainText.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

LobbyPanel::LobbyPanel(QuizSetup& setup, QWidget& stage)
    : QWidget(&stage), m_setup(setup), m_stage(stage) {
    setObjectName(QStringLiteral("lobbyPanel"));
    setAccessibleName(QStringLiteral("Lobby"));
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, colourFromWord(colours::night));
    look.setColor(QPalette::WindowText, colourFromWord(colours::white));
    setPalette(look);

    m_title = plainLabel(QStringLiteral("Join the game!"), this);
    m_code = plainLabel(this);
    m_code->setAccessibleName(QStringLiteral("Join QR code"));
    m_code->setAlignment(Qt::AlignCenter);
    m_link = new QLineEdit(this);
    m_link->setAccessibleName(QStringLiteral("Join link"));
    m_link->setReadOnly(true);
    m_link->setFrame(false);
    m_link->setAlignment(Qt::AlignCenter);
    m_link->setFocusPolicy(Qt::ClickFocus);
    m_link->setStyleSheet(QStringLiteral("QLineEdit { background: #%1; color: #%2; }")
                              .arg(colours::night, 6, 16, QLatin1Char('0'))
                              .arg(colours::white, 6, 16, QLatin1Char('0')));
    m_instruction = plainLabel(
        QStringLiteral("Scan the code with your phone's camera, or type the link, then enter "
                       "your name. You appear here at once."),
        this);
    m_instruction->setWordWrap(true);
    m_instruction->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_count = plainLabel(this);
    m_list = new QWidget(this);
    m_list->setObjectName(QStringLiteral("lobbyPlayers"));
    m_list->setAccessibleName(QStringLiteral("Players who have joined"));
    auto* grid = new QGridLayout(m_list);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->setAlignment(Qt::AlignTop);

    m_start = new QPushButton(QStringLiteral("&Start"), this);
    m_back = new QPushButton(QStringLiteral("&Back"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, &m_setup, &QuizSetup::startFromLobby);
    connect(m_back, &QPushButton::clicked, &m_setup, &QuizSetup::goBack);
    connect(m_cancel, &QPushButton::clicked, &m_setup, &QuizSetup::cancel);
    connect(&m_setup, &QuizSetup::changed, this, &LobbyPanel::showSetup);

    stage.installEventFilter(this);
    setGeometry(stage.rect());
    showSetup();
}

void LobbyPanel::showLink(const QUrl& link, const QString& problem) {
    m_url = link;
    m_problem = problem;
    m_link->setText(link.isEmpty() ? problem : link.toString());
    m_link->setCursorPosition(0);
    layOut();
}

int LobbyPanel::codeSide() const {
    return m_codeSide;
}

bool LobbyPanel::eventFilter(QObject* watched, QEvent* event) {
    // The stage grows with full screen: the lobby covers it still.
    if (watched == &m_stage && event->type() == QEvent::Resize)
        setGeometry(m_stage.rect());
    return QWidget::eventFilter(watched, event);
}

void LobbyPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

QList<LobbyPanel::Row> LobbyPanel::rows() const {
    QList<Row> list;
    const QList<Team>& teams = m_setup.teams();
    const auto rowOf = [&teams](const QString& name, int team, int seat) {
        Row row{name, 0, false, seat};
        if (team >= 1 && team <= teams.size()) {
            row.colour = teams.at(team - 1).colour;
            row.hasTeam = true;
        }
        return row;
    };
    const int here = m_setup.step() == QuizSetup::Step::Lobby ? m_setup.playerCount() : 0;
    for (int p = 1; p <= here; ++p)
        list.append(
            rowOf(m_setup.settings().players(p).name, m_setup.settings().players(p).team, 0));
    for (const QuizSetup::Guest& guest : m_setup.guests())
        list.append(rowOf(guest.name, guest.team, guest.seat));
    return list;
}

void LobbyPanel::showSetup() {
    const QList<Row> now = rows();
    m_count->setText(
        QStringLiteral("Players: %1 of %2").arg(now.size()).arg(QuizSetup::maxPlayers));
    m_start->setEnabled(m_setup.canStartFromLobby());
    if (now != m_shown) {
        m_shown = now;
        rebuildList();
    }
}

void LobbyPanel::rebuildList() {
    auto* grid = static_cast<QGridLayout*>(m_list->layout());
    // A row's Remove button may be the one being clicked: the old rows go once it has returned.
    while (QLayoutItem* item = grid->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setObjectName(QString());
            widget->deleteLater();
        }
        delete item;
    }
    QList<QWidget*> made;
    const int h = height();
    const QFont nameFont = pixelFont(*this, h / 28, true);
    const QFont buttonFont = pixelFont(*this, h / 40);
    const int line = QFontMetrics(nameFont).height();
    int r = 0;
    for (const Row& row : std::as_const(m_shown)) {
        auto* mark = plainLabel(m_list);
        mark->setFixedSize(line / 2, line);
        if (row.hasTeam)
            mark->setStyleSheet(
                QStringLiteral("background: #%1;").arg(row.colour, 6, 16, QLatin1Char('0')));
        auto* name = plainLabel(row.name, m_list);
        name->setObjectName(QStringLiteral("lobbyPlayer"));
        name->setAccessibleName(row.name);
        name->setFont(nameFont);
        grid->addWidget(mark, r, 0);
        grid->addWidget(name, r, 1);
        made << mark << name;
        if (row.seat != 0) {
            auto* remove = new QPushButton(QStringLiteral("Remove"), m_list);
            remove->setAccessibleName(QStringLiteral("Remove %1").arg(row.name));
            remove->setFont(buttonFont);
            remove->setFocusPolicy(Qt::TabFocus);
            const int seat = row.seat;
            connect(remove, &QPushButton::clicked, this,
                    [this, seat] { m_setup.removeGuest(seat); });
            grid->addWidget(remove, r, 2);
            made << remove;
        } else {
            auto* here = plainLabel(QStringLiteral("at this computer"), m_list);
            here->setFont(buttonFont);
            grid->addWidget(here, r, 2);
            made << here;
        }
        ++r;
    }
    // Shown and placed now, not at the next turn of the event loop.
    for (QWidget* widget : std::as_const(made))
        widget->show();
    grid->activate();
}

void LobbyPanel::layOut() {
    const int w = width();
    const int h = height();
    const int margin = h / 30;
    m_title->setFont(pixelFont(*this, h / 13, true));
    m_title->setGeometry(margin, margin / 2, w - 2 * margin, h / 10);
    const int top = margin / 2 + h / 10;
    // Along the bottom, the buttons on the right and the link above them across the whole width:
    // long enough to type, large enough to read.
    const QFont buttonFont = pixelFont(*this, h / 34);
    const int buttonHeight = QFontMetrics(buttonFont).height() + 12;
    const int buttonTop = h - margin - buttonHeight;
    const int buttonWidth = std::max(60, w / 6);
    int x = w - margin - buttonWidth;
    for (QPushButton* button : {m_cancel, m_back, m_start}) {
        button->setFont(buttonFont);
        button->setGeometry(x, buttonTop, buttonWidth, buttonHeight);
        x -= buttonWidth + margin / 2;
    }
    const QFont linkFont = pixelFont(*this, h / 30);
    const int linkLine = QFontMetrics(linkFont).height() + 4;
    const int linkTop = buttonTop - margin / 3 - linkLine;
    m_link->setFont(fittedFont(linkFont, m_link->text(), w - 2 * margin - 8, 9));
    m_link->setGeometry(margin, linkTop, w - 2 * margin, linkLine);
    // The code and what to do on the left, the players on the right.
    const int left = std::min(w / 2, h * 3 / 5);
    m_instruction->setFont(linkFont);
    const int instructionHeight =
        m_instruction->heightForWidth(left - margin) + QFontMetrics(linkFont).descent();
    m_codeSide = std::max(0, std::min(left - margin, linkTop - top - instructionHeight - margin));
    m_code->setGeometry(margin, top, left - margin, m_codeSide);
    m_instruction->setGeometry(margin, top + m_codeSide + margin / 3, left - margin,
                               instructionHeight);
    const int right = left + 2 * margin;
    const int rightWidth = w - right - margin;
    m_count->setFont(pixelFont(*this, h / 22, true));
    m_count->setGeometry(right, top, rightWidth, h / 14);
    const int listTop = top + h / 14 + margin / 3;
    m_list->setGeometry(right, listTop, rightWidth, linkTop - margin / 3 - listTop);
    drawCode();
    // Fonts follow the height: the rows are made again at the new size.
    m_shown.clear();
    showSetup();
}

void LobbyPanel::drawCode() {
    m_code->clear();
    if (m_url.isEmpty() || m_codeSide <= 0)
        return;
    const QrCode code = QrCode::encode(m_url.toString().toUtf8());
    if (code.isEmpty())
        return;
    const int modules = code.size() + 8;
    const int scale = std::max(1, m_codeSide / modules);
    m_code->setPixmap(QPixmap::fromImage(code.image(scale)));
    m_codeSide = modules * scale;
}
