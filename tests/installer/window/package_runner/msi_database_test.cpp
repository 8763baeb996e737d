// The package database layer on the packages the build made (they are built for these tests).
#include "platform/msi/msi_database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::msi {
namespace {

namespace fs = std::filesystem;

// Opens real package files through PackageDatabase and checks the rows, stream bytes, storages and
// error codes that come back. Both tests find packages by folders named in environment variables;
// an unset variable gives an empty path, so a file name joined to it is looked up in the current
// folder.
fs::path FromEnvironment(const char* name) {
    const char* dir = std::getenv(name);
    return dir != nullptr ? fs::path(dir) : fs::path();
}

TEST(PackageDatabase, ReadsTablesStreamsAndStorages) {
    std::unique_ptr<PackageDatabase> db;
    ASSERT_EQ(PackageDatabase::Open(FromEnvironment("PENVALE_BIN_DIR") / "penvale.msi", db), ERROR_SUCCESS);
    EXPECT_TRUE(PackageLibraryBound());

    std::vector<Row> rows;
    ASSERT_EQ(db->Query("SELECT `Value` FROM `Property` WHERE `Property`=?", {"ProductCode"}, rows),
              ERROR_SUCCESS);
    EXPECT_EQ(rows, (std::vector<Row>{{"{6F274144-D431-4E67-BC32-360F1648E999}"}}));
    // Integers come back in decimal, a null field as the empty text.
    ASSERT_EQ(db->Query("SELECT `DiskId`,`Cabinet`,`VolumeLabel` FROM `Media`", {}, rows), ERROR_SUCCESS);
    EXPECT_EQ(rows, (std::vector<Row>{{"1", "#penvale.cab", ""}}));
    // A parameter is a value, never part of the query.
    ASSERT_EQ(db->Query("SELECT `File` FROM `File` WHERE `File`=?", {"x' OR '1'='1"}, rows), ERROR_SUCCESS);
    // Pasted between quotes, the text would make the condition 'x' OR '1'='1' and match every
    // file. The Media row was still in `rows`, so emptiness also shows that Query drops earlier
    // results.
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(db->Query("SELECT `Nothing` FROM `NoTable`", {}, rows), ERROR_BAD_QUERY_SYNTAX);

    std::string cabinet;
    ASSERT_EQ(db->ReadStream("SELECT `Data` FROM `_Streams` WHERE `Name`=?", {"penvale.cab"}, 1, cabinet),
              ERROR_SUCCESS);
    // Cabinet files begin with this signature, so the stream was read from its first byte.
    EXPECT_EQ(cabinet.substr(0, 4), "MSCF");
    EXPECT_EQ(db->ReadStream("SELECT `Data` FROM `_Streams` WHERE `Name`=?", {"none"}, 1, cabinet),
              ERROR_NO_MORE_ITEMS);

    EXPECT_FALSE(db->HasStorage("1049"));
    EXPECT_EQ(db->SchemaVersion(), 200);

    std::unique_ptr<PackageDatabase> transform;
    ASSERT_EQ(PackageDatabase::Open(FromEnvironment("PENVALE_TEST_PACKAGES") / "transform.msi", transform),
              ERROR_SUCCESS);
    // Asking for a present and an absent name shows that HasStorage matches the name, not just
    // that some storage exists.
    EXPECT_TRUE(transform->HasStorage("1049"));
    EXPECT_FALSE(transform->HasStorage("1033"));
}

TEST(PackageDatabase, RefusesWhatIsNoPackage) {
    std::unique_ptr<PackageDatabase> db;
    EXPECT_EQ(PackageDatabase::Open("/nonexistent/penvale.msi", db), ERROR_INSTALL_PACKAGE_OPEN_FAILED);
    EXPECT_EQ(db, nullptr);
    // A folder, and a text file.
    EXPECT_EQ(PackageDatabase::Open(FromEnvironment("PENVALE_BIN_DIR"), db),
              ERROR_INSTALL_PACKAGE_OPEN_FAILED);
    // This source exists where it was compiled, so its content is refused, not its absence.
    EXPECT_EQ(PackageDatabase::Open(fs::path(__FILE__), db), ERROR_INSTALL_PACKAGE_OPEN_FAILED);
}

}  // namespace
}  // namespace platform::msi
