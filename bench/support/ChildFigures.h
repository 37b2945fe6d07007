#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <map>
#include <string>

namespace tess::bench {

// What a benchmark's child process printed as "name value" lines, by name.
using ChildFigures = std::map<std::string, double>;

ChildFigures figuresPrinted(const QByteArray& output);

// The environment of a child that starts as a user whose folders are all below `home`, with the
// silent audio output.
QProcessEnvironment childEnvironment(const QString& home);

}  // namespace tess::bench
