/*
 * Gives each gtest case a fresh temporary database, opened in SetUp and then filled by the
 * inherited PurchaseCatalogue's Build before the case body runs.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "purchase_catalogue.h"
#include "support/temp_program.h"

namespace purchase_test {

class PurchaseFixture : public ::testing::Test, public PurchaseCatalogue {
protected:
    void SetUp() override {
        db_ = program_.open();
        Build(*db_);
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
};

}  // namespace purchase_test
