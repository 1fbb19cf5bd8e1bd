#include "ProgramWindows.h"

#include "ConversionDoor.h"
#include "ConversionWindow.h"
#include "DbusNotice.h"
#include "LinkWindow.h"
#include "MainWindow.h"
#include "MainWindowFace.h"
#include "Seter.h"
#include "SoftupWindow.h"
#include "TipsWindow.h"

#include "Decoder.h"
#include "EndProgram.h"
#include "ModuleSoundOutput.h"
#include "ScreenCentre.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>

namespace belvor {

namespace {
// The program ends only through EndProgram: a window manager's close of the
// main window or of the conversion window (the only windows a person sees
// while the other is hidden) ends it as the close spots do. Closes that the
// program makes itself are not spontaneous and pass.
class CloseEndsProgram : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && event->spontaneous())
            EndProgram();
        return QObject::eventFilter(watched, event);
    }
};
std::unique_ptr<Decoder> decoderOnSoundDevice() {
    // Beside the program (a program folder copied anywhere), then where the
    // installed program keeps it.
    const QDir folder(QApplication::applicationDirPath());
    return std::make_unique<Decoder>(std::make_unique<ModuleSoundOutput>(
        QStringList{folder.filePath(BELVOR_SOUND_MODULE_BESIDE_PROGRAM),
                    folder.filePath(BELVOR_SOUND_MODULE_FROM_PROGRAM)}));
}

// A side window's texts go to the main window's tips window, once for each
// window however often it is opened again.
void routeTips(SideWindow* window, MainWindow* main) {
    QObject::connect(window, &SideWindow::tipWritten, main, &MainWindow::writeTip,
                     Qt::UniqueConnection);
}

} // namespace

ProgramWindows::ProgramWindows(ProgramState& state)
    : m_state(state), m_main(std::make_unique<MainWindow>(decoderOnSoundDevice(), state)) {
    m_main->installEventFilter(new CloseEndsProgram(m_main.get()));
}

ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::applySkin() {
    MainWindow* main = m_main.get();
    ProgramState* state = &m_state;
    m_face = new MainWindowFace(
        main, {
                  [main](PlayerCommand c) { return main->commandEnabled(c); },
                  [main](PlayerCommand c) { main->runCommand(c); },
                  [main, state] { Seter::showFor(main, *state); },
                  [main] { routeTips(SoftupWindow::openBeside(main), main); },
                  [main, state] {
                      routeTips(LinkWindow::openBeside(main, state->SettingsDir +
                                                                 QStringLiteral("NetMp3.list")),
                                main);
                  },
                  [state] { return state->JumpFrames; },
                  [main](const QString& text) { main->writeTip(text); },
                  [main] { main->Showts(); },
              });
}

// The caption is the window's own and the face gave it the icon; what is
// left is the height, which the skin decides.
void ProgramWindows::prepareMainWindow() {
    m_main->setFixedSize(MainWindowFace::skinSize());
}

void ProgramWindows::showMainWindow() {
    moveToScreenCentre(m_main.get());
    m_main->show();
    m_main->repaint();
}

void ProgramWindows::showTips() {
    m_main->Showts();
}

void ProgramWindows::showConversionWindow() {
    // One conversion window per user: a window already running takes this
    // start's files, and the start ends.
    QStringList files;
    for (const QString& file : std::as_const(m_state.ConversionFiles))
        files << QFileInfo(file).absoluteFilePath();
    auto* door = new ConversionDoor(m_main.get());
    const QString doorName = conversionDoorName(QApplication::applicationFilePath());
    if (claimConversionWindow(doorName, files, *door) == Claim::HandedOver) {
        EndProgram();
        return;
    }

    // The conversion window lives until the program ends or the person goes
    // back to the main window, which closes (and deletes) it.
    auto* window = new ConversionWindow(decoderOnSoundDevice(), m_state, m_main.get(),
                                        &m_main->tipsWindow(), &m_notice, door);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->installEventFilter(new CloseEndsProgram(window));
    window->show();
}

} // namespace belvor
