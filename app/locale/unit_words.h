#pragma once
// The length units' words of every installed catalog, for the length fields' parser: a length
// typed in either language's words reads whatever the interface language is.

#include "options/dialogs/model/measurement.h"

class CTarvoLocaleManager;

// The words under "Unit.Words.<unit>" (Millimetre, Centimetre, Inch, Decimetre, Metre, Kilometre;
// comma-separated) of each installed language, with their units.
tarvo::ui::dialogs::measurement::UnitNames CatalogUnitNames(const CTarvoLocaleManager& manager);
