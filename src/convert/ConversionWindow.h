#pragma once

#include "ConversionController.h"
#include "SkinPicture.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace belvor {

class ClickLabel;

// Towav: the small borderless window of a context-menu start. Construction is
// its loading: it shows source and target and starts the conversion at once.
// Show it afterwards. It converts through ConversionController and only
// places the controls, paints its background and forwards the pointer.
class ConversionWindow : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` (hidden meanwhile) lends its icon and is shown again when
    // the person goes back to it; may be null.
    // It converts on `decoder`; `state` must outlive it.
    ConversionWindow(std::unique_ptr<Decoder> decoder, ProgramState& state, QWidget* mainWindow);
    ~ConversionWindow() override;

    ConversionController& controller() { return m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createControls();
    void onLabel2Clicked(int index);
    void returnToMainWindow();
    void restoreLabelColours();

    QWidget* m_mainWindow = nullptr;
    ProgramState& m_state;
    ConversionController m_controller;
    SkinPicture m_background;
    QLabel* m_label1 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QProgressBar* m_sder = nullptr;
    std::array<ClickLabel*, 3> m_label2{};
    ClickLabel* m_label4 = nullptr;
};

} // namespace belvor
