#pragma once
// What the PDF-creation options (Tools > Options, the create-PDF options dialog) ask of every PDF
// the engine makes or saves, in the units the writers use.

#include "brenwick/export.h"

#include <wx/string.h>

#include <string>

namespace brenwick {

// How the pictures the engine places are stored.
struct PictureSettings {
    int dpi = 0;  // 0 keeps the picture's own pixels
    bool jpeg = false;
    int quality = 80;  // JPEG quality, 1-100
};

struct CreationOptions {
    // Document information; empty fields are left out.
    wxString title, subject, author, keywords;

    // Security: nothing is encrypted unless `encrypt`. The passwords stay in memory only.
    bool encrypt = false;
    // The Security page's level as stored: 1 RC4 40-bit, 2 RC4 128-bit, 4 AES 128-bit; a value
    // the page does not offer gets AES-256.
    int algorithm = 0;
    std::string userPassword, ownerPassword;
    bool allowPrinting = true, allowEditing = true, allowCopying = true, allowComments = true;

    // Compliance: PDF/A asked for, and whether a file that cannot be PDF/A is refused.
    bool pdfA = false;
    bool refuseWhenNotPdfA = false;

    // The initial view: page mode (0 page only, 2 with the pages pane), page layout (0 single
    // page, 1 one column, 2 two columns odd left, 3 two columns odd right), zoom (0 actual size,
    // 1 fit page, 2 fit width, 3 fit height, 4-16 the listed percentages), first page shown.
    int pageMode = 0;
    int pageLayout = 1;
    int zoom = 0;
    int openPage = 1;
    bool centerWindow = false;

    // Pages for pictures and text, in points; margins in points (left, top, right, bottom).
    double paperWidth = 612, paperHeight = 792;
    double marginLeft = 36, marginTop = 36, marginRight = 36, marginBottom = 36;

    // Saving a created document: the folder its name is first offered in (empty: the documents
    // folder) or, with recentFolder, the last one saved into; whether an existing file is replaced
    // without a question.
    wxString saveFolder;
    bool recentFolder = false;
    bool replaceExisting = false;

    // Optimization.
    bool linearize = false;
    bool colorToGray = false;
    PictureSettings color, gray;
};

// The zoom factor of a listed percentage item (4-16); 0 for the fit and actual-size items.
inline double ZoomPercentOfItem(int zoom) {
    constexpr double kPercents[] = {25, 50, 75, 100, 125, 150, 200, 400, 800, 1600, 2400, 3200, 6400};
    return zoom >= 4 && zoom <= 16 ? kPercents[zoom - 4] : 0;
}

// The options as the program's Options dialog stored them; the defaults when they cannot be read.
// Without a stored paper form the locale's paper (LC_PAPER) is taken.
CreationOptions ReadCreationOptions();

}  // namespace brenwick

// What ReadCreationOptions answers, for tests of the library.
BRENWICK_API brenwick::CreationOptions Tests_BrenwickReadCreationOptions();
