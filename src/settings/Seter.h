#pragma once

#include "ContextMenuSwitch.h"
#include "ProgramState.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace belvor {

class MailLink;

// The settings dialog "Belvor Setup": jump size, the file managers' 转换为Wav
// entry, the output folder for context-menu conversions and the tips window
// at start. Modeless; OK stores all four in Bvr.ini and keeps the jump size
// and the start-up choice in memory, Cancel and the close box store nothing.
class Seter : public QDialog {
    Q_OBJECT
public:
    // Opens the dialog for `owner`, centred on it, and loads it; when it is
    // open already, brings it forward without loading it again. It is
    // deleted when closed.
    // `state` holds the program folder and the values kept in memory; it
    // must outlive the dialog.
    static Seter* showFor(QWidget* owner, ProgramState& state);

    Seter(QWidget* owner, ProgramState& state);

    // Form_Load, on a shown dialog: the output folder and the context-menu
    // choice come from the file, the jump size and the start-up choice from
    // memory.
    void load();

    const ContextMenuSwitch& contextMenu() const { return m_contextMenu; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void check1Click();
    void okClick();
    void browseClick();
    void tell(const QString& text);

    struct Controls {
        QSlider* slider1 = nullptr;
        QLabel* jumpValue = nullptr; // Label2(2)
        QCheckBox* check1 = nullptr;
        QCheckBox* check2 = nullptr;
        QLineEdit* text1 = nullptr;
        QPushButton* browse = nullptr; // Command3
        QPushButton* cancel = nullptr; // Command1
        QPushButton* ok = nullptr;     // Command2
        MailLink* mail = nullptr;      // Label3
    };
    Controls m_ui;
    ContextMenuSwitch m_contextMenu;
    ProgramState& m_state;
};

} // namespace belvor
