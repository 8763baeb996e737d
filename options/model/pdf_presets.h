#pragma once
// Preset records for image compression and font embedding. The PDF options take their defaults
// from the default presets; applying a preset stores its values in a PDF option node.

#include "platform/base/wintypes.h"
#include "options/model/font_names.h"

#include <map>
#include <string>
#include <vector>

class CPDFOptions;

// Monochrome images.
struct ImagePreset {
    ImagePreset(LONG useOriginal, LONG resolution, LONG encoder);

    LONG useOriginalResolution;
    LONG resolution;  // dots per inch
    LONG encoder;
    std::vector<LONG> allowedEncoders;  // 0, 3, 5, 6, 7

protected:
    ImagePreset(LONG useOriginal, LONG resolution, LONG encoder, std::vector<LONG> allowed);
};

// Colour and grey images.
struct ImageQualityPreset : ImagePreset {
    ImageQualityPreset(LONG useOriginal, LONG resolution, LONG encoder, LONG quality);

    LONG quality;  // allowed encoders 0, 3, 9, 10, 11
};

struct ImageCompressionPreset {
    ImageCompressionPreset(const ImageQualityPreset& color, const ImageQualityPreset& gray,
                           const ImagePreset& mono, LONG colorToGray, LONG grayToMono);

    // The preset the option defaults come from: nothing converted, every image at 150 dpi with
    // the automatic colour and grey encoder (11), CCITT Group 4 (7) for monochrome, quality 80.
    static ImageCompressionPreset Default();

    // Stores the conversion flags and the three image kinds' values in `options`.
    void ApplyTo(CPDFOptions& options) const;

    ImageQualityPreset color;
    ImageQualityPreset gray;
    ImagePreset mono;
    LONG colorToGray;
    LONG grayToMono;
    std::vector<LONG> resolutions;                 // 72, 96, 120, 150, 300, 360, 600, 1200
    std::vector<LONG> qualities;                   // 100, 80, 25, 50
    std::map<LONG, std::u16string> qualityLabels;  // translation keys
};

struct FontEmbeddingPreset {
    FontEmbeddingPreset(LONG subsetPercent, LONG embedAll, LONG embedNone, LONG subset,
                        FontNameSet alwaysEmbed, FontNameSet neverEmbed, LONG embeddingError);

    // The preset the option defaults come from: subset at 100 %, embed all, no lists.
    static FontEmbeddingPreset Default();

    // Stores the numbers and both font lists in `options`.
    void ApplyTo(CPDFOptions& options) const;

    LONG subsetPercent;
    LONG embedAll;
    LONG embedNone;
    LONG subset;
    FontNameSet alwaysEmbed;
    FontNameSet neverEmbed;
    LONG embeddingError;
};
