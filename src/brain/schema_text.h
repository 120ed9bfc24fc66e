#pragma once
// The brain's schema as shipped (resources/sql/schema.sql), built into the program.

#include <QString>

QString BrainSchemaText();
