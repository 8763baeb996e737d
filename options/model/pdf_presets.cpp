/*
 * Holds groups of image compression and font embedding values and writes them into a PDF option
 * node through its setters. A preset is a plain record: it is built or adjusted first, and ApplyTo
 * then copies its values over those in the node. The lists of allowed encoders, resolutions,
 * qualities and labels stay in the preset.
 */
#include "options/model/pdf_presets.h"

#include "options/model/pdf_options.h"

ImagePreset::ImagePreset(LONG useOriginal, LONG resolution, LONG encoder)
    : ImagePreset(useOriginal, resolution, encoder, {0, 3, 5, 6, 7}) {}

// Lets a derived preset supply its own encoder list. The encoder is stored as given, even when the
// list does not contain it.
ImagePreset::ImagePreset(LONG useOriginal, LONG resolution, LONG encoder, std::vector<LONG> allowed)
    : useOriginalResolution(useOriginal),
      resolution(resolution),
      encoder(encoder),
      allowedEncoders(std::move(allowed)) {}

ImageQualityPreset::ImageQualityPreset(LONG useOriginal, LONG resolution, LONG encoder, LONG quality)
    : ImagePreset(useOriginal, resolution, encoder, {0, 3, 9, 10, 11}), quality(quality) {}

// The label map iterates by rising key, 25, 50, 80, 100, so code that needs the order 100, 80, 25,
// 50 must walk the qualities vector.
ImageCompressionPreset::ImageCompressionPreset(const ImageQualityPreset& color,
                                               const ImageQualityPreset& gray, const ImagePreset& mono,
                                               LONG colorToGray, LONG grayToMono)
    : color(color),
      gray(gray),
      mono(mono),
      colorToGray(colorToGray),
      grayToMono(grayToMono),
      resolutions{72, 96, 120, 150, 300, 360, 600, 1200},
      qualities{100, 80, 25, 50},
      qualityLabels{{100, u"_High"}, {80, u"_Medium"}, {25, u"_Low"}, {50, u"The_Lowest"}} {}

ImageCompressionPreset ImageCompressionPreset::Default() {
    // Derived from the high-resolution preset, as the option defaults always were.
    ImageCompressionPreset preset(ImageQualityPreset(1, 300, 9, 80), ImageQualityPreset(1, 300, 9, 80),
                                  ImagePreset(1, 300, 7), 0, 0);
    // The casts give the braced list one element type, which its deduction needs. The pointers
    // refer into preset, so the loop turns each kind's 1 and 300 into 0 and 150.
    for (ImagePreset* kind :
         {static_cast<ImagePreset*>(&preset.color), static_cast<ImagePreset*>(&preset.gray), &preset.mono}) {
        kind->useOriginalResolution = 0;
        kind->resolution = 150;
    }
    // Colour and grey change from 9 to 11 here; the monochrome 7 and both qualities of 80 repeat
    // the starting values.
    preset.color.encoder = 11;
    preset.gray.encoder = 11;
    preset.mono.encoder = 7;
    preset.color.quality = 80;
    preset.gray.quality = 80;
    return preset;
}

void ImageCompressionPreset::ApplyTo(CPDFOptions& options) const {
    options.SetColorToGrayscale(colorToGray);
    options.SetGrayscaleToMonochrome(grayToMono);
    options.SetColorUseOriginalDPI(color.useOriginalResolution);
    options.SetColorDownsample(color.resolution);
    options.SetColorQuality(color.quality);
    options.SetColorEncoder(color.encoder);
    options.SetGrayUseOriginalDPI(gray.useOriginalResolution);
    options.SetGrayDownsample(gray.resolution);
    options.SetGrayQuality(gray.quality);
    options.SetGrayEncoder(gray.encoder);
    // Monochrome has no quality value, so it takes three setters where colour and grey take four.
    options.SetMonoUseOriginalDPI(mono.useOriginalResolution);
    options.SetMonoDownsample(mono.resolution);
    options.SetMonoEncoder(mono.encoder);
}

FontEmbeddingPreset::FontEmbeddingPreset(LONG subsetPercent, LONG embedAll, LONG embedNone, LONG subset,
                                         FontNameSet alwaysEmbed, FontNameSet neverEmbed, LONG embeddingError)
    : subsetPercent(subsetPercent),
      embedAll(embedAll),
      embedNone(embedNone),
      subset(subset),
      alwaysEmbed(std::move(alwaysEmbed)),
      neverEmbed(std::move(neverEmbed)),
      embeddingError(embeddingError) {}

FontEmbeddingPreset FontEmbeddingPreset::Default() {
    // The original also filled the never-embed set with the installed standard fonts here, but
    // the option defaults never took that set; so no font enumeration at start-up.
    return FontEmbeddingPreset(100, 1, 0, 1, {}, {}, 0);
}

void FontEmbeddingPreset::ApplyTo(CPDFOptions& options) const {
    options.SetSubsetPercent(subsetPercent);
    options.SetEmbedAll(embedAll);
    options.SetEmbedNone(embedNone);
    options.SetSubset(subset);
    options.SetEmbeddingError(embeddingError);
    // Empty sets are written too, so applying the default preset clears lists the node held
    // before. Both calls go through the font list child and store nothing when it is absent.
    options.SetEmbedAllFonts(alwaysEmbed);
    options.SetEmbedNoneFonts(neverEmbed);
}
