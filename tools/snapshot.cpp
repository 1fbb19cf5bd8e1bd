// Renders Belvor's windows to PNG files without a desktop, for looking at the
// artwork and the layout: `belvor_snapshot DIR` writes DIR/<window>@<ratio>x.png
// at the device pixel ratio the platform gives (the tools/snapshot script runs
// it on the offscreen platform at ratios 1 and 2). A new window is one more
// row in kShots.

#include "ConversionWindow.h"
#include "Decoder.h"
#include "EndProgram.h"
#include "FakeSoundOutput.h"
#include "LinkWindow.h"
#include "MainWindow.h"
#include "MainWindowFace.h"
#include "ProgramState.h"
#include "Seter.h"
#include "SoftupWindow.h"
#include "TestMedia.h"
#include "TipsWindow.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

using namespace belvor;

namespace {

// Lets the windows paint and the player run for a while.
void settle(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The open dialog answers with the sample song; nothing else is asked.
class SongDialogs : public UserDialogs {
public:
    explicit SongDialogs(QString song) : m_song(std::move(song)) {}
    void message(QObject*, const QString&, Icon) override {}
    Answer question(QObject*, const QString&) override { return Answer::No; }
    QString input(QObject*, const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(QObject*, const QString&) override { return m_song; }
    QString folder(QObject*, const QString&) override { return {}; }

private:
    QString m_song;
};

// A decoder whose sound device plays in real time without a sound server.
std::unique_ptr<Decoder> decoderPlayingSilently() {
    auto output = std::make_unique<FakeSoundOutput>();
    output->setSpeed(1.0);
    return std::make_unique<Decoder>(std::move(output));
}

// What the shots share: a folder with a short song, the main window with its
// face, and the program folder the side windows read.
struct Stage {
    QTemporaryDir folder;
    QString song;
    std::unique_ptr<SongDialogs> dialogs;
    ProgramState state;
    std::unique_ptr<MainWindow> main;

    bool prepare() {
        if (!folder.isValid())
            return false;
        song = folder.filePath(QStringLiteral("Sample Song.mp3"));
        if (!testmedia::makeMp3(song, 8.0, {QStringLiteral("-b"), QStringLiteral("160")}))
            return false;
        dialogs = std::make_unique<SongDialogs>(song);
        userDialogs().setStandIn(dialogs.get());
        state.AppDir = folder.path() + QLatin1Char('/');
        state.JumpFrames = 100;
        state.SettingsDir = state.AppDir;
        QFile::copy(QStringLiteral(BELVOR_SOURCE_DIR "/data/NetMp3.list"),
                    folder.filePath(QStringLiteral("NetMp3.list")));

        main = std::make_unique<MainWindow>(decoderPlayingSilently(), state);
        MainWindow* window = main.get();
        new MainWindowFace(window, {[window](PlayerCommand c) { return window->commandEnabled(c); },
                                    [window](PlayerCommand c) { window->runCommand(c); },
                                    {},
                                    {},
                                    {},
                                    [this] { return state.JumpFrames; },
                                    [window](const QString& text) { window->writeTip(text); },
                                    [window] { window->Showts(); }});
        window->move(200, 120);
        window->show();
        return true;
    }
};

struct Shot {
    const char* name;
    std::function<QWidget*(Stage&)> show; // the window to grab
};

const Shot kShots[] = {
    {"main-idle", [](Stage& s) -> QWidget* { return s.main.get(); }},
    {"main-playing",
     [](Stage& s) -> QWidget* {
         s.main->runCommand(PlayerCommand::Open); // the dialog answers, and play starts
         s.main->startFrameBox()->setText(QStringLiteral("60"));
         s.main->endFrameBox()->setText(QStringLiteral("240"));
         settle(1500);
         return s.main.get();
     }},
    {"tips",
     [](Stage& s) -> QWidget* {
         s.main->writeTip(MainWindowFace::welcomeLine());
         s.main->Showts();
         return &s.main->tipsWindow();
     }},
    {"settings", [](Stage& s) -> QWidget* { return Seter::showFor(s.main.get(), s.state); }},
    {"site-list",
     [](Stage& s) -> QWidget* {
         return LinkWindow::openBeside(s.main.get(),
                                       s.state.SettingsDir + QStringLiteral("NetMp3.list"));
     }},
    {"links-panel", [](Stage& s) -> QWidget* { return SoftupWindow::openBeside(s.main.get()); }},
    {"conversion",
     [](Stage& s) -> QWidget* {
         s.main->runCommand(PlayerCommand::Stop);
         s.main->hide();
         s.state.CommandArg = s.song;
         auto* window = new ConversionWindow(decoderPlayingSilently(), s.state, s.main.get(),
                                             &s.main->tipsWindow());
         window->show();
         settle(300);
         return window;
     }},
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: belvor_snapshot DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    // A finished conversion ends the program; here the next shot follows.
    setEndProgramHandler([] {});

    Stage stage;
    if (!stage.prepare()) {
        std::fprintf(stderr, "cannot make the sample song (sox and lame are needed)\n");
        return 1;
    }
    int failures = 0;
    for (const Shot& shot : kShots) {
        QWidget* window = shot.show(stage);
        settle(200);
        const QPixmap picture = window->grab();
        const QString file = out.filePath(QStringLiteral("%1@%2x.png")
                                              .arg(QString::fromUtf8(shot.name))
                                              .arg(picture.devicePixelRatio()));
        if (picture.save(file)) {
            std::printf("%s\n", qPrintable(file));
        } else {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
