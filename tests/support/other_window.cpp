/*
 * Runs a test action while a second connection, on its own thread, holds an uncommitted write, and
 * uses a promise to order the two threads.
 */
#include "support/other_window.h"

#include <chrono>
#include <future>
#include <thread>

#include "platform/database.h"
#include "support/temp_program.h"

bool WhileAnotherWindowWrites(const TempProgram& program, const QString& sql, const QVariantList& params,
                              const std::function<void()>& action) {
    std::promise<bool> written;
    std::future<bool> ready = written.get_future();
    std::thread other([&] {
        auto db = program.open();
        Transaction tx(*db);
        const bool ok = tx.ok() && db->execute(sql, params);
        written.set_value(ok);
        if (!ok) return;
        // Long enough for `action` to reach its own unit; it waits within its busy timeout.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tx.commit();
    });
    // Blocks until the other thread has written or failed, so `action` never starts before the
    // uncommitted row exists.
    const bool wrote = ready.get();
    if (wrote) action();
    other.join();
    return wrote;
}
