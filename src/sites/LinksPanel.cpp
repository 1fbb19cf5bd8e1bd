#include "LinksPanel.h"

#include "MakerInfo.h"
#include "Twips.h"
#include "UrlOpener.h"

namespace belvor {

namespace {

// Twips, as the panel was drawn; from top to bottom entries 2, 3, 0, 1, 4.
constexpr std::array<QPoint, LinksPanel::EntryCount> LabelPlacesTwips{
    {{615, 1365}, {630, 1665}, {630, 690}, {540, 1020}, {780, 1980}}};

} // namespace

QString LinksPanel::name(int entry) {
    return QString::fromUtf8(makerInfo().downloadSites.at(entry).name);
}

QString LinksPanel::address(int entry) {
    return QString::fromUtf8(makerInfo().downloadSites.at(entry).address);
}

QString LinksPanel::toolTip(int entry) {
    return name(entry) + QLatin1Char(' ') + address(entry);
}

QPoint LinksPanel::labelPlace(int entry) {
    const QPoint t = LabelPlacesTwips.at(entry);
    return twipsPoint(t.x(), t.y());
}

QString LinksPanel::pointerOverEntry(int entry) {
    m_underlined.at(entry) = true;
    m_dotVisible = true;
    m_dotTop = labelPlace(entry).y();
    return QStringLiteral("访问") + toolTip(entry);
}

void LinksPanel::pointerOverBackground() {
    m_underlined.fill(false);
    m_dotVisible = false;
}

void LinksPanel::open(int entry) {
    // A refusal is logged where it is found; the panel tells nobody.
    (void)openAddress(address(entry));
}

} // namespace belvor
