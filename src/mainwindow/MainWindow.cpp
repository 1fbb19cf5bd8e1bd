#include "MainWindow.h"

#include "Decoder.h"
#include "ElidingLabel.h"
#include "MakerInfo.h"
#include "PlayableFile.h"
#include "PlayerController.h"
#include "SelectionSlider.h"
#include "Tips.h"
#include "Twips.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace belvor {

namespace {

enum class Look { Fact, Position, Segment, Notice, FrameBox, Slider };

// The visible controls: name, look, and place and size in twips.
struct ControlPlace {
    const char* name;
    Look look;
    int left, top, width, height;
    const char* toolTip; // UTF-8, or null
};

constexpr ControlPlace kControls[] = {
    {"MName", Look::Fact, 1620, 525, 2010, 180, nullptr},
    {"ShDao", Look::Fact, 1620, 765, 2010, 180, nullptr},
    {"Zheng", Look::Fact, 1620, 1035, 2010, 180, nullptr},
    {"Caiyin", Look::Fact, 1620, 1260, 2010, 180, nullptr},
    {"BitS", Look::Fact, 1620, 1515, 2010, 180, nullptr},
    {"Text1", Look::FrameBox, 5070, 705, 885, 180, "起始帧"},
    {"Text2", Look::FrameBox, 5055, 975, 915, 180, "结束帧"},
    {"DangQian(0)", Look::Position, 1305, 2115, 960, 195, nullptr},
    {"DangQian(1)", Look::Position, 2490, 2115, 780, 195, nullptr},
    {"jieduan(0)", Look::Segment, 4710, 2115, 960, 225, nullptr},
    {"jieduan(1)", Look::Segment, 5910, 2115, 960, 225, nullptr},
    {"Sder", Look::Slider, 420, 2415, 6765, 285, "拖放滑动块可快进或回退"},
    {"Label2", Look::Notice, 4275, 2790, 2940, 180, nullptr},
};

// The labels the player writes, in the order of PlayerControls::Label.
constexpr const char* kLabelNames[] = {
    "MName",       "ShDao",       "Zheng",      "Caiyin",     "BitS",
    "DangQian(0)", "DangQian(1)", "jieduan(0)", "jieduan(1)",
};

// Labels that take the size of their text when it changes.
bool autoSizes(Look look) {
    return look == Look::Fact || look == Look::Position || look == Look::Notice;
}

// The facts grow no further than the inner edge of the skin's facts panel,
// so a long file name never runs across the conversion panel beside it.
constexpr int kFactsPanelRightTwips = 3750;

QLabel* makeLabel(Look look, QWidget* parent) {
    // A fact too long for the panel ends in an ellipsis; it keeps its whole
    // text, which its tooltip shows.
    auto* label =
        look == Look::Fact ? new ElidingLabel(Qt::ElideRight, parent) : new QLabel(parent);
    QPalette palette = label->palette();
    QFont font = label->font();
    switch (look) {
    case Look::Fact:
        palette.setColor(QPalette::WindowText, QColor(0, 128, 128));
        font.setPointSizeF(8); // the rows are 12 px apart
        break;
    case Look::Position:
    case Look::Segment:
        label->setAlignment(Qt::AlignCenter);
        font.setPointSizeF(9.75);
        break;
    case Look::Notice:
        palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        font.setPointSizeF(7.5);
        font.setBold(true);
        break;
    default:
        break;
    }
    label->setPalette(palette);
    label->setFont(font);
    return label;
}

QLineEdit* makeFrameBox(QWidget* parent) {
    auto* box = new QLineEdit(QStringLiteral("0"), parent);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    box->setTextMargins(0, 0, 0, 0);
    // A file dropped on a box is dropped on the window, not typed in.
    box->setAcceptDrops(false);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
    return box;
}

} // namespace

MainWindow::MainWindow(std::unique_ptr<Decoder> decoder, ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_decoder(decoder.release()) {
    setObjectName(QStringLiteral("Belvor"));
    setWindowTitle(QStringLiteral("Osmarin Belvor V1.01"));
    setAccessibleName(QStringLiteral("Belvor 主窗口"));
    setFixedSize(twipsToPixels(7395), twipsToPixels(3540));

    buildDisplays();
    buildHiddenControls();
    m_controller = new PlayerController(*this, *m_decoder, state, this);
    connectControls();
    setAcceptDrops(true);
    m_timer->start();
}

MainWindow::~MainWindow() {
    // The decoder goes first, while the controls it reports to still exist;
    // stopping its sound output may run pending events, so nothing of ours
    // may still listen to it or to the watch by then.
    m_timer->stop();
    delete m_controller;
    delete m_decoder;
}

void MainWindow::buildDisplays() {
    for (const ControlPlace& place : kControls) {
        QWidget* widget = nullptr;
        switch (place.look) {
        case Look::FrameBox:
            widget = makeFrameBox(this);
            break;
        case Look::Slider:
            m_slider = new SelectionSlider(this);
            m_slider->setRange(0, 500);
            m_slider->setSingleStep(1);
            m_slider->setPageStep(5);
            m_slider->setTickPosition(QSlider::NoTicks);
            widget = m_slider;
            break;
        default:
            widget = makeLabel(place.look, this);
            break;
        }
        widget->setObjectName(QString::fromUtf8(place.name));
        widget->setGeometry(twipsRect(place.left, place.top, place.width, place.height));
        if (place.toolTip)
            widget->setToolTip(QString::fromUtf8(place.toolTip));
        if (autoSizes(place.look))
            widget->setProperty("autoSize", true);
        if (place.look == Look::Fact)
            widget->setMaximumWidth(twipsToPixels(kFactsPanelRightTwips - place.left));
    }
    for (int i = 0; i < kLabelCount; ++i)
        m_labels[i] = findChild<QLabel*>(QString::fromUtf8(kLabelNames[i]));
    m_startFrame = findChild<QLineEdit*>(QStringLiteral("Text1"));
    m_endFrame = findChild<QLineEdit*>(QStringLiteral("Text2"));

    auto* notice = findChild<QLabel*>(QStringLiteral("Label2"));
    notice->setText(makerInfo().rightsNotice);
    notice->setToolTip(makerInfo().rightsNotice);
    notice->resize(notice->sizeHint().width(), notice->height());
}

void MainWindow::buildHiddenControls() {
    // Their enabled flags come from the controller, which shows its state
    // as soon as it exists.
    for (PlayerCommand command : allPlayerCommands) {
        const auto& info = PlayerController::commandInfo(command);
        auto* button = new QPushButton(QString::fromUtf8(info.caption), this);
        button->setObjectName(QStringLiteral("Command1(%1)").arg(commandIndex(command)));
        button->hide();
        m_commands[commandIndex(command)] = button;
    }
    m_playSong = new QLabel(this);
    m_playSong->setObjectName(QStringLiteral("PlaySong"));
    m_playSong->hide();
    auto* yin = new QLabel(QStringLiteral("\""), this);
    yin->setObjectName(QStringLiteral("Yin"));
    yin->hide();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(50);

    m_decoder->setParent(this);
    m_decoder->setObjectName(QStringLiteral("MP"));
}

void MainWindow::connectControls() {
    // A click goes by the controller's flag, not by what the button shows.
    for (PlayerCommand command : allPlayerCommands)
        connect(commandButton(command), &QPushButton::clicked, m_controller,
                [this, command] { m_controller->pressCommand(command); });

    connect(m_startFrame, &QLineEdit::textChanged, this, [this] {
        m_controller->ZHinfo();
        writeTip(QStringLiteral("设置起始帧。"));
    });
    connect(m_endFrame, &QLineEdit::textChanged, this, [this] {
        m_controller->ZHinfo();
        writeTip(QStringLiteral("设置结束帧。"));
    });

    connect(m_slider, &QSlider::valueChanged, m_controller, &PlayerController::showPosition);
    connect(m_slider, &QSlider::sliderMoved, m_controller, &PlayerController::showPosition);
    connect(m_slider, &SelectionSlider::mousePressed, m_controller,
            &PlayerController::sliderPressed);
    connect(m_slider, &SelectionSlider::mouseReleased, m_controller,
            &PlayerController::sliderReleased);
    connect(m_slider, &SelectionSlider::clicked, m_controller, &PlayerController::sliderClicked);

    connect(m_timer, &QTimer::timeout, m_controller, &PlayerController::Timer1_Timer);
    connect(m_controller, &PlayerController::songPlayed, this, &MainWindow::showSongTitle);
}

// MName keeps the file's name; its tooltip names the song where the file's
// tags do.
void MainWindow::showSongTitle() {
    const QString title = m_controller->songTags().titleAndArtist();
    if (!title.isEmpty())
        label(Label::FileName)->setToolTip(title);
}

// One file only: the player holds one song.
QString MainWindow::droppedSong(const QMimeData* mime) const {
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 ||
        !commandEnabled(PlayerCommand::Open))
        return {};
    return playableFile(mime->urls().constFirst());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedSong(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString song = droppedSong(event->mimeData());
    if (song.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // After the drop has been answered: the file manager need not wait for
    // the stream to open, nor for a message about it.
    QMetaObject::invokeMethod(
        m_controller, [controller = m_controller, song] { controller->openFile(song); },
        Qt::QueuedConnection);
}

bool MainWindow::commandEnabled(PlayerCommand command) const {
    return m_controller->commandEnabled(command);
}

void MainWindow::runCommand(PlayerCommand command) {
    m_controller->Command1_Click(command);
}

void MainWindow::showCommandEnabled(PlayerCommand command, bool enabled) {
    commandButton(command)->setEnabled(enabled);
}

void MainWindow::showPlaySong(const QString& path) {
    m_playSong->setText(path);
}

QString MainWindow::startFrameText() const {
    return m_startFrame->text();
}

QString MainWindow::endFrameText() const {
    return m_endFrame->text();
}

void MainWindow::setEndFrameText(const QString& text) {
    m_endFrame->setText(text);
}

qint32 MainWindow::sliderValue() const {
    return m_slider->value();
}

void MainWindow::setSliderValue(qint32 frame) {
    m_slider->setValue(frame);
}

qint32 MainWindow::sliderMaximum() const {
    return m_slider->maximum();
}

void MainWindow::setSliderMaximum(qint32 frames) {
    m_slider->setMaximum(frames);
}

void MainWindow::setSliderEnabled(bool enabled) {
    m_slider->setEnabled(enabled);
}

void MainWindow::setSelectionStart(qint32 frame) {
    m_slider->setSelStart(frame);
}

void MainWindow::setSelectionLength(qint32 frames) {
    m_slider->setSelLength(frames);
}

void MainWindow::setWatchEnabled(bool enabled) {
    // Switching on a running watch does not restart its interval.
    if (!enabled)
        m_timer->stop();
    else if (!m_timer->isActive())
        m_timer->start();
}

void MainWindow::setLabelText(Label which, const QString& text) {
    QLabel* label = m_labels.at(int(which));
    label->setText(text);
    if (qobject_cast<ElidingLabel*>(label))
        label->setToolTip(text);
    // Auto-size follows the text's width up to the label's maximum; the rows
    // keep their height.
    if (label->property("autoSize").toBool())
        label->resize(std::min(label->sizeHint().width(), label->maximumWidth()), label->height());
}

QObject* MainWindow::dialogOwner() {
    return this;
}

} // namespace belvor
