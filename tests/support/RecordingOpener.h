#pragma once

#include "UrlOpener.h"

#include <QList>
#include <QUrl>

namespace testsupport {

// Stands in for the desktop's opener: keeps every address it is asked to open.
class RecordingOpener : public belvor::UrlOpener {
public:
    QList<QUrl> opened;
    void open(const QUrl& url) override { opened.append(url); }
};

} // namespace testsupport
