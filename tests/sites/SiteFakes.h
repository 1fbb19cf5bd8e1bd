#pragma once

#include "RecordingOpener.h"
#include "ScriptedDialogs.h"
#include "StandIn.h"

// The person at the keyboard and the desktop's opener, stood in for while
// this lives: answers are scripted, every question and opened address kept.
struct StandIns {
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingOpener opener;
    testsupport::StandIn<belvor::UserDialogs> dialogsIn{belvor::userDialogs(), dialogs};
    testsupport::StandIn<belvor::UrlOpener> openerIn{belvor::urlOpener(), opener};
};
