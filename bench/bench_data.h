#pragma once

#include <QString>

#include "datagen/sample_data.h"

// A program folder holding a database the sample-data generator filled with `plan`.
// Generated once into `folder` (or the folder the environment variable `envName`
// names) and reused while it holds at least the planned reagents and movements.
// Returns the folder, or empty text with a message on stderr when it cannot be made.
QString PrepareBenchFolder(const SampleDataSpec& plan, const QString& folder, const char* envName);

// The shared large laboratory: 5,000 reagents and 1,000,000 movements over ten years, in
// /tmp/reagent-bench or the folder REAGENT_BENCH_DIR names.
QString PrepareLaboratoryFolder();

// A scratch program folder beside `folder` (its name plus `suffix`) holding a copy of its
// database with every index of the schema, made the program folder. Bookings run there,
// so the shared data stays clean. Returns the scratch folder, or empty text on failure.
QString PrepareScratchFolder(const QString& folder, const QString& suffix);
