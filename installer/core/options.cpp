/*
 * Supplies the feature tables, ties each feature to its property at construction, and derives the
 * names used for captions and files from the product name.
 */
#include "installer/core/options.h"

#include <algorithm>

namespace quenby {

const std::array<const char*, kFeatureCount> kFeatureProperties = {
    "MSWORD_OPEN=",        "MSWORD_CREATE=",      "MSEXCEL_CREATE=", "MSPP_CREATE=",
    "ADOBE_ACROBAT_OPEN=", "EXPLORER_EXTENSION=", "PRINTER_DRIVER=", "AUTO_UPDATE=",
};

// Parallel to kFeatureProperties by index; the ids skip 132, so they cannot be computed as 125
// plus the index.
const std::array<unsigned, kFeatureCount> kFeatureStringIds = {125, 126, 127, 128, 129, 130, 131, 133};

Options::Options() {
    for (std::size_t i = 0; i < kFeatureCount; ++i)
        features[i] = FeaturePair{true, kFeatureProperties[i]};
}

const std::string& Options::LabelProductName() const {
    return labelProductName.empty() ? productName : labelProductName;
}

std::string Options::CompactProductName() const {
    std::string name = productName;
    // Removes spaces only; a tab would stay in the file names.
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

void Options::SetIfNotEmpty(std::string& field, const std::string& value) {
    if (!value.empty())
        field = value;
}

}  // namespace quenby
