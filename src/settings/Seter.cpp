#include "Seter.h"

#include "MailLink.h"
#include "OwnWindow.h"
#include "Twips.h"

#include "FailureText.h"
#include "MakerInfo.h"
#include "SettingsFile.h"
#include "SettingsLog.h"
#include "UserDialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <array>

namespace belvor {
namespace {

template <class W> W* put(W* widget, const char* name, const QRect& twips) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(twips);
    return widget;
}

struct FramePlace {
    const char* name;
    const char16_t* caption;
    int left;
    int height;
    int gapAbove;
};

constexpr int kWidth = 5820;
constexpr int kFrameWidth = 5550;
constexpr int kFirstFrameTop = 90;
constexpr int kBottomMargin = 90;
constexpr std::array<FramePlace, 4> kFrames{{
    {"Frame1(0)", u"设置：当按下快进或倒退按钮时跳跃的帧数", 90, 825, 0},
    {"Frame1(1)", u"Windows Mp3文件的右键菜单", 105, 1095, 30},
    {"Frame2", u"转换到", 105, 825, 30},
    {"Frame1(2)", u"启动", 105, 645, 15},
}};

const QString kTitle = QStringLiteral("Belvor Setup");
const QString kBrowseTitle = QStringLiteral("选择驱动器或文件夹: ");

// A check box value: 0 cleared, 1 ticked, 2 greyed.
int checkValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Sets a box as the old program set its Value: 1 ticks, 2 greys, anything
// else leaves it cleared. True when the box changed.
bool setCheckValue(QCheckBox* box, qint32 value) {
    if (value != 1 && value != 2)
        return false;
    box->setCheckState(value == 1 ? Qt::Checked : Qt::PartiallyChecked);
    return true;
}

// Greyed only when the dialog sets it so: a click ticks a cleared box and
// clears a ticked or greyed one.
class CheckBox : public QCheckBox {
public:
    CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
        // The box is 13 pixels high: the style's indicator would lose its
        // bottom edge.
        setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 11px; height: 11px; }"));
    }

protected:
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    }
};

// A frame as the settings file's dialog had it: an etched rectangle whose top
// line runs through the middle of the caption, the caption at its top left.
// The style's own group box puts its line under the caption, where the
// controls placed inside the frame already stand.
class Frame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int lineTop = metrics.height() / 2;
        const QRect box = rect().adjusted(0, lineTop, -2, -2);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(box);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(box.translated(1, 1));

        constexpr int captionLeft = 6;
        constexpr int captionPadding = 2;
        const QRect caption(captionLeft, 0, metrics.horizontalAdvance(title()) + 2 * captionPadding,
                            metrics.height());
        painter.fillRect(caption, palette().color(QPalette::Window));
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
    }
};

// An etched line: Line1(0) two pixels in the button-shadow colour, Line1(1)
// one pixel in the button-highlight colour over its lower half.
QWidget* line(QWidget* parent, const char* name, QPalette::ColorRole role, const QRect& place) {
    auto* widget = put(new QWidget(parent), name, place);
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colours.color(role));
    widget->setPalette(colours);
    return widget;
}

} // namespace

Seter* Seter::showFor(QWidget* owner, ProgramState& state) {
    static QPointer<Seter> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return open;
    }
    open = new Seter(owner, state);
    open->setAttribute(Qt::WA_DeleteOnClose);
    showCentredOn(open, owner);
    open->repaint(); // visible while it fills
    open->load();
    return open;
}

Seter::Seter(QWidget* owner, ProgramState& state)
    : QDialog(owner, kOwnWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_state(state) {
    setObjectName(QStringLiteral("Seter"));
    keepOffTaskbar(this);
    QFont face = font(); // "MS Sans Serif" 8: the desktop's sans-serif face
    face.setPointSizeF(8.25);
    setFont(face);
    setMouseTracking(true);
    build();
}

void Seter::build() {
    int top = kFirstFrameTop;
    std::array<QGroupBox*, 4> frames{};
    for (std::size_t i = 0; i < kFrames.size(); ++i) {
        const FramePlace& frame = kFrames[i];
        top += frame.gapAbove;
        frames[i] = put(new Frame(QString::fromUtf16(frame.caption), this), frame.name,
                        twipsRect(frame.left, top, kFrameWidth, frame.height));
        top += frame.height;
    }
    const int framesBottom = top;

    QWidget* jump = frames[0];
    m_ui.slider1 =
        put(new QSlider(Qt::Horizontal, jump), "Slider1", twipsRect(135, 495, 5280, 300));
    m_ui.slider1->setRange(0, 1000);
    m_ui.slider1->setSingleStep(5);
    m_ui.slider1->setPageStep(10);
    m_ui.slider1->setTickPosition(QSlider::NoTicks);
    put(new QLabel(QStringLiteral("当前的："), jump), "Label2(1)", twipsRect(3915, 270, 735, 195));
    m_ui.jumpValue = put(new QLabel(jump), "Label2(2)", twipsRect(4725, 225, 600, 240));
    m_ui.jumpValue->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_ui.jumpValue->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QWidget* menu = frames[1];
    m_ui.check1 = put(new CheckBox(QStringLiteral("加入“转换到WAV”"), menu), "Check1",
                      twipsRect(180, 270, 2220, 195));
    line(menu, "Line1(0)", QPalette::Dark,
         QRect(twipsToPixels(135), twipsToPixels(675) - 1, twipsToPixels(5445 - 135), 2));
    line(menu, "Line1(1)", QPalette::Light,
         QRect(twipsToPixels(135), twipsToPixels(675), twipsToPixels(5445 - 135), 1));
    put(new QLabel(QStringLiteral("请不要将belvor更名为其他，否则此功能无法执行。"), menu),
        "Label2(0)", twipsRect(180, 810, 5235, 195));

    QWidget* output = frames[2];
    m_ui.text1 = put(new QLineEdit(output), "Text1", twipsRect(105, 255, 4545, 270));
    m_ui.browse = put(new QPushButton(QStringLiteral("浏览"), output), "Command3",
                      twipsRect(4680, 255, 810, 270));
    put(new QLabel(QStringLiteral("如果路径为空或错误，Belvor将使用须转换对象的所在的文件夹。"),
                   output),
        "Label4", twipsRect(105, 570, 5400, 210));

    m_ui.check2 = put(new CheckBox(QStringLiteral("不显示提示信息窗口"), frames[3]), "Check2",
                      twipsRect(180, 270, 2220, 195));

    const int rowTop = framesBottom + 75;
    m_ui.cancel = put(new QPushButton(QStringLiteral("取消(&C)"), this), "Command1",
                      twipsRect(3510, rowTop, 1050, 330));
    m_ui.cancel->setToolTip(QStringLiteral("取消"));
    m_ui.ok = put(new QPushButton(QStringLiteral("确定(&O)"), this), "Command2",
                  twipsRect(4635, rowTop, 1050, 330));
    m_ui.ok->setToolTip(QStringLiteral("确定"));
    m_ui.ok->setEnabled(false); // until loading has finished
    for (QPushButton* button : {m_ui.cancel, m_ui.ok, m_ui.browse})
        button->setAutoDefault(false); // neither is the default button

    m_ui.mail = new MailLink(makerInfo().mailAddress, this);
    m_ui.mail->setObjectName(QStringLiteral("Label3"));
    m_ui.mail->move(twipsToPixels(165), twipsToPixels(framesBottom + 150));

    setFixedSize(twipsToPixels(kWidth), twipsToPixels(rowTop + 330 + kBottomMargin));

    connect(m_ui.slider1, &QSlider::valueChanged, m_ui.jumpValue,
            [this](int value) { m_ui.jumpValue->setText(QString::number(value)); });
    connect(m_ui.check1, &QCheckBox::clicked, this, &Seter::check1Click);
    connect(m_ui.ok, &QPushButton::clicked, this, &Seter::okClick);
    connect(m_ui.cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_ui.browse, &QPushButton::clicked, this, &Seter::browseClick);
}

void Seter::load() {
    ProgramState& state = m_state;
    state.IniPath = state.SettingsDir + QStringLiteral("Bvr.ini");
    setWindowTitle(kTitle);
    if (const std::optional<Failure> failure = settingsfile::unreadable(state.IniPath))
        tell(QStringLiteral("设置文件 %1 无法读取：%2。在能读取它之前，设置不会保存。")
                 .arg(state.IniPath, failureText(*failure, state.IniPath)));
    m_ui.text1->setText(settingsfile::ReadINI(state.IniPath, QStringLiteral("CtoMenu")));
    if (setCheckValue(m_ui.check1, settingsfile::addCommand(state.IniPath).value_or(0)))
        check1Click();
    m_ui.jumpValue->setText(QString::number(state.JumpFrames));
    {
        // A jump size beyond the slider's range stays in the value box; the
        // slider shows its nearest end, which OK then stores.
        const QSignalBlocker quiet(m_ui.slider1);
        m_ui.slider1->setValue(state.JumpFrames);
    }
    m_ui.ok->setEnabled(true);
    setCheckValue(m_ui.check2, state.NoTipsAtStart);
}

void Seter::check1Click() {
    const int state = checkValue(m_ui.check1);
    const Result applied = m_contextMenu.apply(state);
    if (applied)
        return;
    // One line for each entry: its file, then why.
    QStringList lines;
    for (const Failure& failure : applied.failures())
        lines << QStringLiteral("“%1”：%2").arg(failure.path, failureText(failure, failure.path));
    const QString text = state == 1 ? QStringLiteral("右键菜单项“转换为Wav”未能全部写入：\n%1")
                                    : QStringLiteral("右键菜单项“转换为Wav”未能全部删除：\n%1");
    tell(text.arg(lines.join(u'\n')));
}

void Seter::okClick() {
    ProgramState& state = m_state;
    state.NoTipsAtStart = checkValue(m_ui.check2);
    state.JumpFrames = m_ui.slider1->value();
    const settingsfile::Values values{m_ui.slider1->value(), checkValue(m_ui.check2),
                                      checkValue(m_ui.check1), m_ui.text1->text()};
    if (const Result written = settingsfile::write(state.IniPath, values); !written)
        tell(QStringLiteral("设置未能保存到文件“%1”：%2")
                 .arg(state.IniPath, failureText(written.failure(), state.IniPath)));
    close();
}

void Seter::tell(const QString& text) {
    qCInfo(lcSettings) << "told:" << text;
    userDialogs().get().message(this, text, UserDialogs::Icon::Warning);
}

void Seter::browseClick() {
    m_ui.text1->setText(userDialogs().get().folder(this, kBrowseTitle));
}

// The pointer over the dialog's own background, not over a frame or control.
void Seter::mouseMoveEvent(QMouseEvent* event) {
    if (!childAt(event->position().toPoint()))
        m_ui.mail->setHot(false);
    QDialog::mouseMoveEvent(event);
}

// Neither button is the cancel button, so Escape does not close the dialog.
void Seter::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace belvor
