#pragma once

#include "persistence/TypeInfo.h"

#include <QString>

class TKwProperty;

// Texts of property values as the editor controls show them.

// A Single as the shortest text that reads back to the same Single (0.1 stays "0,1", not the 15 digits
// of its double); any other float in the general format. Both with the user's decimal separator.
QString FloatPropertyText(double value, TFloatType type);
// The text a value label shows for the property; false for a kind whose label keeps its text.
bool PropertyLabelText(const TKwProperty& property, QString& text);
