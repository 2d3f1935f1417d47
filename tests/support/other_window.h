#pragma once

#include <QString>
#include <QVariantList>
#include <functional>

class TempProgram;

// Runs `action` while another window's connection, on a thread of its own, holds an
// open unit that has written `sql` and commits it a moment later. A unit of `action`
// that takes the write lock waits for that commit and must then see the row; checks
// made before the unit began see the database without it. False when the other
// window could not write (and `action` did not run).
bool WhileAnotherWindowWrites(const TempProgram& program, const QString& sql, const QVariantList& params,
                              const std::function<void()>& action);
