// Transactions of the caller's around many registry calls.
#include "platform/registry/registry.h"

#include "platform/registry/registry_sqlite_db.h"

namespace platform {

RegTransaction::RegTransaction(RegHive hive, Mode mode) {
    using detail::Database;
    const bool write = mode == Mode::Write;
    // Each pass looks the database up afresh, because its file can be replaced or set aside while
    // this thread waits for the lock. Every `continue` leads to another look-up, and after
    // kAttempts passes the answer is ERROR_CANTOPEN.
    for (int attempt = 0; attempt < detail::kAttempts; ++attempt) {
        std::shared_ptr<Database> db;
        error_ = detail::FindDatabase(hive, write ? detail::Access::Create : detail::Access::Read, db);
        if (error_ == ERROR_FILE_NOT_FOUND && !write) {
            error_ = ERROR_SUCCESS;  // nothing to read: no transaction is needed
            return;
        }
        if (error_ != ERROR_SUCCESS)
            return;
        std::unique_lock lock(db->Mutex());
        // The mutex is recursive, so finding a transaction open while holding it means this same
        // thread began it. `lock.release()` keeps the mutex locked; the destructor gives back this
        // one level.
        if (db->InTransaction()) {  // join the outermost one
            ++db->TransactionDepth();
            lock.release();
            db_ = std::move(db);
            open_ = true;
            return;
        }
        if (db->fate != Database::Fate::Live)
            continue;
        if (db->damaged) {
            if (!write) {
                error_ = ERROR_BADDB;
                return;
            }
            detail::SetAside(*db);
            continue;
        }
        detail::Connection* c = db->Open(error_);
        if (!c) {
            if (db->fate != Database::Fate::Live)
                continue;
            return;
        }
        // Open hands back an existing connection without looking at the path, so a write checks
        // here that it will not go into a file that has been removed or replaced.
        if (write && !detail::StillThere(*db)) {
            db->fate = Database::Fate::Replaced;
            continue;
        }
        // This has to come before BEGIN, since SQLite cannot switch to WAL mode inside a
        // transaction.
        if (write && (error_ = detail::PrepareForWriting(*db, *c)) != ERROR_SUCCESS)
            return;
        const int rc = sqlite3_exec(c->db, write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            error_ = db->Fail(rc, write);
            return;
        }
        ++db->TransactionDepth();
        db->NextSerial();
        lock.release();
        db_ = std::move(db);
        open_ = true;
        outermost_ = true;
        hive_ = hive;
        detail::CurrentTransaction(hive) = db_.get();
        return;
    }
    error_ = ERROR_CANTOPEN;
}

RegTransaction::~RegTransaction() {
    if (!open_)
        return;
    if (outermost_) {
        DWORD ignored = ERROR_SUCCESS;
        // After a successful Commit the connection is back in autocommit mode, so only uncommitted
        // work is rolled back.
        if (detail::Connection* c = db_->Open(ignored); c && !sqlite3_get_autocommit(c->db))
            sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (outermost_)
        detail::CurrentTransaction(hive_) = nullptr;
    --db_->TransactionDepth();
    db_->Mutex().unlock();
}

DWORD RegTransaction::Commit() {
    // A joined transaction commits nothing itself; its writes stand or fall with the outermost
    // one.
    if (error_ != ERROR_SUCCESS || !open_ || !outermost_)
        return error_;
    DWORD error = ERROR_SUCCESS;
    detail::Connection* c = db_->Open(error);
    if (!c)
        return error;
    if (sqlite3_get_autocommit(c->db))
        return ERROR_SUCCESS;
    const int rc = sqlite3_exec(c->db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // A COMMIT that fails, for example because the database is busy, can leave the transaction
        // open, so it is ended here.
        sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
        return db_->Fail(rc, true);
    }
    return ERROR_SUCCESS;
}

}  // namespace platform
