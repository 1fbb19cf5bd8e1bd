#pragma once

#include "ConversionController.h"
#include "ConversionQueue.h"
#include "SkinPicture.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace belvor {

class ClickLabel;
class TipsWindow;

// Towav: the small borderless window of a context-menu start. Construction is
// its loading: it shows source and target and starts the conversion at once.
// Show it afterwards. It converts through ConversionController, one file
// after another through ConversionQueue, and only places the controls,
// paints its background and forwards the pointer. With more than one file
// it also shows which file of how many ("2/5") and the whole queue's
// progress, beside the controls of a one-file window.
class ConversionWindow : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` (hidden meanwhile) lends its icon and is shown again when
    // the person goes back to it, with its tips window `tips` under it; both
    // may be null.
    // It converts on `decoder`; `state` must outlive it, and so must
    // `notice` (may be null: no notice at the end of a batch).
    // Later starts hand it files at `door` (may be null).
    ConversionWindow(std::unique_ptr<Decoder> decoder, ProgramState& state, QWidget* mainWindow,
                     TipsWindow* tips, DesktopNotice* notice = nullptr,
                     ConversionDoor* door = nullptr);
    ~ConversionWindow() override;

    ConversionController& controller() { return m_controller; }
    ConversionQueue& queue() { return m_queue; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createControls();
    void onLabel2Clicked(int index);
    void returnToMainWindow();
    void restoreLabelColours();
    void showFile();
    void showQueue();

    QWidget* m_mainWindow = nullptr;
    TipsWindow* m_tips = nullptr;
    ProgramState& m_state;
    ConversionController m_controller;
    ConversionQueue m_queue;
    SkinPicture m_background;
    QLabel* m_label1 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QProgressBar* m_sder = nullptr;
    QLabel* m_position = nullptr; // "2/5"
    QProgressBar* m_overall = nullptr;
    std::array<ClickLabel*, 3> m_label2{};
    ClickLabel* m_label4 = nullptr;
};

} // namespace belvor
