#pragma once

// The property grid and its pieces, for users that want all of them.
#include "propertygrid/TAbstractPropertyTranslator.h"
#include "propertygrid/TKwProperty.h"
#include "propertygrid/TPropertyBooleanButton.h"
#include "propertygrid/TPropertyComboBox.h"
#include "propertygrid/TPropertyDetailButton.h"
#include "propertygrid/TPropertyEdit.h"
#include "propertygrid/TPropertyGrid.h"
#include "propertygrid/TPropertyLabel.h"
#include "propertygrid/TPropertyRefreshEvent.h"
#include "propertygrid/TPropertySpinEdit.h"
