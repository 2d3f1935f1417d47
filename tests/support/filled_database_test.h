#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/database.h"
#include "support/temp_program.h"

// A table of cases that only read one database: the program folder is made and `Fill` writes
// its rows once for the whole suite; each case reads `*db_`.
template <typename Param, void (*Fill)(Database&)>
class FilledDatabaseTest : public ::testing::TestWithParam<Param> {
protected:
    static void SetUpTestSuite() {
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        Fill(*db_);
    }
    static void TearDownTestSuite() {
        db_.reset();
        program_.reset();
    }
    static inline std::unique_ptr<TempProgram> program_;
    static inline std::unique_ptr<Database> db_;
};
