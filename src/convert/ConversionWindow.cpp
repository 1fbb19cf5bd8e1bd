/*
 * Builds the Towav window: controls at fixed places, three text buttons, a clickable corner and
 * the painted background, then starts the queue from the constructor. The queue's fileChanged and
 * queueChanged signals drive showFile and showQueue. The controller's progressChanged drives the
 * file bar, and edits in the target box go back to the controller. The three buttons share one
 * click handler, which switches on each button's index in Label2Buttons. Hovering turns a button
 * red; only restoreLabelColours, run from the drag surface, turns the buttons back.
 */
#include "ConversionWindow.h"

#include "ClickLabel.h"
#include "ElidingLabel.h"
#include "EndProgram.h"
#include "MakerInfo.h"
#include "OwnWindow.h"
#include "ProgramState.h"
#include "ScreenCentre.h"
#include "TipsWindow.h"
#include "Twips.h"
#include "UrlOpener.h"
#include "WindowDragger.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>

namespace belvor {

namespace {

// Also the window's fixed size, set in the constructor.
constexpr QRect WindowRect = twipsRect(0, 0, 7065, 1740);
constexpr QRect Label1Rect = twipsRect(825, 210, 5025, 210);
constexpr QRect Text1Rect = twipsRect(825, 585, 4995, 165);
constexpr QRect SderRect = twipsRect(285, 1005, 6570, 195);
// Label4 is given no text, so what shows in this square is the painted background; the label only
// takes clicks.
constexpr QRect Label4Rect = twipsRect(6135, 180, 705, 705);
// A queue's own controls, where the one-file window has none: the place in
// the queue right of the source name, the whole queue's progress in the
// strip under the progress band, left of the buttons' rule.
constexpr QRect PositionRect(392, 14, 26, 14);
// A band four pixels high, too small to show any text.
constexpr QRect OverallRect(19, 86, 226, 4);

struct TextButton {
    const char* caption; // UTF-8
    QPoint at;           // sized to its text from here
};
// The order is the index onLabel2Clicked switches on: 0 starts the conversion, 1 ends the program,
// 2 goes back to the main window.
constexpr std::array<TextButton, 3> Label2Buttons{{
    {"开始", twipsPoint(5505, 1395)},
    {"结束", twipsPoint(6240, 1395)},
    {"返回到主界面", twipsPoint(3900, 1410)},
}};

const QColor RestColour(0, 128, 128);
const QColor HoverColour(255, 0, 0);

QColor textColour(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

// Callers compare the colour first, so a hover that repeats on a button that is already red sets
// no new palette.
void setTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// A label paints its background from Window and its text from WindowText; a line edit uses Base
// and Text. Both text roles are therefore set to black.
void setWhiteField(QWidget* w, QPalette::ColorRole role) {
    QPalette p = w->palette();
    p.setColor(role, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
}

// The source and target boxes are only 14 and 11 pixels high.
QFont fieldFont(const QFont& base, int pixelSize) {
    QFont f = base;
    f.setPixelSize(pixelSize);
    return f;
}

} // namespace

ConversionWindow::ConversionWindow(std::unique_ptr<Decoder> decoder, ProgramState& state,
                                   QWidget* mainWindow, TipsWindow* tips, DesktopNotice* notice,
                                   ConversionDoor* door)
    : QWidget(nullptr, kOwnWindow | Qt::FramelessWindowHint), m_mainWindow(mainWindow),
      m_tips(tips), m_state(state), m_controller(std::move(decoder), state, this),
      m_queue(m_controller, state, notice, door, this),
      m_background({{QStringLiteral(":/art/towav.svg"), {}}}) {
    setObjectName(QStringLiteral("Towav"));
    keepOffTaskbar(this);
    setWindowTitle(QStringLiteral("转换到 Wav"));
    setAccessibleName(QStringLiteral("Mp3 转换到 Wav 窗口"));
    setFixedSize(WindowRect.size());
    // Centred after setFixedSize, so the centring uses the window's final size.
    moveToScreenCentre(this);
    createControls();
    // In this file, this callback is the only way a hovered button goes back to RestColour.
    makeDragSurface(this, [this] { restoreLabelColours(); });

    // Loading.
    setWindowIcon(m_mainWindow ? m_mainWindow->windowIcon() : QApplication::windowIcon());
    // Connected after createControls and before begin(). begin() emits fileChanged and
    // queueChanged at once, and the slots use the controls. begin() may already end the program,
    // when every file of a batch is refused.
    connect(&m_queue, &ConversionQueue::fileChanged, this, &ConversionWindow::showFile);
    connect(&m_queue, &ConversionQueue::queueChanged, this, &ConversionWindow::showQueue);
    m_queue.begin();
}

void ConversionWindow::showFile() {
    m_label1->setText(m_state.SourcePath);
    m_label1->setToolTip(m_state.SourcePath);
    // This also fires textChanged, so the controller's setTargetPath receives the target shown
    // here.
    m_text1->setText(m_state.TargetPath);
}

void ConversionWindow::showQueue() {
    // A one-file window that is handed more files becomes a batch on the next queueChanged, and
    // shows both queue controls from then on.
    const bool batch = m_queue.isBatch();
    m_position->setVisible(batch);
    m_overall->setVisible(batch);
    if (!batch)
        return;
    // At the second of five files, half done: the label reads "2/5", the range is 0 to 5000, and
    // the value is 1000 + 500 = 1500.
    m_position->setText(QStringLiteral("%1/%2").arg(m_queue.position()).arg(m_queue.count()));
    m_overall->setRange(0, m_queue.overallMaximum());
    m_overall->setValue(m_queue.overallValue());
}

ConversionWindow::~ConversionWindow() = default;

void ConversionWindow::createControls() {
    // A long path keeps its file name in sight; the tooltip holds it whole.
    m_label1 = new ElidingLabel(Qt::ElideMiddle, this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(Label1Rect);
    m_label1->setFont(fieldFont(font(), 10));
    m_label1->setAutoFillBackground(true);
    setWhiteField(m_label1, QPalette::Window);

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(Text1Rect);
    m_text1->setFont(fieldFont(font(), 9));
    m_text1->setFrame(false);
    m_text1->setTextMargins(0, 0, 0, 0);
    setWhiteField(m_text1, QPalette::Base);
    connect(m_text1, &QLineEdit::textChanged, &m_controller, &ConversionController::setTargetPath);

    m_sder = new QProgressBar(this);
    m_sder->setObjectName(QStringLiteral("Sder"));
    m_sder->setGeometry(SderRect);
    // Starts from the controller's values. Each later progressChanged resets the maximum as well
    // as the value.
    m_sder->setRange(0, m_controller.progressMaximum());
    m_sder->setValue(m_controller.progressValue());
    m_sder->setTextVisible(false);
    connect(&m_controller, &ConversionController::progressChanged, m_sder,
            [this](int value, int maximum) {
                m_sder->setRange(0, maximum);
                m_sder->setValue(value);
            });

    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("Position"));
    m_position->setGeometry(PositionRect);
    m_position->setFont(fieldFont(font(), 9));
    m_position->setAccessibleDescription(QStringLiteral("第几个文件，共几个"));
    // Clicks on the "2/5" pass through to the window beneath it.
    m_position->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_position->hide();

    m_overall = new QProgressBar(this);
    m_overall->setObjectName(QStringLiteral("SderAll"));
    m_overall->setGeometry(OverallRect);
    m_overall->setTextVisible(false);
    m_overall->setAccessibleName(QStringLiteral("全部文件的进度"));
    m_overall->hide();

    QFont buttonFont(QStringLiteral("Noto Serif CJK SC"));
    buttonFont.setPointSizeF(10.5);
    for (int i = 0; i < int(Label2Buttons.size()); ++i) {
        auto* label = new ClickLabel(QString::fromUtf8(Label2Buttons[i].caption), this);
        label->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        label->setFont(buttonFont);
        label->setAlignment(Qt::AlignCenter);
        setTextColour(label, RestColour);
        label->move(Label2Buttons[i].at);
        // Done after setFont and move: the top-left stays at `at` and the size fits the caption in
        // this font.
        label->adjustSize();
        // `i` is copied into each lambda, so every button reports its own index.
        connect(label, &ClickLabel::clicked, this, [this, i] { onLabel2Clicked(i); });
        connect(label, &ClickLabel::hovered, this, [label] {
            if (textColour(label) != HoverColour)
                setTextColour(label, HoverColour);
        });
        m_label2[i] = label;
    }

    // The label has no text, so the invitation serves as its tooltip and accessible name.
    const QString invitation = QStringLiteral("欢迎访问作者的网站：%1").arg(makerInfo().webAddress);
    m_label4 = new ClickLabel(QString(), this);
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_label4->setGeometry(Label4Rect);
    m_label4->setCursor(Qt::PointingHandCursor);
    m_label4->setToolTip(invitation);
    m_label4->setAccessibleName(invitation);
    // A refusal is logged where it is found; the window tells nobody.
    connect(m_label4, &ClickLabel::clicked, this,
            [] { (void)openAddress(makerInfo().webAddress); });
}

void ConversionWindow::onLabel2Clicked(int index) {
    switch (index) {
    case 0:
        m_controller.Towav();
        break;
    case 1:
        // The current file stays a valid WAV file; the rest are not converted.
        m_queue.dropRest();
        EndProgram();
        break;
    case 2:
        returnToMainWindow();
        break;
    }
}

// The conversion is given up; the main window takes over for good, so this
// window is never shown again.
void ConversionWindow::returnToMainWindow() {
    // Dropped before the controller abandons, so once the conversion is given up no handed-over
    // file joins the queue.
    m_queue.dropRest();
    m_controller.abandon();
    // Shown before this one closes, so the program never has no window left;
    // centred, as a normal start shows it.
    if (m_mainWindow) {
        moveToScreenCentre(m_mainWindow);
        m_mainWindow->show();
    }
    close();
    // Only when both windows exist and NoTipsAtStart is 0.
    if (m_mainWindow && m_tips && m_state.NoTipsAtStart == 0)
        m_tips->showUnder(m_mainWindow);
}

void ConversionWindow::restoreLabelColours() {
    for (ClickLabel* label : m_label2) {
        if (textColour(label) != RestColour)
            setTextColour(label, RestColour);
    }
}

void ConversionWindow::paintEvent(QPaintEvent*) {
    // Drawn unscaled from the top-left corner.
    QPainter painter(this);
    m_background.paint(painter);
}

} // namespace belvor
