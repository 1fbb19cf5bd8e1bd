#pragma once

#include "PlayerCommand.h"
#include "SkinPicture.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <vector>

class QIcon;
class QWidget;

namespace belvor {

class HotSpot;
class ImagePair;

// The skinned face of the main window Belvor: the skin as the window's
// background, the image buttons, the hot spots over the skin's glyphs, the
// preview button's red dot Shape1, and the hover texts of every surface
// (the window's own controls Text1, Text2, Sder and Label2 are found by
// their object names). The face lives as long as its window.
class MainWindowFace : public QObject {
    Q_OBJECT
public:
    // What the face asks of the program. Unset functions do nothing.
    struct Actions {
        std::function<bool(PlayerCommand)> commandEnabled; // Command1(i).Enabled
        std::function<void(PlayerCommand)> runCommand;     // Command1_Click(i)
        std::function<void()> showSettings;                // Seter
        std::function<void()> showLinksPanel;              // Softup, beside the window's right edge
        std::function<void()> showSiteList;                // Link, beside the window's left edge
        std::function<qint32()> jumpFrames; // JumpFrames, for the jump buttons' hover texts
        std::function<void(const QString&)> writeTip; // a hover text, into the tips window
        std::function<void()> showTips;               // Showts
    };

    MainWindowFace(QWidget* window, Actions actions);

    ImagePair* imagePair(const QString& name) const;

    // The skin at its own size (493 x 236 px at 15 twips to the pixel).
    static QSize skinSize();
    static QIcon programIcon();
    // What the window's background writes into the tips window.
    static QString welcomeLine();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addImagePairs();
    void addHotSpots();
    void watchControls();
    void runIfEnabled(PlayerCommand command) const;
    void writeTip(const QString& text) const;

    QWidget* m_window = nullptr;
    Actions m_actions;
    SkinPicture m_skin;
    QWidget* m_redDot = nullptr;
    bool m_backgroundHeld = false; // a press on the window's own background, until its release
    std::vector<ImagePair*> m_pairs;
    // Hover texts of the window's own controls.
    QHash<QObject*, std::function<QString()>> m_controlHovers;
};

} // namespace belvor
