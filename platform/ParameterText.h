#pragma once

#include <QStringList>

// Splits a parameter text typed by the user into arguments: blanks separate them, double quotes
// group blanks into one argument, and three double quotes in a row stand for one literal quote
// (QProcess::splitCommand's rules). Nothing else is special: ; | & $( ) ` \ > < stay part of the
// text, because no shell ever sees the arguments.
QStringList splitParameterText(const QString& text);
