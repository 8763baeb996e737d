#pragma once
// The virtual printer's DEVMODE: the public DEVMODEW (220 bytes, its documented field offsets)
// followed by the printer's private area, 6184 bytes in all. The printer driver reads and fills
// the same bytes, so every offset below is part of the format. Texts are UTF-16LE ended by a
// terminator inside their field. Buffers handed in from outside are copied into and out of this
// record with memcpy after their size has been checked (see ModifyToDevMode).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct DevModeW {
    char16_t dmDeviceName[32];
    std::uint16_t dmSpecVersion;
    std::uint16_t dmDriverVersion;
    std::uint16_t dmSize;
    std::uint16_t dmDriverExtra;
    std::uint32_t dmFields;
    std::int16_t dmOrientation;
    std::int16_t dmPaperSize;
    std::int16_t dmPaperLength;  // tenths of a millimetre
    std::int16_t dmPaperWidth;
    std::int16_t dmScale;
    std::int16_t dmCopies;
    std::int16_t dmDefaultSource;
    std::int16_t dmPrintQuality;
    std::int16_t dmColor;
    std::int16_t dmDuplex;
    std::int16_t dmYResolution;
    std::int16_t dmTTOption;
    std::int16_t dmCollate;
    char16_t dmFormName[32];
    std::uint16_t dmLogPixels;
    std::uint32_t dmBitsPerPel;
    std::uint32_t dmPelsWidth;
    std::uint32_t dmPelsHeight;
    std::uint32_t dmNup;  // dmDisplayFlags
    std::uint32_t dmDisplayFrequency;
    std::uint32_t dmICMMethod;
    std::uint32_t dmICMIntent;
    std::uint32_t dmMediaType;
    std::uint32_t dmDitherType;
    std::uint32_t dmReserved1;
    std::uint32_t dmReserved2;
    std::uint32_t dmPanningWidth;
    std::uint32_t dmPanningHeight;
};

struct PrivateDevMode {
    static constexpr std::size_t kTextUnits = 260;

    DevModeW pub;
    std::uint8_t reserved220[36];
    char16_t protoPrinter[kTextUnits];
    std::int32_t marginLeft;  // thousandths of an inch
    std::int32_t marginTop;
    std::int32_t marginRight;
    std::int32_t marginBottom;
    std::uint8_t reserved792[1080];
    std::int32_t access;
    std::int32_t compression;
    std::int32_t editing;
    std::int32_t forms;
    std::int32_t keyBits;
    std::int32_t open;
    char16_t openPassword[kTextUnits];
    char16_t path[kTextUnits];
    std::int32_t permission;
    char16_t permissionPassword[kTextUnits];
    std::int32_t printing;
    std::int32_t prompt;
    std::int32_t recentFolder;
    std::int32_t closeProgress;
    std::uint8_t reserved3476[4];
    char16_t title[kTextUnits];
    char16_t subject[kTextUnits];
    char16_t author[kTextUnits];
    char16_t keywords[kTextUnits];
    std::int32_t colorDownsample;
    std::int32_t colorUseOriginalDPI;
    std::int32_t colorQuality;
    std::int32_t colorEncoder;
    std::int32_t grayDownsample;
    std::int32_t grayUseOriginalDPI;
    std::int32_t grayQuality;
    std::int32_t grayEncoder;
    std::int32_t monoDownsample;
    std::int32_t monoUseOriginalDPI;
    std::int32_t monoEncoder;
    std::int32_t colorToGrayscale;
    std::int32_t grayscaleToMonochrome;
    std::int32_t embedAll;
    std::int32_t embedNone;
    std::int32_t subset;
    std::int32_t subsetPercent;
    std::int32_t embeddingError;
    std::int32_t algorithm;
    std::int32_t fileAction;
    std::uint8_t reserved5640[540];
    std::uint32_t writerProcessId;
};

// The public part's size, as dmSize carries it, and the private area's, as dmDriverExtra must.
constexpr std::uint16_t kDevModePublicSize = 220;
constexpr std::uint16_t kDevModePrivateSize = 6184 - 220;

static_assert(sizeof(DevModeW) == 220);
static_assert(offsetof(DevModeW, dmSize) == 68 && offsetof(DevModeW, dmDriverExtra) == 70);
static_assert(offsetof(DevModeW, dmFields) == 72);
static_assert(offsetof(DevModeW, dmOrientation) == 76 && offsetof(DevModeW, dmPaperSize) == 78);
static_assert(offsetof(DevModeW, dmPaperLength) == 80 && offsetof(DevModeW, dmPaperWidth) == 82);
static_assert(offsetof(DevModeW, dmScale) == 84 && offsetof(DevModeW, dmFormName) == 102);
static_assert(offsetof(DevModeW, dmLogPixels) == 166 && offsetof(DevModeW, dmBitsPerPel) == 168);
static_assert(offsetof(DevModeW, dmPelsWidth) == 172 && offsetof(DevModeW, dmPelsHeight) == 176);
static_assert(offsetof(DevModeW, dmPanningHeight) == 216);

static_assert(sizeof(PrivateDevMode) == 6184);
static_assert(offsetof(PrivateDevMode, protoPrinter) == 256);
static_assert(offsetof(PrivateDevMode, marginLeft) == 776 && offsetof(PrivateDevMode, marginTop) == 780);
static_assert(offsetof(PrivateDevMode, marginRight) == 784 && offsetof(PrivateDevMode, marginBottom) == 788);
static_assert(offsetof(PrivateDevMode, access) == 1872 && offsetof(PrivateDevMode, compression) == 1876);
static_assert(offsetof(PrivateDevMode, editing) == 1880 && offsetof(PrivateDevMode, forms) == 1884);
static_assert(offsetof(PrivateDevMode, keyBits) == 1888 && offsetof(PrivateDevMode, open) == 1892);
static_assert(offsetof(PrivateDevMode, openPassword) == 1896 && offsetof(PrivateDevMode, path) == 2416);
static_assert(offsetof(PrivateDevMode, permission) == 2936);
static_assert(offsetof(PrivateDevMode, permissionPassword) == 2940);
static_assert(offsetof(PrivateDevMode, printing) == 3460 && offsetof(PrivateDevMode, prompt) == 3464);
static_assert(offsetof(PrivateDevMode, recentFolder) == 3468 &&
              offsetof(PrivateDevMode, closeProgress) == 3472);
static_assert(offsetof(PrivateDevMode, title) == 3480 && offsetof(PrivateDevMode, subject) == 4000);
static_assert(offsetof(PrivateDevMode, author) == 4520 && offsetof(PrivateDevMode, keywords) == 5040);
static_assert(offsetof(PrivateDevMode, colorDownsample) == 5560);
static_assert(offsetof(PrivateDevMode, grayDownsample) == 5576 &&
              offsetof(PrivateDevMode, monoDownsample) == 5592);
static_assert(offsetof(PrivateDevMode, monoEncoder) == 5600 &&
              offsetof(PrivateDevMode, colorToGrayscale) == 5604);
static_assert(offsetof(PrivateDevMode, embedAll) == 5612 && offsetof(PrivateDevMode, subsetPercent) == 5624);
static_assert(offsetof(PrivateDevMode, embeddingError) == 5628 &&
              offsetof(PrivateDevMode, algorithm) == 5632);
static_assert(offsetof(PrivateDevMode, fileAction) == 5636 &&
              offsetof(PrivateDevMode, writerProcessId) == 6180);

// A text field's content: up to its terminator or the end of the field.
template <std::size_t N>
std::u16string_view DevModeText(const char16_t (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != 0) {
        ++n;
    }
    return std::u16string_view(field, n);
}

// Stores a text with its terminator, cut to fit the field (never inside a surrogate pair); the rest
// of the field is cleared so no earlier, longer text stays behind it.
template <std::size_t N>
void SetDevModeText(char16_t (&field)[N], std::u16string_view text) {
    std::size_t n = text.size() < N ? text.size() : N - 1;
    if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) {
        --n;
    }
    for (std::size_t i = 0; i < N; ++i) {
        field[i] = i < n ? text[i] : u'\0';
    }
}

// The record's bytes, as the exchange operations take them.
inline std::span<std::uint8_t> DevModeBytes(PrivateDevMode& devMode) {
    return {reinterpret_cast<std::uint8_t*>(&devMode), sizeof devMode};
}
inline std::span<const std::uint8_t> DevModeBytes(const PrivateDevMode& devMode) {
    return {reinterpret_cast<const std::uint8_t*>(&devMode), sizeof devMode};
}
