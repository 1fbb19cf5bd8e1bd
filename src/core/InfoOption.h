#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace belvor {

// What `belvor --help` or `belvor --version` prints: the text for an
// argument of exactly one of these words, as the start-up cut takes it,
// when no file of that name exists (a real file of that name is converted,
// as any other). Nothing for any other command line.
std::optional<QString> infoOptionText(const QStringList& arguments);

// Prints the text on standard output and answers true when the command line
// asks for it; main then ends with status 0 before any window exists.
bool printInfoOption(int argc, char* argv[]);

} // namespace belvor
