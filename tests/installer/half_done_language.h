#pragma once
// A third language's set-up texts half done, as a translator's table looks midway: French, which
// the set-up does not carry, with some texts translated and the others empty (left out, or begun
// as ""). Every empty text that the tests look at sits in a block of 16 ids that has translated
// ones. The tests add the table to the built ones while a ScopedHalfDoneLanguage lives.

#include "installer/core/translation.h"
#include "resources/installer/installer_resources.h"

#include <array>
#include <span>

namespace quenby::test {

// fr_FR's Windows language id.
constexpr LANGID kLangFrench = 1036;

inline std::span<const res::StringTable> HalfDoneFrench() {
    static const auto strings = [] {
        std::array<const char*, res::kLastStringId + 1> s{};
        s[1] = "&Suivant >";
        s[2] = "Installation du produit";
        s[6] = "";  // &Cancel
        s[81] = "&Oui";
        s[82] = "&Non";
        s[87] = nullptr;  // &Close
        s[90] = "&Installer";
        s[93] = "Voir le contrat de licence";
        s[94] = "";  // Installation Complete
        s[96] = "%s a été installé avec succès. Cliquez sur Fermer pour quitter le programme d'installation.";
        s[100] = "Contrat de licence";
        s[103] = "J'ai lu et j'accepte les termes et conditions du contrat de licence";
        s[104] = nullptr;  // Please take a moment to read the License Agreement now.
        s[141] = nullptr;  // Version
        s[142] = "Révision";
        return s;
    }();
    static const res::StringTable tables[] = {{kLangFrench, strings}};
    return tables;
}

class ScopedHalfDoneLanguage {
public:
    ScopedHalfDoneLanguage() { Tests_SetExtraStringTables(HalfDoneFrench()); }
    ~ScopedHalfDoneLanguage() { Tests_SetExtraStringTables({}); }
    ScopedHalfDoneLanguage(const ScopedHalfDoneLanguage&) = delete;
    ScopedHalfDoneLanguage& operator=(const ScopedHalfDoneLanguage&) = delete;
};

}  // namespace quenby::test
