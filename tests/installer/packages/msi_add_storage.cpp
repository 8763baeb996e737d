// msi_add_storage <package> <name> <file>: embeds a file as a storage of the package, as a
// language transform is embedded. Exit code 0 when it was committed.
#include <libmsi.h>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: msi_add_storage <package> <name> <file>\n");
        return 2;
    }
    GError* error = nullptr;
    LibmsiDatabase* db = libmsi_database_new(argv[1], LIBMSI_DB_FLAGS_TRANSACT, nullptr, &error);
    if (db == nullptr) {
        fprintf(stderr, "%s\n", error ? error->message : "cannot open");
        return 1;
    }
    LibmsiQuery* query =
        libmsi_query_new(db, "INSERT INTO `_Storages` (`Name`,`Data`) VALUES (?, ?)", &error);
    LibmsiRecord* record = libmsi_record_new(2);
    if (query == nullptr || !libmsi_record_set_string(record, 1, argv[2]) ||
        !libmsi_record_load_stream(record, 2, argv[3]) || !libmsi_query_execute(query, record, &error) ||
        !libmsi_query_close(query, &error) || !libmsi_database_commit(db, &error)) {
        fprintf(stderr, "%s\n", error ? error->message : "cannot add the storage");
        return 1;
    }
    g_object_unref(record);
    g_object_unref(query);
    g_object_unref(db);
    return 0;
}
