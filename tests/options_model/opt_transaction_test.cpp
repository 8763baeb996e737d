// The option tree is loaded in one read transaction and saved in one write transaction: another
// process never reads half of a save, and a save cut short leaves all of the old values.
#include "options/model/opt.h"
#include "tests/options_model/option_test_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

using namespace penvale::test;

namespace {

class Branch : public COpt {
public:
    using COpt::AppendNumber;
    using COpt::AppendString;
    using COpt::COpt;
};

// Branches of numbers and texts below one root key.
class Tree : public COpt {
public:
    Tree() : COpt(nullptr, u"") {
        for (int branch = 0; branch < 4; ++branch) {
            auto* node = AppendChild<Branch>(u"Branch" + Utf8ToUtf16(std::to_string(branch)));
            for (int leaf = 0; leaf < 30; ++leaf) {
                const std::u16string name = Utf8ToUtf16(std::to_string(leaf));
                leaves_.push_back(node->AppendNumber(u"N" + name, 0));
                leaves_.push_back(node->AppendString(u"S" + name, u"0"));
            }
        }
    }
    void SetGeneration(DWORD generation) {
        for (COpt* leaf : leaves_) {
            if (leaf->GetValue().type == OptionValue::kNumber)
                leaf->GetValue().SetNumber(generation);
            else
                leaf->GetValue().SetString(Utf8ToUtf16(std::to_string(generation)));
        }
    }
    // The generations the tree's values come from (one when the tree is whole).
    std::set<DWORD> Generations() const {
        std::set<DWORD> found;
        for (const COpt* leaf : leaves_) {
            const OptionValue& value = leaf->GetValue();
            found.insert(value.type == OptionValue::kNumber
                             ? value.number
                             : static_cast<DWORD>(std::stoul(Utf16ToUtf8(value.text))));
        }
        return found;
    }

private:
    std::vector<COpt*> leaves_;
};

class OptionTransactionTest : public ScopedTest {};

TEST_F(OptionTransactionTest, AnotherProcessNeverReadsAHalfSavedTree) {
    Tree tree;
    tree.SetGeneration(1);
    ASSERT_TRUE(tree.SaveToRegistry(kRootKey));

    // The writer saves one generation after the other until it is killed, in the middle of a
    // save more often than not.
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        alarm(60);
        Tree own;
        for (DWORD generation = 2;; ++generation) {
            own.SetGeneration(generation);
            own.SaveToRegistry(kRootKey);
        }
    }

    std::set<DWORD> seen;
    int mixed = 0;
    Tree reader;
    for (int load = 0; load < 300 || seen.size() < 3; ++load) {
        ASSERT_EQ(reader.LoadFromRegistry(kRootKey), 0);
        const auto generations = reader.Generations();
        mixed += generations.size() != 1;
        seen.insert(generations.begin(), generations.end());
        if (load > 20000)
            break;
    }
    kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);

    EXPECT_EQ(mixed, 0);
    EXPECT_GE(seen.size(), 3u) << "the writer's saves were never seen";
    // The save the kill cut short left nothing of itself.
    ASSERT_EQ(reader.LoadFromRegistry(kRootKey), 0);
    EXPECT_EQ(reader.Generations().size(), 1u);
}

// A load that finds values missing writes them after its reads, and a later load finds them.
TEST_F(OptionTransactionTest, MissingValuesAreWrittenAfterTheLoad) {
    Tree tree;
    tree.SetGeneration(7);
    EXPECT_EQ(tree.LoadFromRegistry(kRootKey), 1);
    EXPECT_EQ(tree.Generations(), std::set<DWORD>{7});
    Tree other;
    EXPECT_EQ(other.LoadFromRegistry(kRootKey), 0);
    EXPECT_EQ(other.Generations(), std::set<DWORD>{7});
}

}  // namespace
