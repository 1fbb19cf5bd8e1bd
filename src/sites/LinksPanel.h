#pragma once

#include "Twips.h"

#include <QPoint>
#include <QString>

#include <array>

namespace belvor {

// What the download links panel does, without the widgets: its five entries
// (from makerInfo()), which names are underlined, and where the red dot
// stands. Places are in pixels.
class LinksPanel {
public:
    static constexpr int EntryCount = 5;
    static constexpr int LabelHeight = twipsToPixels(180);
    static constexpr int DotLeft = twipsToPixels(300); // the dot's left never moves
    static constexpr int DotSize = twipsToPixels(135);

    static QString name(int entry);
    static QString address(int entry);
    // The label's tooltip: name, one blank, address.
    static QString toolTip(int entry);
    // Top-left corner of the entry's label.
    static QPoint labelPlace(int entry);

    bool underlined(int entry) const { return m_underlined.at(entry); }
    bool dotVisible() const { return m_dotVisible; }
    int dotTop() const { return m_dotTop; }

    // The pointer over an entry's name: underlines it and puts the dot beside
    // it. Answers the tip text to write: "访问" and the tooltip.
    QString pointerOverEntry(int entry);
    // The pointer over the background (the dot included): no underline, no dot.
    void pointerOverBackground();
    // A click on an entry: opens its address, when it may be opened.
    static void open(int entry);

private:
    std::array<bool, EntryCount> m_underlined{};
    bool m_dotVisible = false;
    int m_dotTop = twipsToPixels(690); // beside the top-most name
};

} // namespace belvor
