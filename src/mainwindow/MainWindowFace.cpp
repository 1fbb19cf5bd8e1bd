/*
 * Paints the skin as the main window's background and lays the image buttons and hot spots over it
 * from fixed tables in twips. Their clicks go to the program's Actions callbacks, and
 * enabled-gated commands are checked through commandEnabled first. Hover texts from buttons, hot
 * spots, the window's named controls and the bare background all pass through writeTip into
 * Actions::writeTip. The window's event filter does both the skin painting and the background's
 * hover text. watchControls looks controls up by object name when the face is built, so a control
 * created later is never watched.
 */
#include "MainWindowFace.h"

#include "EndProgram.h"
#include "HotSpot.h"
#include "ImagePair.h"
#include "MakerInfo.h"
#include "Twips.h"
#include "WindowDragger.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <optional>

namespace belvor {

namespace {

// One resource serves both the painting in eventFilter and skinSize, so the window's size and its
// background come from the same picture.
const QString kSkin = QStringLiteral(":/art/skin.svg");

enum class Face { Round, Plate };
// Command runs only while the program reports the command enabled; AlwaysCommand skips that check
// and runs whenever runCommand is set.
enum class Action { Command, AlwaysCommand, Settings, LinksPanel, SiteList };

// The image buttons; places and sizes in twips. "%1" in a hover text is the
// jump size, read at each pointer move.
struct PairPlace {
    const char* name;
    int left, top, downLeft, downTop, width, height;
    const char* toolTip; // UTF-8; empty: none
    const char* accessibleName;
    Face face;
    const char* glyph;
    Action action;
    std::optional<PlayerCommand> command; // for Command and AlwaysCommand
    const char* hoverText;
};

// The order here is the order of m_pairs. imagePair returns the first match, so a duplicated name
// would hide the later entry.
constexpr PairPlace kPairs[] = {
    {"ImgSet", 1260, 2985, 1275, 2985, 630, 390, "设置", "设置", Face::Round, "settings",
     Action::Settings, std::nullopt, "设置。"},
    {"ImgPlay", 2235, 2985, 2235, 2985, 630, 390, "播放", "播放", Face::Round, "play",
     Action::Command, PlayerCommand::Play, "播放选择的MP3文件。"},
    {"ImgKj", 2865, 3000, 2865, 3015, 630, 390, "快进", "快进", Face::Round, "forward",
     Action::Command, PlayerCommand::Forward, "向前跳跃%1帧。"},
    {"ImgDt", 3450, 2985, 3480, 2985, 630, 390, "倒退", "倒退", Face::Round, "back",
     Action::Command, PlayerCommand::Back, "向后跳跃%1帧。"},
    {"ImgStop", 4065, 3000, 4065, 2985, 630, 390, "停止", "停止", Face::Round, "stop",
     Action::Command, PlayerCommand::Stop, "停止播放选择的MP3文件。"},
    {"ImgPas", 4695, 3000, 4695, 3000, 630, 390, "暂停", "暂停", Face::Round, "pause",
     Action::Command, PlayerCommand::Pause, "暂停播放选择的MP3文件"},
    {"Imgzh", 5310, 3000, 5325, 3000, 630, 390, "转换", "转换", Face::Round, "convert",
     Action::Command, PlayerCommand::Convert,
     "转换选择的MP3文件到WAV文件。在转换之前须停止播放MP3，"
     "您也可以设置起始帧或结束帧进行截段转换。"},
    {"ImgTc", 5925, 3000, 5940, 3000, 630, 390, "打开", "打开", Face::Round, "open",
     Action::Command, PlayerCommand::Open, "选择Mp3文件进行操作。"},
    {"ImgClo", 6630, 2985, 6660, 3000, 630, 390, "退出", "退出", Face::Round, "exit",
     Action::AlwaysCommand, PlayerCommand::Exit, "关闭Belvor 1.10。"},
    {"ImgUp", 6480, 480, 6480, 480, 675, 330, "", "升级程序", Face::Plate, "update",
     Action::LinksPanel, std::nullopt, "升级程序。"},
    {"ImgLnk", 6480, 855, 6480, 855, 675, 330, "", "联接到Mp3网站", Face::Plate, "link",
     Action::SiteList, std::nullopt, "联接到Mp3网站。"},
};

// Drag, ShowTips, Minimize and End act on click or drag; Preview also shows the red dot while
// pressed.
enum class Role { Drag, ShowTips, Minimize, End, Preview };

// The transparent hot spots over the skin's glyphs; twips.
struct SpotPlace {
    const char* name;
    int left, top, width, height;
    const char* toolTip;
    const char* hoverText;
    Role role;
};

constexpr SpotPlace kSpots[] = {
    {"Label4", 45, 30, 6675, 165, "移动", "移动 Belvor 1.10 的窗口。", Role::Drag},
    {"Label8", 6780, 45, 150, 195, "显示提示窗口", "显示提示信息窗口", Role::ShowTips},
    {"Label6", 6990, 45, 150, 195, "最小化", "最小化。", Role::Minimize},
    {"Label5", 7215, 45, 150, 195, "关闭", "关闭 Belvor 1.10。", Role::End},
    {"Label7", 5280, 1290, 510, 285, "试听", "试听截取的段。", Role::Preview},
};

// The window's own controls that write a hover text; null: the control's caption.
struct ControlHover {
    const char* name;
    const char* hoverText;
};

// Entries whose control is not found when the face is built are skipped.
constexpr ControlHover kControlHovers[] = {
    {"Text1", "设置起始帧。"},
    {"Text2", "设置结束帧。"},
    {"Sder", "播放进程指示，您也可以拖动滑标进行快进或倒退。"},
    {"Label2", nullptr},
};

// With BELVOR_PAINT_STAMP set, the window's first paint writes its wall-clock
// time (microseconds since the epoch) to stderr, for bench/startup.
void stampFirstPaint() {
    // Function-static, so the stamp is written once per process whatever the number of paints.
    static bool stamped = false;
    if (stamped || !qEnvironmentVariableIsSet("BELVOR_PAINT_STAMP"))
        return;
    stamped = true;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(
        stderr, "first-paint %lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
}

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Stacks two layers, the face under the glyph. For example, Face::Round, "play" and pressed give
// round-down.svg with no offset, then play.svg shifted by (1, 1).
SkinPicture buttonPicture(Face face, const char* glyph, bool pressed) {
    const QString base = face == Face::Round ? QStringLiteral("round") : QStringLiteral("plate");
    const QString state = pressed ? QStringLiteral("-down") : QStringLiteral("-up");
    // The glyph of a pressed button sinks by a pixel.
    const QPointF glyphOffset = pressed ? QPointF(1, 1) : QPointF();
    return SkinPicture(
        {{QStringLiteral(":/art/buttons/") + base + state + QStringLiteral(".svg"), {}},
         {QStringLiteral(":/art/buttons/") + utf8(glyph) + QStringLiteral(".svg"), glyphOffset}});
}

// Shape1: the preview button's red dot. It takes no mouse input.
class RedDot : public QWidget {
public:
    // Created hidden; it shows only while the preview hot spot is pressed. Being transparent to
    // the mouse, it lets the press and release keep reaching the hot spot beneath it.
    explicit RedDot(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Shape1"));
        setGeometry(twipsRect(5430, 1425, 60, 60));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 0, 0));
        painter.drawEllipse(rect());
    }
};

} // namespace

// The filter goes on the window before any child is added. Mouse tracking lets moves with no
// button pressed reach eventFilter, which writes the welcome line for the bare background.
MainWindowFace::MainWindowFace(QWidget* window, Actions actions)
    : QObject(window), m_window(window), m_actions(std::move(actions)), m_skin({{kSkin, {}}}) {
    setObjectName(QStringLiteral("MainWindowFace"));
    m_window->setWindowIcon(programIcon());
    m_window->setMouseTracking(true);
    m_window->installEventFilter(this);
    addImagePairs();
    addHotSpots();
    watchControls();
}

QSize MainWindowFace::skinSize() {
    return SkinPicture::resourceSize(kSkin);
}

QIcon MainWindowFace::programIcon() {
    return QIcon(QStringLiteral(":/art/icon.svg"));
}

QString MainWindowFace::welcomeLine() {
    return QStringLiteral("欢迎使用和传播本程序，请访问") + makerInfo().webAddress +
           QStringLiteral("进行程序升级。有何建议与意见请 Mial to:") + makerInfo().mailAddress;
}

// A linear search over the pairs made in addImagePairs; an unknown name gives nullptr.
ImagePair* MainWindowFace::imagePair(const QString& name) const {
    for (ImagePair* pair : m_pairs)
        if (pair->objectName() == name)
            return pair;
    return nullptr;
}

void MainWindowFace::addImagePairs() {
    for (const PairPlace& place : kPairs) {
        auto* pair = new ImagePair(m_window, utf8(place.name),
                                   twipsRect(place.left, place.top, place.width, place.height),
                                   twipsPoint(place.downLeft, place.downTop), utf8(place.toolTip));
        pair->setPictures(buttonPicture(place.face, place.glyph, false),
                          buttonPicture(place.face, place.glyph, true));
        pair->setAccessibleName(utf8(place.accessibleName));
        const QString hover = utf8(place.hoverText);
        // A text with a jump size is rebuilt at each hover, so a changed jump size shows at once.
        // For example, a jump size of 10 fills %1 with 10, and an unset jumpFrames fills it with
        // 0.
        if (hover.contains(QStringLiteral("%1")))
            pair->setHoverText([this, hover] {
                return hover.arg(m_actions.jumpFrames ? m_actions.jumpFrames() : 0);
            });
        else
            pair->setHoverText(hover);

        connect(pair, &ImagePair::hovered, this, &MainWindowFace::writeTip);

        const Action action = place.action;
        // Dereferenced only for Command and AlwaysCommand, and every table entry with those
        // actions sets it.
        const std::optional<PlayerCommand> command = place.command;
        connect(pair, &ImagePair::triggered, this, [this, action, command] {
            switch (action) {
            case Action::Command:
                runIfEnabled(*command);
                break;
            case Action::AlwaysCommand:
                if (m_actions.runCommand)
                    m_actions.runCommand(*command);
                break;
            case Action::Settings:
                if (m_actions.showSettings)
                    m_actions.showSettings();
                break;
            case Action::LinksPanel:
                if (m_actions.showLinksPanel)
                    m_actions.showLinksPanel();
                break;
            case Action::SiteList:
                if (m_actions.showSiteList)
                    m_actions.showSiteList();
                break;
            }
        });
        m_pairs.push_back(pair);
    }
}

void MainWindowFace::addHotSpots() {
    for (const SpotPlace& place : kSpots) {
        auto* spot = new HotSpot(m_window, utf8(place.name),
                                 twipsRect(place.left, place.top, place.width, place.height),
                                 utf8(place.toolTip));
        connect(spot, &HotSpot::hovered, this, &MainWindowFace::writeTip);
        const QString hover = utf8(place.hoverText);
        switch (place.role) {
        case Role::Drag:
            // The drag writes the text after each step, so the spot itself writes none.
            spot->setAccessibleDescription(hover);
            // The hover text is kept only as the accessible description. The drag callback writes
            // it instead, so the text follows each step of the move.
            makeDragSurface(spot, [this, hover] { writeTip(hover); });
            break;
        case Role::ShowTips:
            spot->setHoverText(hover);
            connect(spot, &HotSpot::clicked, this, [this] {
                if (m_actions.showTips)
                    m_actions.showTips();
            });
            break;
        case Role::Minimize:
            spot->setHoverText(hover);
            connect(spot, &HotSpot::clicked, m_window, &QWidget::showMinimized);
            break;
        case Role::End:
            spot->setHoverText(hover);
            connect(spot, &HotSpot::clicked, this, [] { EndProgram(); });
            break;
        case Role::Preview:
            spot->setHoverText(hover);
            // Made here, so the dot exists only when the table has a Preview spot.
            m_redDot = new RedDot(m_window);
            connect(spot, &HotSpot::pressed, m_redDot, &QWidget::show);
            connect(spot, &HotSpot::released, m_redDot, &QWidget::hide);
            // A press without a click, such as a release off the spot, still hides the dot but
            // runs no preview.
            connect(spot, &HotSpot::clicked, this,
                    [this] { runIfEnabled(PlayerCommand::Preview); });
            break;
        }
    }
}

void MainWindowFace::watchControls() {
    for (const ControlHover& hover : kControlHovers) {
        // findChild searches the window's whole child tree by object name.
        QWidget* control = m_window->findChild<QWidget*>(utf8(hover.name));
        if (!control)
            continue;
        if (hover.hoverText) {
            const QString text = utf8(hover.hoverText);
            // NOLINTNEXTLINE(performance-no-automatic-move): a copy for every hover
            m_controlHovers.insert(control, [text] { return text; });
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            m_controlHovers.insert(control, [label] { return label->text(); });
        }
        // Moves with no button pressed reach the filter only with tracking on.
        control->setMouseTracking(true);
        control->installEventFilter(this);
    }
}

void MainWindowFace::runIfEnabled(PlayerCommand command) const {
    // All three must hold, so an unset commandEnabled means no gated command ever runs.
    if (m_actions.commandEnabled && m_actions.commandEnabled(command) && m_actions.runCommand)
        m_actions.runCommand(command);
}

void MainWindowFace::writeTip(const QString& text) const {
    if (m_actions.writeTip)
        m_actions.writeTip(text);
}

bool MainWindowFace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        // The skin is painted here, and the filter returns false, so the window's own paint event
        // draws afterwards on top of it.
        if (event->type() == QEvent::Paint) {
            QPainter painter(m_window);
            m_skin.paint(painter);
            stampFirstPaint();
        } else if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            // A press that lands on a child leaves the background not held.
            m_backgroundHeld = !m_window->childAt(press->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // On a release, buttons() lists the buttons still down, so the hold ends unless
            // another button stays pressed.
            m_backgroundHeld =
                m_backgroundHeld && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        } else if (event->type() == QEvent::MouseMove) {
            // While the background holds the mouse every move is its own; while
            // a child holds it, none is. Free moves that a child lets pass up
            // belong to that child, which writes its own text or none.
            const auto* move = static_cast<QMouseEvent*>(event);
            if (m_backgroundHeld ||
                (move->buttons() == Qt::NoButton && !m_window->childAt(move->position().toPoint())))
                writeTip(welcomeLine());
        }
    } else if (event->type() == QEvent::MouseMove) {
        // QHash::value gives an empty std::function for an unwatched object, and its false test
        // skips the write.
        if (auto hover = m_controlHovers.value(watched))
            writeTip(hover());
    }
    // No event is consumed; each one continues to the widget it was meant for.
    return false;
}

} // namespace belvor
