#pragma once

#include <QString>

#include "datagen/sample_data.h"

// A program folder holding a database the sample-data generator filled with `plan`.
// Generated once into `folder` (or the folder the environment variable `envName`
// names) and reused while it holds at least the planned reagents and movements.
// Returns the folder, or empty text with a message on stderr when it cannot be made.
QString PrepareBenchFolder(const SampleDataSpec& plan, const QString& folder, const char* envName);
