// The security page's level and requirement rules and the optimizer's rounding and font lists.
#include "options/dialogs/model/optimizer_rules.h"
#include "options/dialogs/model/security_rules.h"
#include "options/model/pdf_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tarvo::ui::dialogs;
using security::Blame;
using security::SecurityState;

// --- security ---

struct LevelCase {
    long algorithm;
    int item;
    // What AlgorithmForLevel must write for the item. The key length follows from the level: both
    // 128 bit and AES 128 give 128, so the algorithm number alone tells them apart.
    long storedAlgorithm, storedKeyBits;
};

// Checks the mapping in both directions, from stored algorithm to list item and back. Numbers
// without an item, such as 3 between two known ones, give kNoLevel and are not moved to a
// neighbour.
TEST(SecurityRules, LevelsMapToAlgorithmAndKeyBits) {
    const LevelCase cases[] = {
        {0, security::kNone, 0, 0},
        {1, security::k40Bit, 1, 40},
        {2, security::k128Bit, 2, 128},
        {4, security::kAes128, 4, 128},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(security::LevelForAlgorithm(c.algorithm), c.item) << c.algorithm;
        // Neither -1 is an expected result, so an output the call forgets to set shows up, even
        // for the level none, where both must become 0.
        long algorithm = -1, keyBits = -1;
        ASSERT_TRUE(security::AlgorithmForLevel(c.item, algorithm, keyBits));
        EXPECT_EQ(algorithm, c.storedAlgorithm);
        EXPECT_EQ(keyBits, c.storedKeyBits);
    }
    EXPECT_EQ(security::LevelForAlgorithm(3), security::kNoLevel);
    EXPECT_EQ(security::LevelForAlgorithm(7), security::kNoLevel);
    // A refused level must leave the caller's variable as it was; the 9 checked below would reveal
    // a write made before the refusal.
    long algorithm = 9, keyBits = 9;
    EXPECT_FALSE(security::AlgorithmForLevel(security::kNoLevel, algorithm, keyBits));
    EXPECT_EQ(algorithm, 9);
}

// State after the steps: the level, both requirement switches, and the user password as the field
// shows it, which is empty while its requirement is off.
struct Expect {
    int level;
    bool user, owner;
    const wchar_t* userPassword;
};

// Steps run on a fresh SecurityState through the calls a user's clicks would make, so their order
// is part of each case.
struct SequenceCase {
    const char* name;
    std::function<void(SecurityState&)> steps;
    Expect expect;
};

// The level and the two requirements pull each other: checking a requirement at level none raises
// it to 128 bit, clearing the last one drops it to none, and choosing none clears both. Choosing a
// real level checks nothing by itself.
TEST(SecurityRules, LevelAndRequirementsFollowEachOther) {
    const SequenceCase cases[] = {
        {"user password while none switches to 128 bit",
         [](SecurityState& s) { s.SetUser(true); },
         {security::k128Bit, true, false, L""}},
        {"clearing the only requirement switches back to none",
         [](SecurityState& s) {
             s.SetUser(true);
             s.SetUser(false);
         },
         {security::kNone, false, false, L""}},
        {"clearing one of two keeps the level",
         [](SecurityState& s) {
             s.SetUser(true);
             // Replaces the 128 bit set by the first requirement. The later switches must keep
             // this choice, because one requirement stays on throughout.
             s.SelectLevel(security::kAes128);
             s.SetOwner(true);
             s.SetUser(false);
         },
         {security::kAes128, false, true, L""}},
        {"choosing none clears both requirements",
         [](SecurityState& s) {
             s.SetUser(true);
             s.SetOwner(true);
             // UserFields gives access to the shown pair itself, so this assignment stands for
             // typing the password and its repetition.
             s.UserFields() = {L"u", L"u"};
             s.SelectLevel(security::kNone);
         },
         {security::kNone, false, false, L""}},
        {"choosing 40 bit afterwards checks nothing",
         [](SecurityState& s) {
             s.SetUser(true);
             s.SelectLevel(security::kNone);
             // The earlier requirement must not return with the new level: none cleared it, and 40
             // bit stands with both switches off.
             s.SelectLevel(security::k40Bit);
         },
         {security::k40Bit, false, false, L""}},
        {"a typed password comes back when its requirement is checked again",
         [](SecurityState& s) {
             s.SetUser(true);
             s.UserFields() = {L"secret", L"secret"};
             // Keeps a requirement on while the user one is cleared, so the level stays at 128 bit
             // and only the password's way out and back is tested.
             s.SetOwner(true);
             s.SetUser(false);
             s.SetUser(true);
         },
         {security::k128Bit, true, true, L"secret"}},
    };
    for (const auto& c : cases) {
        // A new state for each case, so that neither a level nor a remembered password carries
        // over from the previous one.
        SecurityState s;
        c.steps(s);
        EXPECT_EQ(s.level(), c.expect.level) << c.name;
        EXPECT_EQ(s.user().checked, c.expect.user) << c.name;
        EXPECT_EQ(s.owner().checked, c.expect.owner) << c.name;
        EXPECT_EQ(s.user().fields.password, c.expect.userPassword) << c.name;
        // A requirement that is off shows empty fields.
        if (!s.user().checked) {
            // Compares the whole pair, so a repetition left behind would fail as well as a
            // password.
            EXPECT_EQ(s.user().fields, security::PasswordPair{}) << c.name;
        }
        if (!s.owner().checked) {
            EXPECT_EQ(s.owner().fields, security::PasswordPair{}) << c.name;
        }
    }
}

// Stored values and what the page shows for them. The given passwords are the same in all cases,
// so an empty field can only come from the flags or the level.
struct FillCase {
    long algorithm;
    bool open, permission;
    int level;
    bool user, owner;
    const wchar_t* userField;
    const wchar_t* ownerField;
};

TEST(SecurityRules, StoredValuesAreShownConsistently) {
    const FillCase cases[] = {
        {4, false, true, security::kAes128, false, true, L"", L"owner"},
        {2, true, true, security::k128Bit, true, true, L"user", L"owner"},
        // A level without any requirement is shown as none.
        {1, false, false, security::kNone, false, false, L"", L""},
        // No level: the stored requirements are not shown.
        {0, true, true, security::kNone, false, false, L"", L""},
        // An unknown level with a requirement leaves the list without a selection.
        {7, true, false, security::kNoLevel, true, false, L"user", L""},
    };
    for (const auto& c : cases) {
        SecurityState s;
        // Fill settles contradictions in what was stored. Algorithm 1 with both flags off ends at
        // none, and algorithm 0 with both flags on ends with both switches off and no passwords
        // shown.
        s.Fill(c.algorithm, c.open, c.permission, L"user", L"owner");
        EXPECT_EQ(s.level(), c.level) << c.algorithm;
        EXPECT_EQ(s.user().checked, c.user) << c.algorithm;
        EXPECT_EQ(s.owner().checked, c.owner) << c.algorithm;
        // One stored password fills both the password and its repetition, so an untouched page
        // already matches itself.
        EXPECT_EQ(s.user().fields, (security::PasswordPair{c.userField, c.userField})) << c.algorithm;
        EXPECT_EQ(s.owner().fields, (security::PasswordPair{c.ownerField, c.ownerField})) << c.algorithm;
    }
}

// Input for one Check and the control it must blame. key names the message and is null where the
// check passes.
struct CheckCase {
    const char* name;
    int level;
    bool user, owner;
    security::PasswordPair userFields, ownerFields;
    Blame blame;
    const wchar_t* key;
};

// A later failure overrides an earlier one: with both pairs mismatched, the owner password is
// blamed. Equal user and owner passwords are blamed on the user field, although each pair matches
// its own repetition.
TEST(SecurityRules, TheCheckBlamesTheLastFailingStep) {
    const CheckCase cases[] = {
        {"level without requirement",
         security::k128Bit,
         false,
         false,
         {},
         {},
         Blame::Level,
         L"PasswordMustBePresent"},
        {"empty user password",
         security::k128Bit,
         true,
         false,
         {},
         {},
         Blame::UserPassword,
         L"OpenPasswordMustBePresent"},
        {"user repetition differs",
         security::k128Bit,
         true,
         false,
         {L"a", L"b"},
         {},
         Blame::UserPassword,
         L"OpenPasswordsMustMatch"},
        {"owner failure replaces user failure",
         security::k128Bit,
         true,
         true,
         {L"a", L"b"},
         {L"c", L"d"},
         Blame::OwnerPassword,
         L"PermissionPasswordsMustMatch"},
        {"empty owner password",
         security::k40Bit,
         false,
         true,
         {},
         {},
         Blame::OwnerPassword,
         L"PermissionPasswordMustBePresent"},
        {"same passwords",
         security::kAes128,
         true,
         true,
         {L"same", L"same"},
         {L"same", L"same"},
         Blame::UserPassword,
         L"PasswordsMustBeDiffered"},
        {"differing passwords pass",
         security::kAes128,
         true,
         true,
         {L"u", L"u"},
         {L"o", L"o"},
         Blame::None,
         nullptr},
        {"no encryption passes", security::kNone, false, false, {}, {}, Blame::None, nullptr},
    };
    for (const auto& c : cases) {
        SecurityState s;
        // The switches go first, since turning one on at level none moves the level to 128 bit.
        // SelectLevel below then replaces that, which lets a case have AES 128 or 40 bit with the
        // same requirements.
        s.SetUser(c.user);
        s.SetOwner(c.owner);
        s.UserFields() = c.userFields;
        s.OwnerFields() = c.ownerFields;
        // The level last, as the user may pick it; only "none" changes the requirements.
        s.SelectLevel(c.level);
        const auto result = s.Check();
        EXPECT_EQ(result.control, c.blame) << c.name;
        if (c.key) {
            // Stops the test on a null key, because building a wstring from a null pointer in the
            // next line is undefined.
            ASSERT_NE(result.messageKey, nullptr) << c.name;
            EXPECT_EQ(std::wstring(result.messageKey), c.key) << c.name;
        }
    }
}

// --- optimizer ---

TEST(OptimizerRules, StoredValuesRoundUpToListedItems) {
    using namespace optimizer;
    // keep set to 1 picks item 0 whatever dpi says; the last case, with keep 2, still goes by its
    // dpi. Otherwise dpi moves up to the next listed value: 100 is past item 2, which takes 96,
    // and lands on 3. Values above the list and -1 end at item 8.
    struct Resolution {
        int32_t keep, dpi;
        int item;
    };
    const Resolution resolutions[] = {{0, 100, 3}, {0, 601, 8},  {0, 72, 1}, {0, 0, 1}, {1, 150, 0},
                                      {0, 300, 5}, {0, 1200, 8}, {0, -1, 8}, {2, 96, 2}};
    for (const auto& r : resolutions)
        EXPECT_EQ(ResolutionItem(r.keep, r.dpi), r.item) << r.keep << " " << r.dpi;

    // A stored quality rounds up to 100, 80, 50 or 25: 81 goes to item 0 and is applied as 100, 26
    // to item 2 and 50. Zero takes the lowest step, but a negative value takes the highest.
    struct Quality {
        int32_t stored;
        int item;
        int32_t applied;
    };
    const Quality qualities[] = {{81, 0, 100}, {26, 2, 50},  {25, 3, 25},
                                 {80, 1, 80},  {-3, 0, 100}, {0, 3, 25}};
    for (const auto& q : qualities) {
        EXPECT_EQ(QualityItem(q.stored), q.item) << q.stored;
        EXPECT_EQ(QualityOfItem(QualityItem(q.stored)), q.applied) << q.stored;
    }
    // With no item selected, the quality falls back to the best one.
    EXPECT_EQ(QualityOfItem(-1), 100);

    // Each listed encoder must find its own position again, which also rules out duplicates in the
    // table.
    for (int item = 0; item < 4; ++item)
        EXPECT_EQ(ColorEncoderItem(kColorEncoders[item]), item);
    EXPECT_EQ(ColorEncoderItem(0), 3);
    for (int item = 0; item < 5; ++item)
        EXPECT_EQ(MonoEncoderItem(kMonoEncoders[item]), item);
    EXPECT_EQ(kMonoEncoders[2], 6);  // "CCITTFaxEncode_Group3"
    EXPECT_EQ(MonoEncoderItem(11), 4);
}

// Typed text is clamped to 0 through 100, and text without a number counts as 0. The last input
// does not fit in 64 bits and must still end at 100, not wrap.
TEST(OptimizerRules, TheSubsetThresholdIsClamped) {
    using namespace optimizer;
    const std::pair<const wchar_t*, int32_t> typed[] = {
        {L"150", 100}, {L"-5", 0}, {L"35", 35}, {L"", 0}, {L"x", 0}, {L"99999999999999999999", 100}};
    for (const auto& [text, value] : typed)
        EXPECT_EQ(ParseSubsetPercent(text), value) << text;
    // A stored value out of range is handled differently from a typed one: 101 is shown as 0 and
    // not pulled down to 100.
    EXPECT_EQ(SubsetText(101), "0");
    EXPECT_EQ(SubsetText(-1), "0");
    EXPECT_EQ(SubsetText(100), "100");
}

// Builds a font set from literals, so that the lists given and the lists expected can be written
// side by side.
FontNameSet Names(std::initializer_list<const char16_t*> names) {
    FontNameSet set;
    for (const auto* n : names)
        set.insert(n);
    return set;
}

TEST(OptimizerRules, FontsNotInstalledAreDroppedAndTheSwitchesParkTheirLists) {
    using namespace optimizer;
    const FontNameSet installed = Names({u"Arial", u"Courier", u"DejaVu Sans", u"Times"});
    // The arguments are the installed fonts, then the always list, then the never list. Gone is
    // not installed and vanishes, and Available is what remains of the installed fonts once both
    // lists are taken out.
    FontLists lists(installed, Names({u"Arial", u"Gone"}), Names({u"Times"}));
    EXPECT_EQ(lists.Get(FontList::Always), Names({u"Arial"}));
    EXPECT_EQ(lists.Get(FontList::Never), Names({u"Times"}));
    EXPECT_EQ(lists.Get(FontList::Available), Names({u"Courier", u"DejaVu Sans"}));

    // Parks the always list: Arial goes back to Available while the switch is on, and Times stays
    // in the never list. Switching off returns Arial to its list.
    lists.SetEmbedAll(true);
    EXPECT_TRUE(lists.Get(FontList::Always).empty());
    EXPECT_EQ(lists.Get(FontList::Available), Names({u"Arial", u"Courier", u"DejaVu Sans"}));
    lists.SetEmbedAll(false);
    EXPECT_EQ(lists.Get(FontList::Always), Names({u"Arial"}));

    // "Embed all" while "Embed none" is on clears it and brings the never list back.
    lists.SetEmbedNone(true);
    EXPECT_TRUE(lists.Get(FontList::Never).empty());
    // The two switches exclude each other. Turning this one on has to bring back the parked never
    // list and park the always list in the same call.
    lists.SetEmbedAll(true);
    EXPECT_FALSE(lists.embedNone());
    EXPECT_EQ(lists.Get(FontList::Never), Names({u"Times"}));
    EXPECT_TRUE(lists.Get(FontList::Always).empty());
}

TEST(OptimizerRules, AParkedFontMovedToTheOtherListIsNotInBoth) {
    using namespace optimizer;
    FontLists lists(Names({u"Arial", u"Courier"}), Names({u"Arial"}), {});
    lists.SetEmbedAll(true);
    // While parked, the always font can be put in the never list.
    EXPECT_EQ(lists.Move(FontList::Available, FontList::Never, Names({u"Arial"})), Names({u"Arial"}));
    // The parked list still remembers Arial, but the newer choice wins: a font now in the never
    // list is not brought back into the always list.
    lists.SetEmbedAll(false);
    EXPECT_EQ(lists.Get(FontList::Never), Names({u"Arial"}));
    EXPECT_TRUE(lists.Get(FontList::Always).empty());
    EXPECT_EQ(lists.Get(FontList::Available), Names({u"Courier"}));
}

TEST(OptimizerRules, SettingsRoundTripThroughThePdfOptions) {
    OptimizerSettings s;
    int32_t v = 1;
    // Gives the eighteen numbers the values 1 to 18 in this order, so two fields swapped on the
    // way through the options would compare unequal. Values such as 15 for embedAll also show that
    // the exchange passes numbers on without rounding or clamping them.
    for (int32_t* field :
         {&s.colorToGray, &s.grayToMono, &s.colorUseOriginalDpi, &s.colorDownsample, &s.colorQuality,
          &s.colorEncoder, &s.grayUseOriginalDpi, &s.grayDownsample, &s.grayQuality, &s.grayEncoder,
          &s.monoUseOriginalDpi, &s.monoDownsample, &s.monoEncoder, &s.subsetPercent, &s.embedAll,
          &s.embedNone, &s.subset, &s.embeddingError})
        *field = v++;
    s.embedAllFonts = Names({u"Arial", u"Times"});
    s.embedNoneFonts = Names({u"Courier"});
    CPDFOptions pdf(nullptr);
    WriteOptimizerSettings(pdf, s);
    EXPECT_EQ(ReadOptimizerSettings(pdf), s);
    // The round trip alone would miss a writer and reader that agree on a wrong option. These
    // getters look at the options directly: monoEncoder is the thirteenth field above and
    // embeddingError the eighteenth.
    EXPECT_EQ(pdf.GetMonoEncoder(), 13);
    EXPECT_EQ(pdf.GetEmbeddingError(), 18);
}

}  // namespace
